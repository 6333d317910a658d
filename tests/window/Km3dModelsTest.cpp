// Model files through the game's loader with a GL context: files written by the generator's writer
// come back as written, textures are uploaded by their format rules, every generated model file
// loads within the limits, and the global models draw. The review sheet tool is run on them too.

#include <SDL_opengl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "System/GameMemory.h"
#include "System/ModelIndices.h"
#include "formats/Km3dWriter.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

using namespace gl_test;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Loads a host file into a slot.
void Import(const fs::path& path, int slot) {
  const FSSpec spec = HostPathToFSSpec(path);
  ImportKM3D(&spec, slot);
}

// SetUp starts the model and sprite managers and records the live MetaObject count; TearDown
// disposes every container and sprite group and expects that count again, so a test that leaks a
// MetaObject reference fails here.
class Km3dModels : public ::testing::Test {
 protected:
  void SetUp() override {
    gAnisotropyOn = false;
    gMaxAnisotropy = 1;
    InitKM3DManager();
    InitSpriteManager();
    liveObjects = gNumMetaObjects;
  }
  void TearDown() override {
    DisposeAllKM3DContainers();
    DisposeAllSpriteGroups();
    // Reset to empty so that no lookup set in one test is seen by the next.
    gMOSpriteLookup = {};
    EXPECT_EQ(gNumMetaObjects, liveObjects);
  }
  int32_t liveObjects = 0;
};

TEST_F(Km3dModels, WriterFilesComeBackAsWritten) {
  TestWindow window(64, 64);
  // Compared after DisposeKM3DContainer at the end: loading and disposing must leave the live
  // pointer count unchanged.
  const int32_t live = gLivePointerCount;

  // A 4 x 2 RGB texture stored as RGB5_A1, an RGBA one, and a plain colour.
  gen::Km3dTextureLevel rgb{4, 2, gen::km3d::kFormatRGB, gen::km3d::kFormatRGB5A1, {}};
  // Eight texels: red 0, 32, …, 224, green 200, blue 7.
  for (int i = 0; i < 8; i++) rgb.pixels.insert(rgb.pixels.end(), {uint8_t(i * 32), 200, 7});
  gen::Km3dTextureLevel rgba{2, 2, gen::km3d::kFormatRGBA, gen::km3d::kFormatRGBA,
                             std::vector<uint8_t>(16, 90)};
  gen::Km3dMaterial textured, translucent, plain;
  textured.levels = {rgb};
  textured.flags = gen::km3d::kMaterialClampU;
  translucent.levels = {rgba};
  plain.diffuse = {0.25f, 0.5f, 0.75f, 1};

  gen::Km3dGeometry quad;
  // Only the fourth point has z = −4, which makes bBox.minZ −4 while maxZ stays 2; the fourth
  // colour's alpha of 4 checks that byte alpha survives.
  quad.points = {{-1, 0, 2}, {1, 0, 2}, {1, 3, 2}, {-1, 3, -4}};
  quad.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}};
  quad.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  quad.colors = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}, {1, 2, 3, 4}};
  quad.triangles = {{0, 1, 2}, {0, 2, 3}};

  gen::Km3dWriter writer;
  const uint32_t m0 = writer.AddMaterial(textured), m1 = writer.AddMaterial(translucent),
                 m2 = writer.AddMaterial(plain);
  // The nesting is group [mesh m0, group [mesh m1]], then a bare mesh outside any group, giving
  // two top-level models.
  writer.BeginGroup();
  quad.materials = {m0};
  writer.AddGeometry(quad);
  writer.BeginGroup();
  quad.materials = {m1};
  writer.AddGeometry(quad);
  writer.EndGroup();
  writer.EndGroup();
  gen::Km3dGeometry bare = quad;
  bare.materials = {m2};
  // With no normals, UVs or colours, the loaded mesh has null arrays for them.
  bare.normals.clear(), bare.uvs.clear(), bare.colors.clear();
  writer.AddGeometry(bare);
  TempDir dir;
  testing_support::WriteFile(dir / "written.km3d", writer.Finish());
  Import(dir / "written.km3d", MODEL_GROUP_LEVELSPECIFIC);

  const int slot = MODEL_GROUP_LEVELSPECIFIC;
  ASSERT_EQ(gNumObjectsInGroupList[slot], 2);
  const KM3DContainerType* c = gKM3DContainers[slot];
  ASSERT_EQ(c->numMaterials, 3);
  const MOMaterialData& t = c->materials[0]->data.material;
  EXPECT_EQ(t.flags, KM3D_MATERIALFLAG_TEXTURED | KM3D_MATERIALFLAG_CLAMP_U);
  EXPECT_EQ(t.width, 4);
  EXPECT_EQ(t.height, 2);
  EXPECT_EQ(t.pixelDstFormat, uint32_t(GL_RGB5_A1));
  EXPECT_EQ(t.texturePixels[0], nullptr) << "level 0 is freed after upload";
  EXPECT_FLOAT_EQ(c->materials[2]->data.material.diffuseColor.b, 0.75f);
  EXPECT_EQ(c->materials[2]->data.material.numMipmaps, 0);

  // The RGB texture went up as opaque 1-5-5-5 texels.
  ASSERT_TRUE(glIsTexture(t.textureName[0]));
  glBindTexture(GL_TEXTURE_2D, t.textureName[0]);
  std::vector<uint8_t> texels(4 * 2 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  for (int i = 0; i < 8; i++) {
    SCOPED_TRACE(i);
    // RGB5_A1 keeps the top five bits of each channel: for i = 3, red 96 >> 3 = 12 reads back as
    // 12·255/31 ≈ 98, green 200 >> 3 = 25 as 205, and blue 7 >> 3 = 0 as 0; the tolerance of 1
    // allows for rounding when expanding back to 8 bits.
    EXPECT_NEAR(texels[i * 4], (i * 32 >> 3) * 255 / 31, 1);
    EXPECT_NEAR(texels[i * 4 + 1], (200 >> 3) * 255 / 31, 1);
    EXPECT_NEAR(texels[i * 4 + 2], (7 >> 3) * 255 / 31, 1);
    EXPECT_EQ(texels[i * 4 + 3], 255);
  }
  // ... and its material does not blend, while the RGBA one does.
  MO_DrawMaterial(c->materials[0]);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  MO_DrawMaterial(c->materials[1]);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));

  // Model 0: the group [mesh, group [mesh]]; model 1: a bare mesh.
  const MetaObject* model0 = gKM3DGroupList[slot][0];
  ASSERT_EQ(model0->objectType, MO_TYPE_GROUP);
  ASSERT_EQ(model0->data.group.numObjectsInGroup, 2);
  const MOVertexArrayData& d = model0->data.group.objects[0]->data.geometry;
  EXPECT_EQ(d.materials[0], c->materials[0]);
  ASSERT_EQ(d.numPoints, 4);
  ASSERT_EQ(d.numTriangles, 2);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(d.points[i].x, quad.points[i][0]);
    EXPECT_EQ(d.points[i].z, quad.points[i][2]);
    EXPECT_EQ(d.normals[i].y, quad.normals[i][1]);
    EXPECT_EQ(d.uvs[0][i].v, quad.uvs[i][1]);
    EXPECT_EQ(d.colorsByte[i].a, quad.colors[i][3]);
    EXPECT_FLOAT_EQ(d.colorsFloat[i].a, quad.colors[i][3] / 255.0f);
  }
  EXPECT_EQ(d.triangles[1].vertexIndices[2], 3u);
  EXPECT_EQ(d.bBox.minZ, -4);
  EXPECT_EQ(d.bBox.maxY, 3);
  const MOVertexArrayData& b = gKM3DGroupList[slot][1]->data.geometry;
  EXPECT_EQ(b.normals, nullptr);
  EXPECT_EQ(b.uvs[0], nullptr);
  EXPECT_EQ(b.colorsByte, nullptr);

  const OGLBoundingBox& box = gObjectGroupBBoxList[slot][0];
  EXPECT_EQ(box.minX, -1);
  EXPECT_EQ(box.maxZ, 2);
  // Model 1's sphere matches the farthest point from the origin, (−1, 3, −4): √(1 + 9 + 16) = √26.
  EXPECT_FLOAT_EQ(gObjectGroupSphereList[slot][1], std::sqrt(1.0f + 9 + 16));

  const GLuint texture = t.textureName[0];
  // Disposing the slot deletes its GL texture and returns every pointer it allocated.
  DisposeKM3DContainer(slot);
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_EQ(gLivePointerCount, live);
}

TEST_F(Km3dModels, EveryGeneratedModelFileLoadsWithinTheLimits) {
  ASSERT_FALSE(DataDir().empty());
  TestWindow window(64, 64);
  // The data spec points at the Skeletons folder before any file is imported.
  gDataSpec = HostPathToFSSpec(DataDir() / "Skeletons");
  const int32_t live = gLivePointerCount;

  struct Expected {
    const char* file;
    int models;
  };
  const Expected files[] = {{"models/global.km3d", GLOBAL_NUM_MODELS},
                            {"models/town.km3d", TOWN_NUM_MODELS},
                            {"models/swamp.km3d", SWAMP_NUM_MODELS},
                            {"models/buildings.km3d", BUILDING_NUM_MODELS},
                            {"models/targetpractice.km3d", TARGET_NUM_MODELS}};
  std::vector<fs::path> paths;
  for (const Expected& e : files) paths.push_back(DataDir() / e.file);
  // The skeleton files come after the five named ones, so an index below std::size(files) marks a
  // file with an exact expected model count, and any later file only needs at least one model.
  for (const auto& entry : fs::directory_iterator(DataDir() / "Skeletons"))
    if (entry.path().extension() == ".km3d") paths.push_back(entry.path());
  // That is the five named files plus at least five skeleton files.
  ASSERT_GE(paths.size(), 10u);

  for (size_t i = 0; i < paths.size(); i++) {
    SCOPED_TRACE(paths[i].filename().string());
    // Slot 4 is reused for every file and is emptied at the end of each pass, so each import
    // starts from an empty slot.
    Import(paths[i], 4);
    const int count = gNumObjectsInGroupList[4];
    if (i < std::size(files)) {
      EXPECT_EQ(count, files[i].models);
    } else {
      EXPECT_GE(count, 1);
    }
    EXPECT_LE(count, MO_MAX_ITEMS_IN_GROUP);
    EXPECT_LE(gKM3DContainers[4]->numMaterials, MAX_KM3D_MATERIALS);
    for (int n = 0; n < count; n++) {
      const OGLBoundingBox& box = gObjectGroupBBoxList[4][n];
      EXPECT_TRUE(box.minX <= box.maxX && box.minY <= box.maxY && box.minZ <= box.maxZ) << "model " << n;
      EXPECT_GT(gObjectGroupSphereList[4][n], 0) << "model " << n;
    }
    DisposeKM3DContainer(4);
  }
  EXPECT_EQ(gLivePointerCount, live);
}

// Each global model in a cell of a 7 x 6 grid, scaled to the cell by its bounds, with the stages'
// sphere maps: every cell shows something.
TEST_F(Km3dModels, GlobalModelsDraw) {
  ASSERT_FALSE(DataDir().empty());
  TestWindow window(700, 600);
  gDataSpec = HostPathToFSSpec(DataDir() / "Skeletons");
  LoadSpriteGroup(SPRITE_GROUP_SPHEREMAP);
  Import(DataDir() / "models/global.km3d", MODEL_GROUP_GLOBAL);
  SetSphereMapInfo(MODEL_GROUP_GLOBAL, GLOBAL_ObjType_Pepper, 0, 2, SPHEREMAP_SPRITE_CHROME);
  SetSphereMapInfo(MODEL_GROUP_GLOBAL, GLOBAL_ObjType_Coin, 0, 2, SPHEREMAP_SPRITE_CHROME);
  constexpr OGLColorRGBA kBackground = {0, 0, 0.2f, 1};
  TestView view([&](OGLSetupInputType& def) {
    def.cameraFrom = {0, 0, -800};  // in front of the models, which face -z
    def.cameraTo = {0, 0, 0};
    def.clearColor = kBackground;
    def.fillDirection[0] = {0.3f, -0.5f, 1};
  });

  const int count = gNumObjectsInGroupList[MODEL_GROUP_GLOBAL];
  ASSERT_EQ(count, GLOBAL_NUM_MODELS);
  std::vector<MetaObject*> placed;
  for (int n = 0; n < count; n++) {
    const OGLBoundingBox& box = gObjectGroupBBoxList[MODEL_GROUP_GLOBAL][n];
    // The largest side is scaled to 80 units, leaving a margin inside each 100-unit cell.
    const float size = std::max({box.maxX - box.minX, box.maxY - box.minY, box.maxZ - box.minZ});
    OGLMatrix4x4 centre, scale, move, m1, m;
    OGLMatrix4x4_SetTranslate(&centre, -(box.minX + box.maxX) / 2, -(box.minY + box.maxY) / 2,
                              -(box.minZ + box.maxZ) / 2);
    OGLMatrix4x4_SetScale(&scale, 80 / size, 80 / size, 80 / size);
    // Looking along +z, +x is on the screen's left.
    OGLMatrix4x4_SetTranslate(&move, 300 - float(n % 7) * 100, 250 - float(n / 7) * 100, 0);
    OGLMatrix4x4_Multiply(&centre, &scale, &m1);  // centre first, then scale, then move
    OGLMatrix4x4_Multiply(&m1, &move, &m);
    // Each model is wrapped in a group behind its own matrix; the test releases the reference it
    // got from creating the matrix once it is appended, and releases each group after drawing so
    // TearDown's MetaObject count balances.
    MetaObject* group = MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr);
    MetaObject* matrix = MO_CreateNewObjectOfType(MO_TYPE_MATRIX, 0, &m);
    MO_AppendToGroup(group, matrix);
    MO_DisposeObjectReference(matrix);
    MO_AppendToGroup(group, gKM3DGroupList[MODEL_GROUP_GLOBAL][n]);
    placed.push_back(group);
  }

  const Image frame = RenderFrame([&] {
    for (MetaObject* g : placed) MO_DrawObject(g);
  });
  MaybeSaveSnapshot(frame, "global_models");
  for (MetaObject* g : placed) MO_DisposeObjectReference(g);

  // Find each model's cell on the screen by projecting its centre.
  for (int n = 0; n < count; n++) {
    // The same point the model was moved to, projected to window pixels to find its cell.
    const OGLPoint3D world = {300 - float(n % 7) * 100, 250 - float(n / 7) * 100, 0};
    OGLPoint3D p;
    OGLPoint3D_Transform(&world, &gWorldToWindowMatrix, &p);
    int covered = 0;
    for (int y = int(p.y) - 20; y <= int(p.y) + 20; y++)
      for (int x = int(p.x) - 20; x <= int(p.x) + 20; x++) {
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
        const Pixel px = frame.At(x, y);
        // The background (0, 0, 0.2) reads as blue 51; a pixel counts as covered when its summed
        // channel distance from that exceeds 30, and at least 41 of the 41 × 41 pixels around the
        // centre must count.
        covered += std::abs(px.b - 51) + std::abs(px.r) + std::abs(px.g) > 30;
      }
    EXPECT_GT(covered, 40) << "model " << n << " at " << p.x << ", " << p.y;
  }
}

// The review tool, run like a designer runs it: one sheet of global.km3d, one of the sprite groups.
TEST_F(Km3dModels, ReviewSheetsShowEveryModelAndSprite) {
  ASSERT_FALSE(DataDir().empty());
  TempDir dir;
  // VARKO_MODELSHEET_PATH is set by the build; the tool runs as a separate process, and its exit
  // status must be 0.
  const std::string tool = VARKO_MODELSHEET_PATH;
  const fs::path models = dir / "global.png", sprites = dir / "sprites.png";
  ASSERT_EQ(
      std::system((tool + " " + (DataDir() / "models/global.km3d").string() + " " + models.string()).c_str()),
      0);
  ASSERT_EQ(std::system((tool + " --sprites " + DataDir().string() + " " + sprites.string()).c_str()), 0);

  int w = 0, h = 0, channels = 0;
  // The last argument, 3, requests three channels whatever the PNG stores, so each pixel below is
  // three bytes.
  stbi_uc* sheet = stbi_load(models.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(sheet, nullptr);
  // The sheet is a 6 × 7 grid of 320 × 240 cells.
  EXPECT_EQ(w, 6 * 320);
  EXPECT_EQ(h, 7 * 240);
  // Every one of the 37 cells differs from its background somewhere besides the label.
  for (int n = 0; n < GLOBAL_NUM_MODELS; n++) {
    // For n = 7 this is column 1, row 1, so the origin is (320, 240).
    const int x0 = (n % 6) * 320, y0 = (n / 6) * 240;
    // The cell's bottom-right pixel serves as its background colour.
    const stbi_uc* corner = &sheet[(size_t(y0 + 239) * w + x0 + 319) * 3];
    int differing = 0;
    // Rows start 60 pixels down the cell, leaving out the top band.
    for (int y = y0 + 60; y < y0 + 240; y++)
      for (int x = x0; x < x0 + 320; x++) {
        const stbi_uc* p = &sheet[(size_t(y) * w + x) * 3];
        differing +=
            std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]) > 24;
      }
    EXPECT_GT(differing, 500) << "model " << n;
  }
  stbi_image_free(sheet);

  // For the sprite sheet only the size is checked: a 3 × 3 grid of 640 × 480 cells.
  stbi_uc* contact = stbi_load(sprites.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(w, 3 * 640);
  EXPECT_EQ(h, 3 * 480);
  stbi_image_free(contact);
}

}  // namespace
