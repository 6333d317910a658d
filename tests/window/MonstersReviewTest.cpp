// Each swamp monster in the poses the game shows it in, on the swamp Shootout's ground: idle, attack
// (at the moment the throw or the swipe happens), hit and death.
//
// With VARKO_MONSTERS_REVIEW_DIR set the frames are kept there as monsters-<monster>-<pose>.png (the
// MonstersReview target does this); without it each frame only has to show the monster over the bare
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
#include "Enemies/Monsters.h"
#include "Game/GameFlow.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

namespace {

// One 60 Hz step. It is also set as gFrameDuration, so each loop in Animate advances the animation
// by exactly this much.
constexpr float kFrame = 1.0f / 60;

// Tells Animate when to stop: after a set time, once the animation raises Flag[0] or Flag[1], or
// once the animation has stopped.
enum class At { Seconds, FlagEvent, End };

struct Pose {
  const char* monster;
  const char* name;
  int skeletonType;
  float scale;
  int anim;
  At at;
  float seconds;  // with At::Seconds
  float height;   // of the monster, for the camera
  bool ghostly;   // drawn as the ghost is: half transparent and glowing
};

// Thirteen poses over three monsters. The ghost poses alone are drawn ghostly.
const Pose kPoses[] = {
    {"frogman", "idle", SKELETON_TYPE_FROGMAN, 1.2f, FROGMAN_ANIM_IDLE, At::Seconds, 0.5f, 150, false},
    {"frogman", "throw", SKELETON_TYPE_FROGMAN, 1.2f, FROGMAN_ANIM_THROW, At::FlagEvent, 0, 150, false},
    {"frogman", "hit", SKELETON_TYPE_FROGMAN, 1.2f, FROGMAN_ANIM_HIT, At::Seconds, 0.2f, 150, false},
    {"frogman", "death", SKELETON_TYPE_FROGMAN, 1.2f, FROGMAN_ANIM_DEATH, At::End, 0, 150, false},
    {"alien", "hover", SKELETON_TYPE_TREMORALIEN, 1.1f, TREMORALIEN_ANIM_HOVER, At::Seconds, 0.5f, 200,
     false},
    {"alien", "throw", SKELETON_TYPE_TREMORALIEN, 1.1f, TREMORALIEN_ANIM_THROW, At::FlagEvent, 0, 200, false},
    {"alien", "hit", SKELETON_TYPE_TREMORALIEN, 1.1f, TREMORALIEN_ANIM_HIT, At::Seconds, 0.2f, 200, false},
    {"alien", "fall", SKELETON_TYPE_TREMORALIEN, 1.1f, TREMORALIEN_ANIM_FALL, At::End, 0, 200, false},
    {"alien", "dead", SKELETON_TYPE_TREMORALIEN, 1.1f, TREMORALIEN_ANIM_DEAD, At::Seconds, 0.5f, 200, false},
    {"ghost", "rise", SKELETON_TYPE_TREMORGHOST, 1.1f, TREMORGHOST_ANIM_RISE, At::Seconds, 0.5f, 220, true},
    {"ghost", "float", SKELETON_TYPE_TREMORGHOST, 1.1f, TREMORGHOST_ANIM_FLOAT, At::Seconds, 0.5f, 220, true},
    {"ghost", "attack", SKELETON_TYPE_TREMORGHOST, 1.1f, TREMORGHOST_ANIM_ATTACK, At::FlagEvent, 0, 220,
     true},
    {"ghost", "hit", SKELETON_TYPE_TREMORGHOST, 1.1f, TREMORGHOST_ANIM_HIT, At::Seconds, 0.2f, 220, true},
};

// A fogless view with near and far planes at 5 and 8000, an ambient light and two normalized fill
// lights.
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

// At most 600 frames, which is 10 s, are run, so a flag that is never raised or an animation that
// never stops still ends. For At::Seconds the time check comes before the update: 0.5 s gives 30
// updates.
void Animate(ObjNode* monster, const Pose& pose) {
  SetSkeletonAnim(monster->Skeleton, pose.anim);
  gFrameDuration = kFrame;
  for (int frame = 0; frame < 600; frame++) {
    if (pose.at == At::Seconds && float(frame) * kFrame >= pose.seconds) break;
    if (pose.at == At::End && monster->Skeleton->AnimStopped) break;
    UpdateSkeletonAnimation(monster);
    // Checked after the update, so the frame that raised the flag is the one drawn.
    if (pose.at == At::FlagEvent && (monster->Flag[0] || monster->Flag[1])) break;
  }
}

// The alien's weapon where the game holds it, at its hand joint.
void PlaceAlienWeapon(ObjNode* alien) {
  // The weapon chained by GiveTremorAlienWeapon. With no chained object there is nothing to place.
  ObjNode* weapon = alien->ChainNext;
  if (!weapon) return;
  OGLMatrix4x4 joint;
  // The hand joint's world matrix becomes the weapon's hold matrix, which is then copied so the
  // weapon draws there.
  FindJointFullMatrix(alien, TREMORALIEN_JOINT_WEAPONHAND, &joint);
  CalcHoldMatrix(weapon, &joint, &weapon->WorldMatrix);
  CopyMatrixToMetaObject(weapon);
}

class MonstersReview : public ::testing::Test {
 protected:
  TestWindow window{480, 480};
  TestView view{SetUpView};
  NoTerrainItems noItems;  // the map makes none of its own items

  // Anisotropy is turned off and stage 7 picks the Shootout art to load. The terrain draw object
  // is made after the art is loaded.
  void SetUp() override {
    ASSERT_TRUE(StartScreenServices(false)) << "VARKO_DATA_DIR is not set";
    gAnisotropyOn = false;
    gMaxAnisotropy = 1;
    InitTerrainManager();
    gStageNum = 7;
    LoadShootoutArt();
    gSuperTileActiveRange = 4;
    MakeTerrainDrawObject();
  }
  // Objects, terrain, skeletons, sprites, KM3D containers and the resource chain are released,
  // roughly the reverse of setup.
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

TEST_F(MonstersReview, EveryMonsterInEveryPose) {
  // The monster stands 300 units past the player's start on z.
  const float x = gPlayerStartCoord.x, z = gPlayerStartCoord.z + 300;
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(std::string(pose.monster) + " " + pose.name);
    const float ground = GetTerrainY(x, z);
    // The camera stands 1.3 monster heights back, offset sideways by 0.45 of that, at 0.8 of the
    // height, and aims at mid-height. For the frogman at 150 this gives 195 back, 87.75 aside, 120
    // up, aiming at 75.
    const float back = pose.height * 1.3f;
    const OGLPoint3D from = {x + 0.45f * back, ground + pose.height * 0.8f, z - back};
    const OGLPoint3D to = {x, ground + pose.height * 0.5f, z};
    OGL_UpdateCameraFromTo(&from, &to);
    DoPlayerTerrainUpdate(x, z);
    gPlayfieldLoading = false;
    // Rendered before the monster exists, as the baseline for the pixel comparison.
    const Image bare = RenderFrame([] { DrawObjects(); });

    uint32_t status = gFadeStatusBits;
    // Ghosts skip depth writes, glow, draw both faces and are given half alpha below.
    if (pose.ghostly) status |= STATUS_NO_ZWRITE | STATUS_GLOW | STATUS_DOUBLE_SIDED;
    ObjNode* monster = MakeEnemySkeleton(pose.skeletonType, pose.anim, x, z, pose.scale, 0, nullptr, status);
    if (pose.ghostly) monster->Color.a = 0.5f;
    if (pose.skeletonType == SKELETON_TYPE_TREMORALIEN) {
      monster->Coord.y += 60;  // hovering on its jet
      // The matrix is rebuilt because Coord was changed by hand.
      RebuildObjectMatrix(monster);
      GiveTremorAlienWeapon(monster);
    }
    Animate(monster, pose);
    PlaceAlienWeapon(monster);
    const Image frame = RenderFrame([] { DrawObjects(); });

    int changed = 0;
    for (int py = 0; py < frame.height; py++)
      for (int px = 0; px < frame.width; px++) {
        const Pixel p = frame.At(px, py), q = bare.At(px, py);
        // A pixel counts as changed when its summed channel difference exceeds 30. At 480x480 the
        // monster needs more than 3840 such pixels.
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) changed++;
      }
    EXPECT_GT(changed, frame.width * frame.height / 60) << "the monster hardly shows";
    if (const char* dir = std::getenv("VARKO_MONSTERS_REVIEW_DIR"))
      frame.SavePNG(std::filesystem::path(dir) /
                    ("monsters-" + std::string(pose.monster) + "-" + pose.name + ".png"));

    DeleteObject(monster);
    MoveObjects();
  }
}
