// Every effect as the stage draws it, with the generated PARTICLE sprites: each recipe, the smoke
// emitter's four kinds, the animated billboard, sparkles, and shard bursts of a crate and of a character
// at a few moments. Each shot is the stage's own frame (objects, then sparkles) after the effect has
// run for its time at 60 frames per second. With VARKO_EFFECTS_REVIEW_DIR set the shots are kept there
// as <name>.png together with sheet.png, all of them on one page (the EffectsReview target does this);
// without it every shot only has to show something over the clear colour.
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Effects/EffectsLocal.h"
#include "Game/GameFlow.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Skeleton/Skeleton.h"
#include "System/Array2D.h"
#include "System/FrameTiming.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "System/SpriteNames.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/Terrain.h"
#include "window/GLTestSupport.h"

namespace fs = std::filesystem;
using namespace gl_test;

namespace {

constexpr int kWidth = 480, kHeight = 360;
constexpr float kStep = 1.0f / 60;
constexpr OGLColorRGBA kClear = {0.36f, 0.40f, 0.46f, 1};  // a dusky sky: light and dark effects both show

struct Shot {
  std::string name;
  Image image;
};

class EffectsReview : public ::testing::Test {
 protected:
  TestWindow window{kWidth, kHeight};
  std::vector<Shot> shots;

  void SetUp() override {
    gAnisotropyOn = false;
    gMaxAnisotropy = 1;
    ASSERT_TRUE(StartScreenServices(true));
    const char* data = std::getenv("VARKO_DATA_DIR");
    const FSSpec models = HostPathToFSSpec(fs::path(data) / "models" / "global.km3d");
    ImportKM3D(&models, MODEL_GROUP_GLOBAL);
    gTerrainWidthInTiles = gTerrainDepthInTiles = 32;
    gTerrainHeights = Alloc_2d_array<float>(33, 33);
    BuildTileSplitGrid();
  }

  void TearDown() override {
    DeleteAllObjects();
    DisposeParticleGroups();
    InitShards();
    FreeAllSkeletonTypes(-1);
    DisposeAllKM3DContainers();
    Free_2d_array(gTerrainHeights);
    Free_2d_array(gTileSplitGrid);
    gTerrainHeights = nullptr;
    gTileSplitGrid = nullptr;
    gTerrainWidthInTiles = gTerrainDepthInTiles = 0;
  }

  // A stage's effects from scratch, seen from `from` towards `to`; `make` starts the effect, which then
  // runs for `seconds` before the frame is taken.
  void Take(const std::string& name, OGLPoint3D from, OGLPoint3D to, float seconds,
            const std::function<void()>& make) {
    DeleteAllObjects();
    DisposeParticleGroups();
    TestView view([&](OGLSetupInputType& def) {
      def.clearColor = kClear;
      def.cameraFrom = from;
      def.cameraTo = to;
      def.yon = 20000;
      def.useFog = false;
    });
    SeedRandom(42);
    InitEffects();
    InitSparkles();
    make();
    gFrameDuration = kStep;
    for (int frame = 0; frame < int(seconds / kStep + 0.5f); frame++) MoveObjects();
    shots.push_back({name, RenderFrame(DrawStage)});
    DeleteAllObjects();
    DisposeParticleGroups();
    InitShards();
  }

  static ObjNode* MakeCrate(OGLPoint3D at) {
    gNewObjectDef = {};
    gNewObjectDef.group = MODEL_GROUP_GLOBAL;
    gNewObjectDef.type = GLOBAL_ObjType_Crate;
    gNewObjectDef.coord = at;
    gNewObjectDef.slot = 100;
    gNewObjectDef.scale = 1;
    return MakeNewDisplayGroupObject(&gNewObjectDef);
  }

  // The shots side by side at half size, in rows of four.
  Image Sheet() const {
    const int columns = 4, w = kWidth / 2, h = kHeight / 2;
    const int rows = int(shots.size() + columns - 1) / columns;
    Image sheet;
    sheet.width = w * columns;
    sheet.height = h * rows;
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 0);
    for (size_t i = 0; i < shots.size(); i++) {
      const Image small = shots[i].image.Reduced(2);
      const int x0 = int(i % columns) * w, y0 = int(i / columns) * h;
      for (int y = 0; y < h; y++)
        std::copy_n(&small.rgba[size_t(y) * w * 4], w * 4,
                    &sheet.rgba[(size_t(y0 + y) * sheet.width + x0) * 4]);
    }
    return sheet;
  }
};

// Whether some pixel differs clearly from the clear colour.
bool ShowsSomething(const Image& image) {
  const int r = int(kClear.r * 255), g = int(kClear.g * 255), b = int(kClear.b * 255);
  for (int y = 0; y < image.height; y += 2)
    for (int x = 0; x < image.width; x += 2) {
      const Pixel p = image.At(x, y);
      if (std::abs(p.r - r) + std::abs(p.g - g) + std::abs(p.b - b) > 30) return true;
    }
  return false;
}

}  // namespace

TEST_F(EffectsReview, EveryEffect) {
  const OGLPoint3D near = {0, 110, 160}, target = {0, 80, 0};
  const OGLPoint3D hit = {0, 80, 0};

  for (float t : {0.1f, 0.5f}) {
    const std::string when = t < 0.2f ? "-0.1s" : "-0.5s";
    Take("puff" + when, near, target, t, [&] { MakePuff(hit, 10, 12, BLEND_SRC_ALPHA, BLEND_ONE, 1); });
    Take("spark-burst" + when, near, target, t, [&] { MakeSparkBurst(hit, {0.7f, 0.3f, 0.6f}, 1); });
    Take("fireball" + when, {0, 150, 350}, target, t, [&] { MakeExplosionFireball(hit); });
  }
  // A muzzle blast is gone after half a second.
  for (float t : {0.03f, 0.2f})
    Take(t < 0.1f ? "muzzle-blast-0.03s" : "muzzle-blast-0.2s", {100, 120, 200}, {60, 80, 0}, t, [&] {
      MakeMuzzleBlast(hit, {1, 0, 0});
    });
  // The bombs' burst is wide: seen from afar.
  for (float t : {0.1f, 0.6f})
    Take(t < 0.2f ? "explosion-burst-0.1s" : "explosion-burst-0.6s", {0, 3000, 9000}, {0, 500, 0}, t,
         [&] { MakeExplosionBurst(0, 100, 0, 250, 30, 8, 500, 0.5f); });

  static TerrainItemEntryType items[4];
  for (int kind = 0; kind < 4; kind++) {
    Take("smoke-emitter-" + std::to_string(kind), {0, 250, 900}, {0, 250, 0}, 4, [&] {
      items[kind] = {};
      items[kind].type = 16;
      items[kind].parm[0] = uint8_t(kind);
      AddSmokeEmitter(&items[kind], 0, 0);
    });
  }

  static TerrainItemEntryType fire = {};
  for (float t : {0.0f, 0.2f})
    Take(t == 0 ? "billboard-0.0s" : "billboard-0.2s", {0, 150, 500}, {0, 100, 0}, t,
         [&] { AddAnimatedBillboard(&fire, 0, 0); });

  Take("sparkles", {0, 100, 400}, {0, 100, 0}, 0, [&] {
    const int textures[] = {PARTICLE_SPRITE_ENEMY_SPARKLE, PARTICLE_SPRITE_HERO_SPARKLE,
                            PARTICLE_SPRITE_GLINT, PARTICLE_SPRITE_GLOW};
    for (int i = 0; i < 4; i++) {
      const int16_t s = GetFreeSparkle(nullptr);
      gSparkles[s].flags = SPARKLE_FLAG_OMNIDIRECTIONAL;
      gSparkles[s].where = {-150 + 100.0f * float(i), 100, 0};
      gSparkles[s].color = {1, 1, 1, 0.8f};
      gSparkles[s].scale = 40;
      gSparkles[s].textureNum = int16_t(textures[i]);
    }
    // Turned 60 degrees away: drawn at half strength.
    const int16_t s = GetFreeSparkle(nullptr);
    gSparkles[s].where = {0, 180, 0};
    gSparkles[s].aim = {0.8660254f, 0, 0.5f};
    gSparkles[s].color = {1, 1, 1, 1};
    gSparkles[s].scale = 40;
    gSparkles[s].textureNum = PARTICLE_SPRITE_GLINT;
  });

  for (float t : {0.1f, 0.4f, 1.0f}) {
    const std::string when = t < 0.2f ? "-0.1s" : (t < 0.5f ? "-0.4s" : "-1.0s");
    Take("shards-crate" + when, {0, 200, 500}, {0, 50, 0}, t, [&] {
      ObjNode* crate = MakeCrate({0, 40, 0});
      ExplodeGeometry(crate, 300, SHARD_MODE_BOUNCE | SHARD_MODE_FROMORIGIN, 1, 0.6f);
      DeleteObject(crate);
    });
    Take("shards-bandito" + when, {0, 200, 500}, {0, 80, 0}, t, [&] {
      LoadASkeleton(SKELETON_TYPE_BANDITO);
      gNewObjectDef = {};
      gNewObjectDef.type = SKELETON_TYPE_BANDITO;
      gNewObjectDef.coord = {0, 0, 0};
      gNewObjectDef.slot = 100;
      gNewObjectDef.scale = 1;
      ObjNode* bandito = MakeSkeletonObject(&gNewObjectDef);
      ExplodeGeometry(bandito, 250, SHARD_MODE_LIFT | SHARD_MODE_BOUNCE | SHARD_MODE_HEAVYGRAVITY, 1, 0.5f);
      DeleteObject(bandito);
    });
  }

  const char* out = std::getenv("VARKO_EFFECTS_REVIEW_DIR");
  if (out) fs::create_directories(out);
  for (const Shot& shot : shots) {
    EXPECT_TRUE(ShowsSomething(shot.image)) << shot.name;
    if (out) shot.image.SavePNG(fs::path(out) / (shot.name + ".png"));
  }
  if (out) Sheet().SavePNG(fs::path(out) / "sheet.png");
}
