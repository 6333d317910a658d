// Each outlaw in the poses the game shows him in, guns holstered and drawn, on the town duel's ground:
// stance, draw, aim, every way of shooting (at the moment the shot leaves), and death.
//
// With VARKO_ENEMIES_REVIEW_DIR set the frames are kept there as enemies-<outlaw>-<pose>.png (the
// EnemiesReview target does this); without it each frame only has to show the outlaw over the bare
// ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Enemies/Enemies.h"
#include "Game/GameFlow.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

namespace {

constexpr float kFrame = 1.0f / 60;

using Maker = ObjNode* (*)(float, float, float, int, ObjMoveFunc, bool);

// How far into the animation the pose is taken.
enum class At { Start, FlagEvent, End, Seconds };

struct Pose {
  const char* outlaw;
  const char* name;
  Maker make;
  int anim;
  bool drawn;
  At at;
  float seconds;  // with At::Seconds
  float height;   // of the outlaw, for the camera
};

const Pose kPoses[] = {
    {"bandito", "stance-holstered", MakeBandito, BANDITO_ANIM_STANCE, false, At::Seconds, 0.5f, 190},
    {"bandito", "draw", MakeBandito, BANDITO_ANIM_DRAW, false, At::FlagEvent, 0, 190},
    {"bandito", "aim-drawn", MakeBandito, BANDITO_ANIM_AIM, true, At::Seconds, 0.5f, 190},
    {"bandito", "shoot", MakeBandito, BANDITO_ANIM_SHOOT, true, At::FlagEvent, 0, 190},
    {"bandito", "death", MakeBandito, BANDITO_ANIM_DEATH, true, At::End, 0, 190},
    {"rygar", "stance-holstered", MakeRygar, RYGAR_ANIM_STANCE, false, At::Seconds, 0.5f, 230},
    {"rygar", "draw-shot", MakeRygar, RYGAR_ANIM_DRAW, true, At::End, 0, 230},
    {"rygar", "death", MakeRygar, RYGAR_ANIM_DEATH, true, At::End, 0, 230},
    {"shorty", "stance-holstered", MakeShorty, SHORTY_ANIM_STANCE, false, At::Seconds, 0.5f, 130},
    {"shorty", "draw", MakeShorty, SHORTY_ANIM_DRAW, false, At::FlagEvent, 0, 130},
    {"shorty", "aim-drawn", MakeShorty, SHORTY_ANIM_AIM, true, At::Seconds, 0.5f, 130},
    {"shorty", "shoot0", MakeShorty, SHORTY_ANIM_SHOOT0, true, At::FlagEvent, 0, 130},
    {"shorty", "shoot1", MakeShorty, SHORTY_ANIM_SHOOT1, true, At::FlagEvent, 0, 130},
    {"shorty", "shoot2", MakeShorty, SHORTY_ANIM_SHOOT2, true, At::FlagEvent, 0, 130},
    {"shorty", "death", MakeShorty, SHORTY_ANIM_DEATH, true, At::End, 0, 130},
};

void SetUpView(OGLSetupInputType& def) {
  def.clearColor = {0.6f, 0.6f, 0.4f, 1};
  def.useFog = false;
  def.hither = 5;
  def.yon = 8000;
  def.fov = 0.9f;
  def.ambientColor = {0.35f, 0.3f, 0.3f, 1};
  def.numFillLights = 2;
  NormalizeVector(-0.7f, -0.8f, 0.9f, &def.fillDirection[0]);
  NormalizeVector(1, -0.4f, -0.7f, &def.fillDirection[1]);
  def.fillColor[0] = {1, 1, 1, 1};
  def.fillColor[1] = {0.7f, 0.7f, 0.6f, 1};
}

// Runs the outlaw's animation to the pose's moment; the draw animations bring the gun to the hand at
// their flag 0, as the Duel does.
void Animate(ObjNode* outlaw, const Pose& pose) {
  SetSkeletonAnim(outlaw->Skeleton, pose.anim);
  gFrameDuration = kFrame;
  for (int frame = 0; frame < 600; frame++) {
    if (pose.at == At::Start) break;
    if (pose.at == At::Seconds && float(frame) * kFrame >= pose.seconds) break;
    if (pose.at == At::End && outlaw->Skeleton->AnimStopped) break;
    UpdateSkeletonAnimation(outlaw);
    if (outlaw->Flag[0]) {
      if (!pose.drawn) DrawOutlawGuns(outlaw);
      if (pose.at == At::FlagEvent) break;
      outlaw->Flag[0] = 0;
    }
  }
  UpdateEnemyHeldItems(outlaw);
}

class EnemiesReview : public ::testing::Test {
 protected:
  TestWindow window{480, 480};
  TestView view{SetUpView};
  NoTerrainItems noItems;  // the maps make none of their own items

  void SetUp() override {
    ASSERT_TRUE(StartScreenServices(false)) << "VARKO_DATA_DIR is not set";
    gAnisotropyOn = false;
    gMaxAnisotropy = 1;
    InitTerrainManager();
    gStageNum = 0;
    LoadDuelArt();
    gSuperTileActiveRange = 4;
    MakeTerrainDrawObject();
  }
  void TearDown() override {
    DeleteAllObjects();
    DisposeTerrain();
    FreeAllSkeletonTypes(-1);
    DisposeAllSpriteGroups();
    DisposeAllKM3DContainers();
    Kesto::Resources::ResetResourceChain();
  }
};

}  // namespace

TEST_F(EnemiesReview, EveryOutlawInEveryPose) {
  const float x = gPlayerStartCoord.x, z = gPlayerStartCoord.z;
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(std::string(pose.outlaw) + " " + pose.name);
    // From the front and a little to his right, his whole height in view.
    const float ground = GetTerrainY(x, z);
    const float back = pose.height * 1.1f;
    const OGLPoint3D from = {x + 0.45f * back, ground + pose.height * 0.7f, z - back};
    const OGLPoint3D to = {x, ground + pose.height * 0.5f, z};
    OGL_UpdateCameraFromTo(&from, &to);
    DoPlayerTerrainUpdate(x, z);
    gPlayfieldLoading = false;
    const Image bare = RenderFrame([] { DrawObjects(); });

    ObjNode* outlaw = pose.make(x, z, 0, pose.anim, nullptr, pose.drawn);
    Animate(outlaw, pose);
    const Image frame = RenderFrame([] { DrawObjects(); });

    int changed = 0;
    for (int py = 0; py < frame.height; py++)
      for (int px = 0; px < frame.width; px++) {
        const Pixel p = frame.At(px, py), q = bare.At(px, py);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) changed++;
      }
    EXPECT_GT(changed, frame.width * frame.height / 50) << "the outlaw hardly shows";
    if (const char* dir = std::getenv("VARKO_ENEMIES_REVIEW_DIR"))
      frame.SavePNG(std::filesystem::path(dir) /
                    ("enemies-" + std::string(pose.outlaw) + "-" + pose.name + ".png"));

    // Close to his (first) gun, wherever it is.
    const OGLPoint3D gun = outlaw->ChainNext->Coord;
    const OGLPoint3D near = {gun.x + 35, gun.y + 15, gun.z - 55};
    OGL_UpdateCameraFromTo(&near, &gun);
    const Image closeUp = RenderFrame([] { DrawObjects(); });
    if (const char* dir = std::getenv("VARKO_ENEMIES_REVIEW_DIR"))
      closeUp.SavePNG(std::filesystem::path(dir) /
                      ("enemies-" + std::string(pose.outlaw) + "-" + pose.name + "-gun.png"));

    DeleteEnemy(outlaw);
    MoveObjects();
  }
}
