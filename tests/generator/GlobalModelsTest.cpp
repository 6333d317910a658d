#include <gtest/gtest.h>

#include <bit>
#include <map>

#include "Km3dWalker.h"
#include "System/ModelIndices.h"
#include "content/Content.h"
#include "content/GlobalModels.h"
#include "formats/Km3dWriter.h"
#include "harness/TestSupport.h"

using namespace gen;

namespace {

struct GlobalFile : testing::Test {
  static void SetUpTestSuite() {
    testing_support::TempDir dir;
    DataFolder data(dir.Path());
    WriteGlobalModels(data);
    bytes = new std::vector<uint8_t>(testing_support::ReadFile(dir / "models/global.km3d"));
    file = new km3d_walk::File;
    error = km3d_walk::Walker(*bytes).Walk(*file);
  }
  static void TearDownTestSuite() {
    delete bytes;
    delete file;
  }
  static std::vector<uint8_t>* bytes;
  static km3d_walk::File* file;
  static std::string error;
};
std::vector<uint8_t>* GlobalFile::bytes;
km3d_walk::File* GlobalFile::file;
std::string GlobalFile::error;

double SignedVolume(const km3d_walk::Geometry& g) {
  double v = 0;
  for (size_t t = 0; t < g.triangles.size(); t += 3) {
    const float* a = &g.points[g.triangles[t] * 3];
    const float* b = &g.points[g.triangles[t + 1] * 3];
    const float* c = &g.points[g.triangles[t + 2] * 3];
    v += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
         a[2] * (b[0] * c[1] - b[1] * c[0]);
  }
  return v / 6;
}

}  // namespace

// The file holds the 37 models as groups at the top level, in index order, each mesh with one
// material, normals, texture coordinates when textured, and no vertex colours.
TEST_F(GlobalFile, HoldsEveryModelInOrder) {
  ASSERT_EQ(error, "");
  std::vector<Model> models = BuildGlobalModels();
  ASSERT_EQ(file->root.members.size(), size_t(GLOBAL_NUM_MODELS));
  for (int i = 0; i < GLOBAL_NUM_MODELS; i++) {
    const km3d_walk::Node& model = file->root.members[i];
    ASSERT_EQ(model.geometry, -1) << "model " << i << " is a group";
    ASSERT_EQ(model.members.size(), models[i].parts.size()) << "model " << i;
    for (size_t k = 0; k < model.members.size(); k++) {
      ASSERT_GE(model.members[k].geometry, 0);
      const km3d_walk::Geometry& g = file->geometries[model.members[k].geometry];
      EXPECT_EQ(g.numPoints, models[i].parts[k].mesh.points.size()) << "model " << i << " mesh " << k;
      EXPECT_EQ(g.numMaterials, 1u);
      EXPECT_FALSE(g.normals.empty());
      EXPECT_TRUE(g.colors.empty()) << "model " << i << " has vertex colours";
      EXPECT_TRUE(g.hasBox);
      const bool textured = file->materials[g.materials[0]].flags & km3d::kMaterialTextured;
      EXPECT_EQ(textured, !g.uvs.empty()) << "model " << i << " mesh " << k;
    }
  }
  EXPECT_LE(file->materials.size(), size_t(km3d::kMaxMaterials));
}

TEST_F(GlobalFile, TexturesAreWhatTheLoaderUploads) {
  ASSERT_EQ(error, "");
  int textured = 0;
  for (const auto& m : file->materials) {
    EXPECT_EQ(bool(m.flags & km3d::kMaterialTextured), !m.levels.empty());
    for (const auto& t : m.levels) {
      EXPECT_TRUE(std::has_single_bit(t.width) && std::has_single_bit(t.height))
          << t.width << "x" << t.height;
      EXPECT_LE(t.width, 512u);
      EXPECT_EQ(t.src, km3d::kFormatRGB);  // opaque: never forces blending
      EXPECT_EQ(t.dst, km3d::kFormatRGB);
      EXPECT_EQ(t.size, t.width * t.height * 3);
      textured++;
    }
  }
  EXPECT_GT(textured, 0);
}

// The coin and the pepper are sphere-mapped on geometry 0: a textured mesh with texture
// coordinates and normals whose material no other mesh shares.
TEST_F(GlobalFile, SphereMappedMeshesHaveTheirOwnMaterial) {
  ASSERT_EQ(error, "");
  std::map<uint32_t, int> users;
  for (const auto& g : file->geometries)
    if (g.numMaterials) users[g.materials[0]]++;
  for (int model : {GLOBAL_ObjType_Coin, GLOBAL_ObjType_Pepper}) {
    const km3d_walk::Node& first = file->root.members[model].members.at(0);
    ASSERT_GE(first.geometry, 0) << model;
    const auto& g = file->geometries[first.geometry];
    EXPECT_TRUE(file->materials[g.materials[0]].flags & km3d::kMaterialTextured) << model;
    EXPECT_FALSE(g.uvs.empty());
    EXPECT_FALSE(g.normals.empty());
    EXPECT_EQ(users[g.materials[0]], 1) << model;
  }
}

// What bullets hit and what shatters faces outward: every mesh of those models encloses a
// positive volume.
TEST_F(GlobalFile, ShotAndShatteredModelsFaceOutward) {
  ASSERT_EQ(error, "");
  for (int model :
       {GLOBAL_ObjType_TremorAlienWeapon, GLOBAL_ObjType_ShootableItem, GLOBAL_ObjType_ExplosiveItem,
        GLOBAL_ObjType_FrogmanBomb, GLOBAL_ObjType_Crate, GLOBAL_ObjType_Crate1,
        GLOBAL_ObjType_UnbreakableCrate, GLOBAL_ObjType_UnbreakableCrate1, GLOBAL_ObjType_ShootableProp,
        GLOBAL_ObjType_ShootableProp1, GLOBAL_ObjType_RollingProp, GLOBAL_ObjType_AmmoBox,
        GLOBAL_ObjType_Coin, GLOBAL_ObjType_ExtraLife, GLOBAL_ObjType_ShieldPickup,
        GLOBAL_ObjType_FragileItem, GLOBAL_ObjType_ShieldShell, GLOBAL_ObjType_Pepper})
    for (const auto& member : file->root.members[model].members)
      EXPECT_GT(SignedVolume(file->geometries[member.geometry]), 0) << "model " << model;
}

// Where the game puts a model depends on its origin: the placement rules the models keep.
TEST(GlobalModels, KeepThePlacementRules) {
  std::vector<Model> models = BuildGlobalModels();
  auto bounds = [&](int i) {
    Mesh all;
    for (const Part& p : models[i].parts) all.Append(p.mesh);
    return MeshBounds(all);
  };
  // Every triangle of every model winds the way its normals point.
  for (size_t i = 0; i < models.size(); i++)
    for (const Part& p : models[i].parts)
      for (const auto& t : p.mesh.triangles) {
        Vec3 n = p.mesh.normals[t[0]] + p.mesh.normals[t[1]] + p.mesh.normals[t[2]];
        ASSERT_GT(Dot(p.mesh.FaceNormal(t), n), 0) << "model " << i << " " << models[i].name;
      }
  // Hats and the fragile item stand on their origin.
  for (int i : {GLOBAL_ObjType_PlayerHat, GLOBAL_ObjType_BanditoHat, GLOBAL_ObjType_RygarHat,
                GLOBAL_ObjType_ShortyHat, GLOBAL_ObjType_FragileItem})
    EXPECT_NEAR(bounds(i).min.y, 0, 0.01f) << "model " << i;
  // Guns fire from (0, -9.3, -3.3) (the bandito's between x 0 and -2): the barrel ends there.
  for (int i : {GLOBAL_ObjType_PlayerGun, GLOBAL_ObjType_BanditoGun, GLOBAL_ObjType_RygarGun,
                GLOBAL_ObjType_ShortyGun}) {
    EXPECT_NEAR(bounds(i).min.y, -9.3f, 0.05f) << "model " << i;
    const Mesh& metal = models[i].parts[0].mesh;
    for (Vec3 p : metal.points)
      if (p.y < -9.25f) {
        EXPECT_NEAR(p.z, -3.3f, 1.6f) << "model " << i;
      }
  }
  // The bullet is a slug along z, centred, with its nose at -z.
  Bounds bullet = bounds(GLOBAL_ObjType_Bullet);
  EXPECT_NEAR(bullet.max.z - bullet.min.z, 10, 0.01f);
  EXPECT_NEAR(bullet.max.x - bullet.min.x, 3, 0.01f);
  EXPECT_NEAR(bullet.min.z, -5, 0.01f);
  Bounds nose = MeshBounds(models[GLOBAL_ObjType_Bullet].parts[1].mesh);
  EXPECT_LT(nose.max.z, 0);
  // The coin stands in the x-y plane so its spin about y shows its face.
  Bounds coin = bounds(GLOBAL_ObjType_Coin);
  EXPECT_NEAR(coin.max.x - coin.min.x, 40, 0.5f);
  EXPECT_NEAR(coin.max.z - coin.min.z, 5, 0.01f);
  // Debris, the bomb, the tumbleweed and the shield shell are centred on their origin.
  for (int i :
       {int(GLOBAL_ObjType_CrateDebris), GLOBAL_ObjType_CrateDebris + 5, int(GLOBAL_ObjType_CrateDebrisLast),
        int(GLOBAL_ObjType_RollingProp), int(GLOBAL_ObjType_ShieldShell)}) {
    Bounds b = bounds(i);
    for (int a = 0; a < 3; a++) EXPECT_NEAR(b.min[a] + b.max[a], 0, 4.0f) << "model " << i << " axis " << a;
  }
  // The shell encloses the hero (about 115 units tall at scale 1.3, drawn at shell scale 1.2).
  Bounds shell = bounds(GLOBAL_ObjType_ShieldShell);
  EXPECT_GT((shell.max.y - shell.min.y) * 1.2f, 115 * 1.3f);
}
