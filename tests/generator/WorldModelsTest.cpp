// The world's model files (town, swamp, buildings, target practice): what the game's loader and
// renderer need of them, checked on the written bytes with the independent walker, and the
// placement rules their models keep.
#include <gtest/gtest.h>

#include <bit>
#include <map>

#include "Km3dWalker.h"
#include "System/ModelIndices.h"
#include "content/Content.h"
#include "content/WorldModels.h"
#include "formats/Km3dWriter.h"
#include "harness/TestSupport.h"

using namespace gen;

namespace {

struct FileCase {
  const char* path;
  void (*write)(DataFolder&);
  std::vector<Model> (*build)();
  int count;
  std::vector<int> seenFromInside;  // domes and arenas
};

const FileCase kFiles[] = {
    {"models/town.km3d", WriteTownModels, BuildTownModels, TOWN_NUM_MODELS, {TOWN_ObjType_SkyDome}},
    {"models/swamp.km3d", WriteSwampModels, BuildSwampModels, SWAMP_NUM_MODELS, {SWAMP_ObjType_SkyDome}},
    {"models/buildings.km3d", WriteBuildingModels, BuildBuildingModels, BUILDING_NUM_MODELS, {}},
    {"models/targetpractice.km3d",
     WriteTargetPracticeModels,
     BuildTargetPracticeModels,
     TARGET_NUM_MODELS,
     {TARGET_ObjType_TownArena, TARGET_ObjType_SwampArena}},
};

struct Written {
  std::vector<uint8_t> bytes;
  km3d_walk::File file;
  std::string error;
};

// Each file written once for the whole suite.
const Written& Load(const FileCase& c) {
  static std::map<std::string, Written> cache;
  auto found = cache.find(c.path);
  if (found != cache.end()) return found->second;
  testing_support::TempDir dir;
  DataFolder data(dir.Path());
  c.write(data);
  Written& w = cache[c.path];
  w.bytes = testing_support::ReadFile(dir / c.path);
  w.error = km3d_walk::Walker(w.bytes).Walk(w.file);
  return w;
}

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

bool Contains(const std::vector<int>& list, int i) {
  return std::find(list.begin(), list.end(), i) != list.end();
}

Bounds ModelBounds(const Model& m) {
  Mesh all;
  for (const Part& p : m.parts) all.Append(p.mesh);
  return MeshBounds(all);
}

}  // namespace

// Every file loads as the game reads it: the models as top-level groups in index order, each
// mesh with one material, normals, texture coordinates exactly when textured and no vertex
// colours; textures the loader uploads; within the loader's limits.
TEST(WorldModelFiles, LoadWithinTheLoadersLimits) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.path);
    const Written& w = Load(c);
    ASSERT_EQ(w.error, "");
    std::vector<Model> models = c.build();
    ASSERT_EQ(int(models.size()), c.count);
    ASSERT_EQ(w.file.root.members.size(), size_t(c.count));
    EXPECT_LE(c.count, km3d::kMaxGroupMembers);
    EXPECT_LE(w.file.materials.size(), size_t(km3d::kMaxMaterials));
    for (int i = 0; i < c.count; i++) {
      const km3d_walk::Node& model = w.file.root.members[i];
      ASSERT_EQ(model.geometry, -1) << "model " << i;
      ASSERT_EQ(model.members.size(), models[i].parts.size()) << "model " << i;
      EXPECT_LE(model.members.size(), 100u) << "model " << i;  // a pickable object's mesh limit
      for (size_t k = 0; k < model.members.size(); k++) {
        ASSERT_GE(model.members[k].geometry, 0);
        const km3d_walk::Geometry& g = w.file.geometries[model.members[k].geometry];
        EXPECT_EQ(g.numPoints, models[i].parts[k].mesh.points.size()) << "model " << i;
        EXPECT_EQ(g.numMaterials, 1u);
        EXPECT_FALSE(g.normals.empty());
        EXPECT_TRUE(g.colors.empty()) << "model " << i << " has vertex colours";
        const bool textured = w.file.materials[g.materials[0]].flags & km3d::kMaterialTextured;
        EXPECT_EQ(textured, !g.uvs.empty()) << "model " << i << " mesh " << k;
      }
    }
    for (const auto& m : w.file.materials)
      for (const auto& t : m.levels) {
        EXPECT_TRUE(std::has_single_bit(t.width) && std::has_single_bit(t.height))
            << t.width << "x" << t.height;
        EXPECT_LE(std::max(t.width, t.height), 512u);
        EXPECT_EQ(t.src, t.dst);
        EXPECT_EQ(t.size, t.width * t.height * (t.src == km3d::kFormatRGBA ? 4 : 3));
      }
  }
}

// Everything that is shot, shattered, walked into or seen from outside faces outward; the domes
// and arenas face their centre, which is where the camera is.
TEST(WorldModelFiles, FaceTheWayTheyAreSeen) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.path);
    const Written& w = Load(c);
    ASSERT_EQ(w.error, "");
    for (int i = 0; i < c.count; i++) {
      const auto& members = w.file.root.members[i].members;
      if (!Contains(c.seenFromInside, i)) {
        for (const auto& m : members)
          EXPECT_GT(SignedVolume(w.file.geometries[m.geometry]), 0) << "model " << i;
      } else {
        EXPECT_LT(SignedVolume(w.file.geometries[members[0].geometry]), 0) << "dome of model " << i;
      }
    }
    // Every triangle winds the way its normals point.
    std::vector<Model> models = c.build();
    for (size_t i = 0; i < models.size(); i++)
      for (const Part& p : models[i].parts)
        for (const auto& t : p.mesh.triangles) {
          Vec3 n = p.mesh.normals[t[0]] + p.mesh.normals[t[1]] + p.mesh.normals[t[2]];
          ASSERT_GT(Dot(p.mesh.FaceNormal(t), n), 0) << "model " << i << " " << models[i].name;
        }
  }
}

// An area model may be given a rotated bounding box (slope props, the big breakable), whose
// scratch buffer holds 1000 points per mesh.
TEST(WorldModelFiles, AreaMeshesFitTheRotatedBoxBuffer) {
  for (const FileCase& c : {kFiles[0], kFiles[1]}) {
    const Written& w = Load(c);
    ASSERT_EQ(w.error, "");
    for (int i = 0; i < c.count; i++) {
      if (i == AREA_ObjType_CameraBackdrop) continue;
      for (const auto& m : w.file.root.members[i].members)
        EXPECT_LE(w.file.geometries[m.geometry].numPoints, 1000u) << c.path << " model " << i;
    }
  }
}

// Where the game puts each model depends on its origin and its bottom.
TEST(WorldModels, KeepThePlacementRules) {
  // Area items placed "on the footprint" or "on the terrain" stand on their origin, at most
  // bedded a little into the ground.
  const struct {
    std::vector<Model> models;
    std::vector<int> standing;
  } areas[] = {
      {BuildTownModels(),
       {TOWN_ObjType_Saguaro, TOWN_ObjType_Sagebrush, TOWN_ObjType_CowSkull, TOWN_ObjType_GrassTuft,
        TOWN_ObjType_BarrelCactus, TOWN_ObjType_HitchingRail, TOWN_ObjType_Barrel, TOWN_ObjType_HayBale,
        TOWN_ObjType_Mesa, TOWN_ObjType_WaterTrough, TOWN_ObjType_Signpost, TOWN_ObjType_Boulder,
        TOWN_ObjType_FlatRock, TOWN_ObjType_SplitRock, TOWN_ObjType_Wagon}},
      {BuildSwampModels(),
       {SWAMP_ObjType_DeadStump, SWAMP_ObjType_Reeds, SWAMP_ObjType_RottenLog, SWAMP_ObjType_Toadstools,
        SWAMP_ObjType_DeadTree, SWAMP_ObjType_LanternPole, SWAMP_ObjType_Crypt, SWAMP_ObjType_StiltShack,
        SWAMP_ObjType_Cypress, SWAMP_ObjType_FallenTree, SWAMP_ObjType_Pilings, SWAMP_ObjType_Skiff}}};
  for (const auto& area : areas) {
    for (int i : area.standing) {
      Bounds b = ModelBounds(area.models[i]);
      EXPECT_LE(b.min.y, 0.5f) << area.models[i].name;
      EXPECT_GE(b.min.y, -0.1f * (b.max.y - b.min.y)) << area.models[i].name;
    }
    // The sky dome: radius 10 round the origin.
    for (Vec3 p : area.models[AREA_ObjType_CameraBackdrop].parts[0].mesh.points)
      ASSERT_NEAR(Length(p), 10, 0.01f);
    // The walker's guns fire along -z from their mount; its missile's nose is the point at -z.
    for (int i : {AREA_ObjType_WalkerGun1, AREA_ObjType_WalkerGun2}) {
      Bounds b = ModelBounds(area.models[i]);
      EXPECT_LT(b.min.z, -30);
      EXPECT_LT(b.max.z, 20);
    }
    Bounds missile = ModelBounds(area.models[AREA_ObjType_WalkerMissile]);
    EXPECT_LT(missile.min.z, -40);
    for (Vec3 p : area.models[AREA_ObjType_WalkerMissile].parts[0].mesh.points)
      if (p.z < missile.min.z + 0.01f) {
        EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.y), 0, 0.01f);
      }
  }

  // Buildings stand on y 0, and the Shootout's swapping building keeps model 0's base and
  // footprint when it changes to model 16.
  std::vector<Model> buildings = BuildBuildingModels();
  for (const Model& m : buildings) EXPECT_NEAR(ModelBounds(m).min.y, 0, 0.01f) << m.name;
  Bounds normal = ModelBounds(buildings[BUILDING_ObjType_SwappingNormal]);
  Bounds alternate = ModelBounds(buildings[BUILDING_ObjType_SwappingAlternate]);
  for (int a : {0, 2}) {
    EXPECT_NEAR(normal.min[a], alternate.min[a], 1) << "axis " << a;
    EXPECT_NEAR(normal.max[a], alternate.max[a], 1) << "axis " << a;
  }
  EXPECT_EQ(normal.min.y, alternate.min.y);

  // Targets spin about their centre; the arenas' floors lie at world y 0 under the camera.
  std::vector<Model> targets = BuildTargetPracticeModels();
  for (int i = TARGET_ObjType_Explosive; i < TARGET_NUM_MODELS; i++) {
    Bounds b = ModelBounds(targets[i]);
    for (int a = 0; a < 3; a++)
      EXPECT_NEAR(b.min[a] + b.max[a], 0, 0.2f * (b.max[a] - b.min[a])) << targets[i].name;
  }
  for (int i : {TARGET_ObjType_TownArena, TARGET_ObjType_SwampArena}) {
    const Mesh& floor = targets[i].parts[1].mesh;
    for (Vec3 p : floor.points) ASSERT_NEAR(p.y * 895.5f, -700, 1);
    for (const auto& t : floor.triangles) ASSERT_GT(floor.FaceNormal(t).y, 0);
  }
}

// The skull and the bottle are sphere-mapped on geometry 0: a textured mesh with texture
// coordinates and normals whose material no other mesh shares.
TEST(WorldModelFiles, SphereMappedTargetsHaveTheirOwnMaterial) {
  const Written& w = Load(kFiles[3]);
  ASSERT_EQ(w.error, "");
  std::map<uint32_t, int> users;
  for (const auto& g : w.file.geometries) users[g.materials[0]]++;
  for (int model : {TARGET_ObjType_DeathSkull, TARGET_ObjType_Glass}) {
    const auto& g = w.file.geometries[w.file.root.members[model].members.at(0).geometry];
    EXPECT_TRUE(w.file.materials[g.materials[0]].flags & km3d::kMaterialTextured) << model;
    EXPECT_FALSE(g.uvs.empty());
    EXPECT_FALSE(g.normals.empty());
    EXPECT_EQ(users[g.materials[0]], 1) << model;
  }
}
