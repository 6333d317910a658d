// The outlaws made from the generated skeletons and global models: their held objects at their joints,
// the flag events their shots hang on, the Shootout's stops, pacing and deaths, and the bullets they
// fire. Loading the models needs a GL context, hence a window test.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "Enemies/Enemies.h"
#include "Files/Files.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/ModelIndices.h"
#include "System/Progress.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "window/GLTestSupport.h"

using namespace gl_test;
namespace fs = std::filesystem;

namespace {

// The fixed frame step, written into gFrameDuration and added to gTimeSinceEnemyShot once per
// frame, so 60 frames make one simulated second and every time below counts whole frames.
constexpr float kFrame = 1.0f / 60;

// The distance from `p` to the line through `from` along `dir`.
float DistanceToLine(const OGLPoint3D& p, const OGLPoint3D& from, OGLVector3D dir) {
  // `dir` is a copy, so normalising it leaves the caller's vector alone and makes `s` the signed
  // length of the projection of `v` on the line. For example, p = (0,5,10), from = origin and dir
  // = (0,0,2) give s = 10, foot (0,0,10) and distance 5.
  OGLVector3D_Normalize(&dir, &dir);
  const OGLVector3D v = {p.x - from.x, p.y - from.y, p.z - from.z};
  const float s = v.x * dir.x + v.y * dir.y + v.z * dir.z;
  const OGLPoint3D foot = {from.x + s * dir.x, from.y + s * dir.y, from.z + s * dir.z};
  return Distance(p, foot);
}

// Counts from 0 along the owner's ChainNext links: 0 is the first object chained after the owner.
// It gives nullptr once the chain runs out, so a short chain fails the caller's null check instead
// of crashing.
ObjNode* Held(ObjNode* owner, int n) {
  ObjNode* obj = owner->ChainNext;
  for (int i = 0; i < n && obj; i++) obj = obj->ChainNext;
  return obj;
}

// An enemy bullet is recognised only by its move function, so bullets made by other code paths
// show up as long as they move with MoveEnemyBullet.
std::vector<ObjNode*> Bullets() {
  std::vector<ObjNode*> bullets;
  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
    if (obj->MoveFunc == MoveEnemyBullet) bullets.push_back(obj);
  return bullets;
}

// A bullet's muzzle point: it has flown (3 - Health) seconds.
OGLPoint3D BulletStart(const ObjNode* bullet) {
  // Rewinds the bullet along Delta for the seconds it has flown, reading Health as the seconds
  // left of a three-second life. For example, Health 2.5, Delta.z 2500 and Coord.z 1250 give t =
  // 0.5 and a start z of 0.
  const float t = 3 - bullet->Health;
  return {bullet->Coord.x - bullet->Delta.x * t, bullet->Coord.y - bullet->Delta.y * t,
          bullet->Coord.z - bullet->Delta.z * t};
}

// What a ShotFunc was called with.
struct ShotRecord {
  // Counts every call; the other fields keep only the last call's arguments.
  int calls = 0;
  ObjNode* bullet = nullptr;
  ObjNode* target = nullptr;
  // Zeroed when the call passes no hit point.
  OGLPoint3D hit{};
};
// A global because a ShotFunc is a plain function pointer with nowhere to keep state. SetUp and
// each bullet case reset it.
ShotRecord gShots;
void RecordShot(ObjNode* bullet, ObjNode* target, const OGLPoint3D* hit) {
  gShots.calls++;
  gShots.bullet = bullet;
  gShots.target = target;
  gShots.hit = hit ? *hit : OGLPoint3D{};
}

class Outlaws : public ::testing::Test {
 protected:
  // Gives the GL context that loading the models needs.
  TestWindow window{64, 64};
  NoTerrainItems noItems;
  OGLPoint3D centre{};
  // Sixteen entries made once and never resized, so the addresses that objects keep in TerrainItem
  // stay valid. Each AddItem call takes the next entry.
  std::vector<TerrainItemEntryType> items = std::vector<TerrainItemEntryType>(16);

  void SetUp() override {
    // A missing data directory is the expected cause of failure, hence the message.
    ASSERT_TRUE(StartScreenServices(false)) << "VARKO_DATA_DIR is not set";
    // The hero's skeleton and the three outlaws' skeletons, so any test can make any of them.
    for (int type : {SKELETON_TYPE_VARKO, SKELETON_TYPE_BANDITO, SKELETON_TYPE_RYGAR, SKELETON_TYPE_SHORTY})
      LoadASkeleton(type);
    const FSSpec global = HostPathToFSSpec(DataDir() / "models" / "global.km3d");
    ImportKM3D(&global, MODEL_GROUP_GLOBAL);
    // The scale is set before the playfield loads.
    SetTerrainScale(125);
    const FSSpec spec = HostPathToFSSpec(DataDir() / "terrain" / "town_duel.ter");
    LoadPlayfield(&spec);
    gPlayfieldLoading = false;
    // The centre is the player's start point dropped onto the ground. Items and the hero are
    // placed by offsets from it.
    centre = {gPlayerStartCoord.x, 0, gPlayerStartCoord.z};
    centre.y = GetTerrainY(centre.x, centre.z);
    // Puts the hero's point 800 units down +z from the centre and 60 above the ground.
    gPlayerCoord = {centre.x, centre.y + 60, centre.z + 800};

    gFrameDuration = kFrame;
    ResetEnemyCounts();
    gPlayerObj = nullptr;
    gShieldPower = 0;
    gBulletsLeft = 72;
    gScore = 0;
    gStageNum = 1;
    gCurrentStop = 0;
    gStopCleared = false;
    gShootoutState = SHOOTOUT_STATE_AT_STOP;
    // Starting at 2 treats the last enemy shot as long past, so a shot may leave in the first
    // frames; the pacing test expects its first shot within a second.
    gTimeSinceEnemyShot = 2;
    // No stop starts with enemies counted; the test that needs a count sets it itself.
    for (uint8_t& left : gEnemiesLeftAtStop) left = 0;
    gShots = {};
  }
  void TearDown() override {
    // Objects are deleted first, then the terrain, skeleton types and models they were built from.
    DeleteAllObjects();
    gPlayerObj = nullptr;
    gShootoutState = SHOOTOUT_STATE_NONE;
    DisposeTerrain();
    FreeAllSkeletonTypes(-1);
    DisposeAllKM3DContainers();
  }

  // A terrain item of `type` with its stop, variant and facing, made at (dx, dz) from the centre.
  ObjNode* AddItem(int type, int stop, int variant, float dx, float dz) {
    // Assigning `{}` clears any parameters left in the entry.
    TerrainItemEntryType& item = items[size_t(nextItem++)];
    item = {};
    item.type = uint16_t(type);
    item.parm[0] = uint8_t(stop);
    item.parm[1] = uint8_t(variant);
    // Type 8 makes a Bandito and every other type a Shorty. The tests use 8 and 35.
    const bool made = type == 8 ? AddBandito(&item, centre.x + dx, centre.z + dz)
                                : AddShorty(&item, centre.x + dx, centre.z + dz);
    EXPECT_TRUE(made);
    // gLastNewObject only shows whether anything was made. The body itself is found by its item
    // and the skeleton genre.
    return gLastNewObject ? FindBody(&item) : nullptr;
  }
  static ObjNode* FindBody(const TerrainItemEntryType* item) {
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
      if (obj->TerrainItem == item && obj->Genre == GENRE_SKELETON) return obj;
    return nullptr;
  }
  // A hero's body for the outlaws to aim at and the bullets to hit.
  ObjNode* MakeHeroBody(float dz) {
    gNewObjectDef.type = SKELETON_TYPE_VARKO;
    gNewObjectDef.animNum = VARKO_ANIM_STAND;
    // The ground height at the hero's own spot, not at the centre.
    gNewObjectDef.coord = {centre.x, GetTerrainY(centre.x, centre.z + dz), centre.z + dz};
    gNewObjectDef.flags = 0;
    // No move function, so the hero stands still while the outlaws move.
    gNewObjectDef.slot = 200;
    gNewObjectDef.moveFunc = nullptr;
    gNewObjectDef.rot = float(M_PI);
    gNewObjectDef.scale = 1.3f;
    ObjNode* hero = MakeSkeletonObject(&gNewObjectDef);
    // Raises the body so the bottom of its bounding box rests on the ground. The matrix is rebuilt
    // so that joint positions read afterwards follow the new coordinate.
    hero->Coord.y -= hero->LocalBBox.minY;
    RebuildObjectMatrix(hero);
    return hero;
  }
  // Frames as the Shootout runs them: objects move, then the time since the last enemy shot grows.
  void Frames(int n, const std::function<void(int)>& afterEach = nullptr) {
    for (int i = 0; i < n; i++) {
      // Moves first, then the timer, in the Shootout's order. `afterEach` sees a 0-based frame
      // index after both.
      MoveObjects();
      gTimeSinceEnemyShot += kFrame;
      if (afterEach) afterEach(i);
    }
  }

 private:
  int nextItem = 0;
};

}  // namespace

TEST_F(Outlaws, HeldObjectsSitAtTheirJointsInTheHolsterAndInTheHand) {
  using Maker = ObjNode* (*)(float, float, float, int, ObjMoveFunc, bool);
  struct HeldCase {
    const char* what;
    int model;
    int joint;     // the joint it must sit on
    float maxGap;  // from the body's nearest vertex, world units
  };
  struct Case {
    const char* outlaw;
    Maker make;
    int kind;
    bool drawn;
    std::vector<HeldCase> held;
  };
  const Case cases[] = {
      {"bandito",
       MakeBandito,
       ENEMY_KIND_BANDITO,
       false,
       {{"gun in the holster", GLOBAL_ObjType_BanditoGun, BANDITO_JOINT_RHOLSTER, 8},
        {"hat on his back", GLOBAL_ObjType_BanditoHat, BANDITO_JOINT_CHEST, 14}}},
      {"bandito",
       MakeBandito,
       ENEMY_KIND_BANDITO,
       true,
       {{"gun in the hand", GLOBAL_ObjType_BanditoGun, BANDITO_JOINT_GUNHAND, 8},
        {"hat on his back", GLOBAL_ObjType_BanditoHat, BANDITO_JOINT_CHEST, 14}}},
      {"rygar",
       MakeRygar,
       ENEMY_KIND_RYGAR,
       false,
       {{"first gun in the right holster", GLOBAL_ObjType_RygarGun, RYGAR_JOINT_RHOLSTER, 8},
        {"second gun in the left holster", GLOBAL_ObjType_RygarGun, RYGAR_JOINT_LHOLSTER, 8},
        {"hat on the head", GLOBAL_ObjType_RygarHat, RYGAR_JOINT_HEAD, 8}}},
      {"rygar",
       MakeRygar,
       ENEMY_KIND_RYGAR,
       true,
       {{"first gun in the right hand", GLOBAL_ObjType_RygarGun, RYGAR_JOINT_GUNHAND1, 8},
        {"second gun in the left hand", GLOBAL_ObjType_RygarGun, RYGAR_JOINT_GUNHAND2, 8},
        {"hat on the head", GLOBAL_ObjType_RygarHat, RYGAR_JOINT_HEAD, 8}}},
      {"shorty",
       MakeShorty,
       ENEMY_KIND_SHORTY,
       false,
       {{"gun in the holster", GLOBAL_ObjType_ShortyGun, SHORTY_JOINT_RHOLSTER, 8},
        {"hat on the head", GLOBAL_ObjType_ShortyHat, SHORTY_JOINT_HEAD, 8}}},
      {"shorty",
       MakeShorty,
       ENEMY_KIND_SHORTY,
       true,
       {{"gun in the hand", GLOBAL_ObjType_ShortyGun, SHORTY_JOINT_GUNHAND, 8},
        {"hat on the head", GLOBAL_ObjType_ShortyHat, SHORTY_JOINT_HEAD, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outlaw) + (c.drawn ? ", drawn" : ", holstered"));
    // Each outlaw is made at the centre without a move function, so nothing changes its pose
    // between the calls below.
    ObjNode* outlaw = c.make(centre.x, centre.z, 0.3f, 0, nullptr, false);
    // Drawing comes before UpdateEnemyHeldItems, so the held objects are placed for the drawn
    // pose.
    if (c.drawn) DrawOutlawGuns(outlaw);
    UpdateEnemyHeldItems(outlaw);

    EXPECT_EQ(outlaw->Kind, c.kind);
    EXPECT_NEAR(outlaw->Coord.y + outlaw->LocalBBox.minY, GetTerrainY(centre.x, centre.z), 0.5f)
        << "feet on the ground";
    EXPECT_NE(outlaw->Shadow, nullptr);
    EXPECT_EQ(gNumEnemiesOfKind[c.kind], 1);

    for (size_t i = 0; i < c.held.size(); i++) {
      const HeldCase& h = c.held[i];
      SCOPED_TRACE(h.what);
      // The chain order is the order of the case's held list: the gun or guns first, then the hat.
      ObjNode* obj = Held(outlaw, int(i));
      ASSERT_NE(obj, nullptr);
      EXPECT_EQ(obj->Type, h.model);
      // On its joint: nearer to that joint than to any other.
      OGLPoint3D jointAt;
      FindCoordOfJoint(outlaw, h.joint, &jointAt);
      const float toJoint = Distance(obj->Coord, jointAt);
      for (int j = 0; j < outlaw->Skeleton->Definition->NumBones; j++) {
        OGLPoint3D other;
        FindCoordOfJoint(outlaw, j, &other);
        if (j != h.joint) {
          // A 12-unit slack lets a neighbouring joint, such as a wrist beside the hand, be about
          // as near as the intended joint.
          EXPECT_LE(toJoint, Distance(obj->Coord, other) + 12) << "joint " << j;
        }
      }
      const float gap = DistanceToBody(outlaw, obj->Coord);
      EXPECT_LT(gap, h.maxGap) << "it floats away from the body";
    }
    if (c.drawn) {
      // Far-off starting values make a lookup that writes nothing fail the distance check.
      OGLPoint3D hand{1e9f, 0, 0}, head{1e9f, 0, 0};
      FindEnemyGunHandCoord(outlaw, &hand);
      FindEnemyHeadCoord(outlaw, &head);
      EXPECT_LT(Distance(Held(outlaw, 0)->Coord, hand), 40) << "the gun-hand joint carries the gun";
      EXPECT_GT(head.y, hand.y) << "the head above the gun hand";
    }
    DeleteEnemy(outlaw);
    MoveObjects();
  }
}

TEST_F(Outlaws, EveryShotAndDrawHangsOnItsFlagEvent) {
  struct Case {
    const char* what;
    int type, anim;
    std::vector<int> flags;
  };
  const Case cases[] = {
      {"bandito shoots", SKELETON_TYPE_BANDITO, BANDITO_ANIM_SHOOT, {0}},
      {"bandito draws", SKELETON_TYPE_BANDITO, BANDITO_ANIM_DRAW, {0, 1}},
      {"rygar draws", SKELETON_TYPE_RYGAR, RYGAR_ANIM_DRAW, {0, 1}},
      {"shorty draws", SKELETON_TYPE_SHORTY, SHORTY_ANIM_DRAW, {0, 1}},
      {"shorty shoots, variant 0", SKELETON_TYPE_SHORTY, SHORTY_ANIM_SHOOT0, {0}},
      {"shorty shoots, variant 1", SKELETON_TYPE_SHORTY, SHORTY_ANIM_SHOOT1, {0}},
      {"shorty shoots, variant 2", SKELETON_TYPE_SHORTY, SHORTY_ANIM_SHOOT2, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SkeletonInfoType* def = gSkeletonDefs[c.type];
    ASSERT_LT(c.anim, def->NumAnims);
    for (int flag : c.flags) {
      bool found = false;
      for (int i = 0; i < def->NumAnimEvents[c.anim]; i++) {
        const AnimEventType& e = def->AnimEventsList[c.anim][i];
        found |= e.type == ANIMEVENT_TYPE_SETFLAG && e.value == flag && e.time >= 0;
      }
      EXPECT_TRUE(found) << "flag " << flag;
    }
  }
}

TEST_F(Outlaws, AnOutlawStaysHiddenUntilTheHeroReachesItsStop) {
  struct Case {
    const char* what;
    int type, stop;
    bool hiddenAtStop0;
    int laterStop;  // the hero walks on to this stop
    bool hiddenThen;
  };
  // Each row reads: the stop number in the item, whether it is hidden at stop 0, the stop the hero
  // moves to, and whether it is hidden there. A stop past MAX_STOPS is never shown.
  const Case cases[] = {
      {"bandito of the first stop", 8, 0, false, 1, true},
      {"shorty of a later stop", 35, 2, true, 2, false},
      {"bandito of a later stop", 8, 3, true, 2, true},
      {"shorty of a stop past the last", 35, MAX_STOPS + 5, true, MAX_STOPS + 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gCurrentStop = 0;
    ObjNode* outlaw = AddItem(c.type, c.stop, 0, 0, 0);
    ASSERT_NE(outlaw, nullptr);
    auto everythingHidden = [&](bool hidden) {
      EXPECT_EQ(bool(outlaw->Status & STATUS_HIDDEN), hidden);
      for (ObjNode* obj = outlaw->ChainNext; obj; obj = obj->ChainNext)
        EXPECT_EQ(bool(obj->Status & STATUS_HIDDEN), hidden) << "held object";
      EXPECT_EQ(bool(outlaw->Shadow->Status & STATUS_HIDDEN), hidden) << "shadow";
    };
    // Checked before any move, because the outlaw could be drawn in the very frame it was made.
    everythingHidden(c.hiddenAtStop0);  // as made: before its first move, when it could first be drawn
    Frames(5);
    everythingHidden(c.hiddenAtStop0);
    gCurrentStop = c.laterStop;
    Frames(5);
    everythingHidden(c.hiddenThen);
    // Shown or not, each outlaw is in its aim animation after ten frames.
    EXPECT_EQ(outlaw->Skeleton->AnimNum, c.type == 8 ? int(BANDITO_ANIM_AIM) : int(SHORTY_ANIM_AIM));
    DeleteEnemy(outlaw);
    MoveObjects();
  }
}

TEST_F(Outlaws, ThreeTimersRunningOutTogetherGiveOneShotASecond) {
  // Two Shorties of variants 0 and 1 and a Bandito of variant 0, 150 units apart.
  ObjNode* outlaws[] = {AddItem(8, 0, 0, -150, 0), AddItem(35, 0, 0, 0, 0), AddItem(35, 0, 1, 150, 0)};
  ObjNode* idle = AddItem(8, 0, 1, 300, 0);  // a Bandito of another pose never attacks
  // A timer of 0.01 runs out in the first 1/60-second frame, so all three are due at once.
  for (ObjNode* outlaw : outlaws) outlaw->Timer = 0.01f;
  idle->Timer = 0.01f;

  std::vector<float> shotTimes;
  std::set<ObjNode*> seen;  // the bullets alive at the previous frame
  // 4.5 seconds is 270 frames.
  Frames(int(4.5f / kFrame), [&](int frame) {
    const std::vector<ObjNode*> now = Bullets();
    for (ObjNode* bullet : now)
      if (!seen.count(bullet)) shotTimes.push_back(float(frame + 1) * kFrame);
    seen = std::set<ObjNode*>(now.begin(), now.end());
  });

  ASSERT_GE(shotTimes.size(), 3u) << "each outlaw fires in turn";
  EXPECT_LT(shotTimes[0], 1) << "the first shot leaves in the first second";
  for (size_t i = 1; i < shotTimes.size(); i++)
    EXPECT_GE(shotTimes[i] - shotTimes[i - 1], 1 - 0.5f * kFrame) << "shots " << i - 1 << " and " << i;
  EXPECT_EQ(idle->Skeleton->AnimNum, BANDITO_ANIM_AIM);
}

TEST_F(Outlaws, TheShotAimsAtTheHerosHeadOrAtHisShield) {
  // The hero stands 700 units down +z, in front of the outlaws.
  gPlayerObj = MakeHeroBody(700);
  struct Case {
    const char* what;
    float shield;
    OGLPoint3D onHead;  // the target in the head joint's space
  };
  // With a shield, the aim point is 15 units up in the head joint's space.
  const Case cases[] = {{"no shield: the head", 0, {0, 0, 0}}, {"shield up: above the head", 20, {0, 15, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gShieldPower = c.shield;
    gTimeSinceEnemyShot = 2;
    ObjNode* bandito = AddItem(8, 0, 0, 0, 0);
    bandito->Timer = 0.01f;
    ObjNode* bullet = nullptr;
    // At most 120 frames, two simulated seconds.
    for (int i = 0; i < 120 && !bullet; i++) {
      Frames(1);
      if (!Bullets().empty()) bullet = Bullets()[0];
    }
    ASSERT_NE(bullet, nullptr) << "no shot within two seconds";
    OGLPoint3D target;
    // Converts the head-space point to world space on the hero's current pose.
    FindCoordOnJoint(gPlayerObj, VARKO_JOINT_HEAD, &c.onHead, &target);
    const OGLPoint3D start = BulletStart(bullet);
    // The bullet's line, traced back from its start, must pass within 1.5 units of the target.
    EXPECT_LT(DistanceToLine(target, start, bullet->Delta), 1.5f);
    EXPECT_LT(Distance(start, Held(bandito, 0)->Coord), 30) << "it leaves from the gun in his hand";
    const float speed = OGLVector3D_Length(&bullet->Delta);
    // The bullet's speed is expected to lie between 2399 and 2601.
    EXPECT_GE(speed, 2399);
    EXPECT_LE(speed, 2601);
    EXPECT_EQ(bullet->Mode, 2);
    EXPECT_FLOAT_EQ(bullet->Damage, 0.5f);
    EXPECT_EQ(bandito->Flag[0], 0) << "the mover clears the event's flag";
    DeleteEnemy(bandito);
    DeleteObject(bullet);
    MoveObjects();
  }
}

TEST_F(Outlaws, OneHitKillsAndTheLastOfAStopClearsItOnce) {
  ObjNode* shorty = AddItem(35, 0, 0, 0, 0);
  ObjNode* bandito = AddItem(8, 0, 0, 200, 0);
  // Two enemies remain at stop 0, so only the second death should clear it.
  gEnemiesLeftAtStop[0] = 2;
  const OGLPoint3D hit = shorty->Coord;

  // No bullet is passed; only the target and the hit point are given.
  shorty->ShotFunc(nullptr, shorty, &hit);
  EXPECT_TRUE(shorty->Flag[4]);
  EXPECT_EQ(shorty->Skeleton->AnimNum, SHORTY_ANIM_DEATH);
  EXPECT_FALSE(gStopCleared);
  bandito->ShotFunc(nullptr, bandito, &hit);
  EXPECT_EQ(bandito->Skeleton->AnimNum, BANDITO_ANIM_DEATH);
  EXPECT_TRUE(gStopCleared);
  // The score after both kills is 100, and the extra hit below must leave it there.
  EXPECT_EQ(gScore, 100);

  gStopCleared = false;
  bandito->ShotFunc(nullptr, bandito, &hit);  // a second bullet into the falling body
  EXPECT_FALSE(gStopCleared);
  EXPECT_EQ(gScore, 100);
  // The count stops at zero even though three hits came in.
  EXPECT_EQ(gEnemiesLeftAtStop[0], 0);

  // The hero walks on: the bodies stay while in view and go once out of it.
  gCurrentStop = 1;
  // The first stop's bodies are not hidden when the hero walks on, unlike the living outlaw of the
  // first stop in the earlier test.
  Frames(3);
  EXPECT_NE(shorty->CType, INVALID_NODE_FLAG);
  EXPECT_FALSE(shorty->Status & STATUS_HIDDEN);
  // Marks the Shorty as out of view.
  shorty->Status |= STATUS_CULLED;
  Frames(1);
  // Only the culled Shorty is removed; the Bandito, still in view, stays counted.
  EXPECT_EQ(gNumEnemies, 1);
  EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_SHORTY], 0);
}

TEST_F(Outlaws, BulletsStopAtWhatStopsThemRicochetOrRunOut) {
  ObjNode* crate = nullptr;
  ObjNode* hero = nullptr;
  auto makeCrate = [&](ObjShotFunc shotFunc) {
    gNewObjectDef.group = MODEL_GROUP_GLOBAL;
    gNewObjectDef.type = GLOBAL_ObjType_UnbreakableCrate;
    gNewObjectDef.coord = {centre.x, centre.y + 40, centre.z + 400};
    gNewObjectDef.flags = 0;
    gNewObjectDef.slot = 100;
    gNewObjectDef.moveFunc = nullptr;
    gNewObjectDef.rot = 0;
    gNewObjectDef.scale = 1;
    crate = MakeNewDisplayGroupObject(&gNewObjectDef);
    // Marks the crate as something that stops enemy shots, so bullets test against it.
    crate->CType = CTYPE_STOPS_ENEMY_SHOTS;
    crate->ShotFunc = shotFunc;
  };
  struct Case {
    const char* what;
    std::function<void()> setUp;
    OGLPoint3D from;  // from the centre
    OGLVector3D direction;
    float goneBy, aliveUntil;  // seconds
    int shotCalls;
  };
  // goneBy and aliveUntil bound the seconds until the bullet's node becomes invalid. For a bullet
  // into the sky that is its three-second life, give or take 1.5 frames.
  const Case cases[] = {
      {"into the ground: a ricochet", nullptr, {0, 100, 0}, {0, -1, 0.2f}, 0.1f, 0, 0},
      {"into the sky: gone after three seconds",
       nullptr,
       {0, 100, 0},
       {0, 1, 0},
       3 + 1.5f * kFrame,
       3 - 1.5f * kFrame,
       0},
      {"into a crate with a shot routine", [&] { makeCrate(RecordShot); }, {0, 40, 0}, {0, 0, 1}, 0.3f, 0, 1},
      {"into a crate without one: a puff", [&] { makeCrate(nullptr); }, {0, 40, 0}, {0, 0, 1}, 0.3f, 0, 0},
      {"into a hidden crate: flies through",
       [&] { makeCrate(RecordShot), crate->Status |= STATUS_HIDDEN; },
       {0, 40, 0},
       {0, 0, 1},
       3.1f,
       1,
       0},
      {"into the hero: his shot routine",
       [&] {
         // The hero stands 400 units down +z, where the crates stand.
         hero = MakeHeroBody(400);
         // The hero stops shots only because of the CTYPE_STOPS_ENEMY_SHOTS bit set here.
         hero->CType = CTYPE_PLAYER | CTYPE_STOPS_ENEMY_SHOTS;
         hero->ShotFunc = RecordShot;
       },
       {0, 60, 0},
       {0, 0, 1},
       0.3f,
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gShots = {};
    crate = hero = nullptr;
    if (c.setUp) c.setUp();
    OGLVector3D dir;
    OGLVector3D_Normalize(&c.direction, &dir);
    // Fired from the centre plus `from`, along the normalised direction.
    ObjNode* bullet = FireEnemyBullet({centre.x + c.from.x, centre.y + c.from.y, centre.z + c.from.z}, dir);
    float t = 0;
    // Stops once the node is invalid or after four seconds. The check inside shows that the shot
    // routine has not run before the bullet's final frame.
    while (bullet->CType != INVALID_NODE_FLAG && t < 4) {
      EXPECT_EQ(gShots.calls, 0);
      Frames(1);
      t += kFrame;
    }
    EXPECT_LE(t, c.goneBy);
    EXPECT_GE(t, c.aliveUntil);
    EXPECT_EQ(gShots.calls, c.shotCalls);
    if (c.shotCalls) {
      EXPECT_EQ(gShots.bullet, bullet);
      EXPECT_EQ(gShots.target, crate ? crate : hero);
      // The crate's point is 400 units down +z from the centre, so a hit between 300 and 400 lies
      // on its near side.
      EXPECT_LT(gShots.hit.z, centre.z + 400) << "hit on the near side";
      EXPECT_GT(gShots.hit.z, centre.z + 300);
    }
    if (crate) DeleteObject(crate);
    if (hero) DeleteObject(hero);
    MoveObjects();
  }
}
