// The hero made from the generated skeleton and global models: his held objects at their joints and on
// his body, the modes' starts, the shield's damage and shells, his death, and the duel's ground step.
// Loading the models needs a GL context, hence a window test.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Files/Files.h"
#include "Game/GameFlow.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"
#include "System/SpriteNames.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"
#include "window/GLTestSupport.h"

using namespace gl_test;
namespace fs = std::filesystem;

namespace {

// Each test gets a 64 x 64 window, Varko's skeleton and the global models. TearDown deletes every
// object and clears the player pointer, both water hooks, the terrain, the skeleton types and the
// model containers, so no test sees another's leftovers.
class Player : public ::testing::Test {
 protected:
  TestWindow window{64, 64};
  NoTerrainItems noItems;

  void SetUp() override {
    ASSERT_TRUE(StartScreenServices(false)) << "VARKO_DATA_DIR is not set";
    LoadASkeleton(SKELETON_TYPE_VARKO);
    const FSSpec global = HostPathToFSSpec(DataDir() / "models" / "global.km3d");
    ImportKM3D(&global, MODEL_GROUP_GLOBAL);
    // Several tests set gFrameDuration to 0.25 or 0.5; this puts it back to one 60 Hz frame before
    // each test.
    gFrameDuration = 1.0f / 60;
  }
  void TearDown() override {
    DeleteAllObjects();
    gPlayerObj = nullptr;
    // The duel ground test installs lambdas here; clearing them keeps later tests from calling
    // those hooks.
    gObjectHooks.isObjectInWater = nullptr;
    gObjectHooks.getWaterY = nullptr;
    DisposeTerrain();
    FreeAllSkeletonTypes(-1);
    DisposeAllKM3DContainers();
  }

  // The town duel's playfield, with the hero's start as the modes find it.
  void LoadTown() {
    SetTerrainScale(125);
    const FSSpec spec = HostPathToFSSpec(DataDir() / "terrain" / "town_duel.ter");
    LoadPlayfield(&spec);
    gPlayfieldLoading = false;
  }

  // Walks the hero's ChainNext list past the hero itself: n = 0 is the left gun, 1 the right gun
  // and 2 the hat, as the cases below show. It returns null when the chain is shorter than n + 1.
  static ObjNode* Held(ObjNode* hero, int n) {
    ObjNode* obj = hero->ChainNext;
    for (int i = 0; i < n && obj; i++) obj = obj->ChainNext;
    return obj;
  }
};

}  // namespace

TEST_F(Player, HeldObjectsSitAtTheirJointsAndOnHisBody) {
  ObjNode* hero = MakePlayer({0, 0, 0}, 0);
  ASSERT_EQ(gPlayerObj, hero);
  EXPECT_NEAR(hero->Coord.y + gPlayerBottomOff, GetTerrainY(0, 0), 0.01f) << "feet on the ground";
  EXPECT_EQ(hero->CType, 0x10001u);
  EXPECT_FLOAT_EQ(hero->BoxOffsets.bottom, gPlayerBottomOff);
  EXPECT_FLOAT_EQ(hero->BoxOffsets.left, -18);
  ASSERT_NE(hero->Shadow, nullptr);

  struct Case {
    const char* what;
    int model;
    uint8_t side;
    int joint;
    float maxGap;  // to the nearest point of his body, world units
  };
  const Case holstered[] = {
      {"left gun in its holster", GLOBAL_ObjType_PlayerGun, 0, VARKO_JOINT_LHOLSTER, 6},
      {"right gun in its holster", GLOBAL_ObjType_PlayerGun, 1, VARKO_JOINT_RHOLSTER, 6},
      {"hat on the head", GLOBAL_ObjType_PlayerHat, 0, VARKO_JOINT_HEAD, 6},
  };
  const Case inHands[] = {
      {"left gun in the hand", GLOBAL_ObjType_PlayerGun, 0, VARKO_JOINT_LHAND, 6},
      {"right gun in the hand", GLOBAL_ObjType_PlayerGun, 1, VARKO_JOINT_RHAND, 6},
  };

  // Checks that the object is the expected passive model on the expected side. Its Coord must
  // match its HoldOffset carried through the given joint within 0.01, and it must lie within
  // maxGap of the nearest point of his body.
  auto check = [&](const Case& c, ObjNode* obj) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->Type, c.model);
    EXPECT_EQ(obj->SideFlag, c.side);
    EXPECT_EQ(obj->Slot, SLOT_PASSIVE);
    OGLPoint3D expected;
    FindCoordOnJoint(hero, c.joint, &obj->HoldOffset, &expected);
    EXPECT_LT(Distance(obj->Coord, expected), 0.01f);
    EXPECT_LT(DistanceToBody(hero, obj->Coord), c.maxGap);
  };

  // Standing, and again in the middle of a stride.
  for (int frame = 0; frame < 2; frame++) {
    UpdatePlayerGunsAndHat(hero);
    for (int i = 0; i < 3; i++) check(holstered[i], Held(hero, i));
    SetSkeletonAnim(hero->Skeleton, VARKO_ANIM_WALK);
    gFrameDuration = 0.25f;
    UpdateSkeletonAnimation(hero);
  }
  OGLPoint3D head;
  FindCoordOfJoint(hero, VARKO_JOINT_HEAD, &head);
  EXPECT_GT(Held(hero, 2)->Coord.y, head.y + 15) << "the hat sits above the head joint";

  // After the guns are drawn, the same update moves them to the hand joints with HandFlag 1, while
  // the hat keeps HandFlag 0 on the head.
  DrawPlayerGuns(hero);
  UpdatePlayerGunsAndHat(hero);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(Held(hero, i)->HandFlag, 1);
    check(inHands[i], Held(hero, i));
  }
  EXPECT_EQ(Held(hero, 2)->HandFlag, 0);
}

TEST_F(Player, EveryStartResetsTheCountersAndSetsTheModesStart) {
  LoadTown();
  struct Case {
    const char* what;
    void (*init)();
    ObjMoveFunc move;
    float maxSpeed;
  };
  const Case cases[] = {
      {"duel", InitPlayerForDuel, PlayerDuelMove, 700},
      {"shootout", InitPlayerForShootout, PlayerShootoutMove, 700},
      {"stampede", InitPlayerForStampede, PlayerStampedeMove, 850},
      {"target practice", ResetPlayerCounters, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gBulletsLeft = 3;
    gShieldPower = 1;
    gShieldFlash = 0.5f;
    // Any non-null value serves here, because the test only checks that each start sets both shell
    // pointers back to null.
    gShieldObjs[0] = gShieldObjs[1] = reinterpret_cast<ObjNode*>(&gBulletsLeft);
    gStageFailed = true;
    gPlayerObj = nullptr;
    c.init();
    // Every case expects the same reset: 72 bullets, shield power 20, no flash, no shells and the
    // stage not failed.
    EXPECT_EQ(gBulletsLeft, 72);
    EXPECT_EQ(gShieldPower, 20);
    EXPECT_EQ(gShieldFlash, 0);
    EXPECT_EQ(gShieldObjs[0], nullptr);
    EXPECT_EQ(gShieldObjs[1], nullptr);
    EXPECT_FALSE(gStageFailed);
    // Target practice is the only case with no move function. It is used to check that no hero was
    // made.
    if (!c.move) {
      EXPECT_EQ(gPlayerObj, nullptr) << "no hero in target practice";
      continue;
    }
    ObjNode* hero = gPlayerObj;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->MoveFunc, c.move);
    EXPECT_EQ(gPlayerMaxSpeed, c.maxSpeed);
    EXPECT_EQ(gPlayerBaseMaxSpeed, c.maxSpeed);
    EXPECT_FLOAT_EQ(hero->Coord.x, gPlayerStartCoord.x);
    EXPECT_FLOAT_EQ(hero->Coord.z, gPlayerStartCoord.z);
    EXPECT_FLOAT_EQ(hero->Rot.y, gPlayerStartRot);
    EXPECT_NEAR(hero->Coord.y + gPlayerBottomOff, GetTerrainY(hero->Coord.x, hero->Coord.z), 0.01f);
    // Objects are deleted between cases so each start builds its own hero.
    DeleteAllObjects();
  }
}

TEST_F(Player, ModeStartsDifferInAnimationAndLooks) {
  LoadTown();
  InitPlayerForDuel();
  EXPECT_EQ(gPlayerObj->Skeleton->AnimNum, VARKO_ANIM_WALK);
  EXPECT_FLOAT_EQ(gPlayerObj->Skeleton->AnimSpeed, 0.7f);
  DeleteAllObjects();

  InitPlayerForShootout();
  EXPECT_EQ(gPlayerObj->Color.a, 0) << "seen through his eyes";
  EXPECT_EQ(Held(gPlayerObj, 2)->Color.a, 1) << "his hat stays visible";
  EXPECT_EQ(gPlayerObj->ShotFunc, PlayerHitByEnemy);
  EXPECT_FLOAT_EQ(gPlayerObj->BoxOffsets.top, gPlayerObj->LocalBBox.maxY);
  DeleteAllObjects();

  InitPlayerForStampede();
  EXPECT_EQ(gPlayerObj->Skeleton->AnimNum, VARKO_ANIM_READY);
  EXPECT_FLOAT_EQ(gPlayerObj->Timer, 2.1f);
}

TEST_F(Player, ShieldTakesTwiceTheDamageAndVanishesWhenSpent) {
  MakePlayer({0, 0, 0}, 0);
  ResetPlayerCounters();
  UpdatePlayerShield();
  // The shell pointers are kept in a local array because gShieldObjs is cleared once the shield is
  // spent, and the CType of both nodes is still checked after the last hit.
  ObjNode* shells[2] = {gShieldObjs[0], gShieldObjs[1]};
  ASSERT_NE(shells[0], nullptr);
  ASSERT_NE(shells[1], nullptr);
  EXPECT_EQ(shells[0]->CType, CTYPE_STOPS_ENEMY_SHOTS) << "shell 0 stops enemy shots";
  EXPECT_EQ(shells[0]->ShotFunc, ShieldHit);
  EXPECT_EQ(shells[1]->CType, 0u);
  EXPECT_EQ(shells[0]->Color.a, 0) << "invisible until hit";

  // A bare object in slot 300 whose only role is to carry Damage 2 into the shell's ShotFunc.
  ObjectDefType def = {};
  def.genre = GENRE_NONE;
  def.slot = 300;
  def.scale = 1;
  ObjNode* bullet = MakeNewObject(&def);
  bullet->Damage = 2;
  struct Hit {
    float powerAfter;
    bool shellsAfter;
  };
  // Worked numbers: damage 2 taken twice costs 4 per hit, so power falls 20 → 16 → 12 → 8 → 4 → 0.
  // At 0 the shells are gone after the next shield update.
  const Hit hits[] = {{16, true}, {12, true}, {8, true}, {4, true}, {0, false}};
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.powerAfter);
    const OGLPoint3D at = shells[0]->Coord;
    // Calls the shell's own hit handler directly, as a hit at the shell's position.
    shells[0]->ShotFunc(bullet, shells[0], &at);
    EXPECT_FLOAT_EQ(gShieldPower, h.powerAfter);
    EXPECT_FLOAT_EQ(gShieldFlash, 0.8f);
    // After a hit the flash is 0.8. One update of 0.25 s shows it as the shell's alpha of 0.8 and
    // then fades it by 1.6 × 0.25 = 0.4, leaving 0.4.
    gFrameDuration = 0.25f;
    UpdatePlayerShield();
    EXPECT_EQ(gShieldObjs[0] != nullptr, h.shellsAfter);
    EXPECT_EQ(gShieldObjs[1] != nullptr, h.shellsAfter);
    if (h.shellsAfter) {
      EXPECT_FLOAT_EQ(gShieldObjs[0]->Color.a, 0.8f) << "the flash shows";
      EXPECT_FLOAT_EQ(gShieldFlash, 0.4f) << "and fades at 1.6 per second";
    }
  }
  // Once the shield is spent, both saved shell nodes carry INVALID_NODE_FLAG as their CType.
  EXPECT_EQ(shells[0]->CType, INVALID_NODE_FLAG);
  EXPECT_EQ(shells[1]->CType, INVALID_NODE_FLAG);

  // Absorbing 5 at power 0 still leaves 0.
  ShieldAbsorb(5);
  EXPECT_EQ(gShieldPower, 0) << "never below 0";
}

TEST_F(Player, ShellsFollowTheCentreOfHisBoundingBox) {
  ObjNode* hero = MakePlayer({100, 0, -50}, 1);
  ResetPlayerCounters();
  UpdatePlayerShield();
  // The world position of the centre of his local bounding box, recomputed on each call so it
  // follows the current pose.
  auto centre = [&] {
    const OGLBoundingBox& b = hero->LocalBBox;
    return OGLPoint3D{hero->Coord.x + (b.minX + b.maxX) / 2, hero->Coord.y + (b.minY + b.maxY) / 2,
                      hero->Coord.z + (b.minZ + b.maxZ) / 2};
  };

  float standingY = 0;
  for (int anim : {VARKO_ANIM_STAND, VARKO_ANIM_DUCK}) {
    SCOPED_TRACE(anim);
    SetSkeletonAnim(hero->Skeleton, anim);
    gFrameDuration = 0.5f;
    UpdateSkeletonAnimation(hero);
    // The geometry is skinned after the pose step and before the shells are moved and compared
    // with the centre of the box.
    UpdateSkinnedGeometry(hero);
    for (ObjNode* shell : gShieldObjs) {
      ShieldMove(shell);
      EXPECT_LT(Distance(shell->Coord, centre()), 0.01f);
    }
    if (anim == VARKO_ANIM_STAND)
      standingY = centre().y;
    else
      EXPECT_LT(centre().y, standingY) << "ducking lowers the centre";
  }
  const float spin = gShieldObjs[1]->Rot.y;
  ShieldMove(gShieldObjs[1]);
  // The second shell spins at 3.5 radians per second: with gFrameDuration at 0.5 from the loop,
  // one move adds 1.75.
  EXPECT_FLOAT_EQ(gShieldObjs[1]->Rot.y - spin, 3.5f * gFrameDuration);
}

TEST_F(Player, KilledOnceLoudOrSilent) {
  struct Case {
    bool silent;
    int animAfter;
  };
  // A loud death switches him to the trampled animation. A silent one leaves him in the standing
  // animation.
  for (const Case& c : {Case{false, VARKO_ANIM_TRAMPLED}, Case{true, VARKO_ANIM_STAND}}) {
    SCOPED_TRACE(c.silent);
    ObjNode* hero = MakePlayer({0, 0, 0}, 0);
    ResetPlayerCounters();
    PlayerKilled(c.silent);
    EXPECT_TRUE(gStageFailed);
    EXPECT_EQ(hero->Health, 0);
    EXPECT_EQ(hero->Skeleton->AnimNum, c.animAfter);

    // A second death changes nothing.
    hero->Health = 1;
    SetSkeletonAnim(hero->Skeleton, VARKO_ANIM_WALK);
    PlayerKilled(false);
    EXPECT_EQ(hero->Health, 1);
    EXPECT_EQ(hero->Skeleton->AnimNum, VARKO_ANIM_WALK);
    DeleteAllObjects();
  }

  // Without a hero (target practice) only the stage fails.
  gPlayerObj = nullptr;
  // ResetPlayerCounters clears gStageFailed, so the true value that follows comes from
  // PlayerKilled alone.
  ResetPlayerCounters();
  PlayerKilled(false);
  EXPECT_TRUE(gStageFailed);
}

TEST_F(Player, DuelGroundKeepsHimOnTheGroundOrOnTheWater) {
  LoadTown();
  ObjNode* hero = MakePlayer(gPlayerCoord, 0);
  const float x = hero->Coord.x, z = hero->Coord.z, ground = GetTerrainY(x, z);

  // Sunk below the ground: back on it, pressed down.
  LoadObjectMotion(hero);
  gMoveCoord.y = ground - 30;
  PlayerDuelGround(hero);
  EXPECT_FLOAT_EQ(gMoveCoord.y + gPlayerBottomOff, ground);
  // Being put back on the ground also sets a downward delta of -200 that holds him against it.
  EXPECT_EQ(gMoveDelta.y, -200);
  EXPECT_TRUE(hero->Status & STATUS_ON_GROUND);

  // Above it: left alone.
  gMoveCoord.y = ground - gPlayerBottomOff + 50;
  gMoveDelta.y = -10;
  PlayerDuelGround(hero);
  EXPECT_FLOAT_EQ(gMoveCoord.y, ground - gPlayerBottomOff + 50);
  EXPECT_FALSE(hero->Status & STATUS_ON_GROUND);

  // In water whose surface is 60 above the ground: he stands on the surface.
  static float waterY;
  waterY = ground + 60;
  gObjectHooks.getWaterY = [](float, float, float* y) {
    *y = waterY;
    return true;
  };
  gObjectHooks.isObjectInWater = [](ObjNode* obj, float, float y, float, int* index) {
    *index = 0;
    const bool in = y <= waterY;
    obj->Status = in ? obj->Status | STATUS_IN_WATER : obj->Status & ~STATUS_IN_WATER;
    return in;
  };
  // His feet are at ground level, 60 below the surface, and the ground step lifts his origin to
  // the surface with no vertical speed.
  gMoveCoord.y = ground - gPlayerBottomOff;
  PlayerDuelGround(hero);
  EXPECT_FLOAT_EQ(gMoveCoord.y, waterY);
  EXPECT_EQ(gMoveDelta.y, 0);

  // Rising through it: not caught.
  gMoveCoord.y = ground - gPlayerBottomOff + 10;
  // Moving up at 100 while still 10 above the ground and below the surface, he is left where he
  // is.
  gMoveDelta.y = 100;
  PlayerDuelGround(hero);
  EXPECT_FLOAT_EQ(gMoveCoord.y, ground - gPlayerBottomOff + 10);
}

TEST_F(Player, DuelUpdateTurnsTowardHisMotionAndRelaxesTheTopSpeed) {
  ObjNode* hero = MakePlayer({0, 0, 0}, 0);
  ResetPlayerCounters();
  struct Case {
    OGLVector3D delta;
    float maxBefore, maxAfter;
    bool turns;
  };
  // Base speed 700. At speed 100 the top speed of 900 returns to the base of 700. At speed 800 a
  // top speed of 900 drops to 800, while 750 is kept. He turns toward his motion only in the two
  // fast cases.
  const Case cases[] = {
      {{100, 0, 0}, 900, 700, false},  // below the base: back to the base
      {{800, 0, 0}, 900, 800, true},   // above the base: drops to his speed
      {{800, 0, 0}, 750, 750, true},   // already below his speed: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta.x);
    hero->Rot.y = 0;
    gPlayerMaxSpeed = c.maxBefore;
    LoadObjectMotion(hero);
    gMoveDelta = c.delta;
    UpdatePlayerDuel(hero);
    EXPECT_FLOAT_EQ(gPlayerMaxSpeed, c.maxAfter);
    EXPECT_EQ(hero->Rot.y != 0, c.turns);
    // The shared position gPlayerCoord tracks the hero after each update.
    EXPECT_FLOAT_EQ(gPlayerCoord.x, hero->Coord.x);
    EXPECT_NE(gShieldObjs[0], nullptr) << "the shield follows";
  }
}

// Walking from dry ground on a generated swamp playfield to the middle of one of its pools and back:
// the water test of HandleCollisions marks him in the water there and clears it again on the way out.
TEST_F(Player, WalkingIntoASwampPoolPutsHimInTheWaterAndOutAgain) {
  InitTerrainManager();  // the water hooks
  LoadSpriteGroup(SPRITE_GROUP_GLOBAL);
  SetTerrainScale(125);
  const FSSpec spec = HostPathToFSSpec(DataDir() / "terrain" / "swamp_duel.ter");
  LoadPlayfield(&spec);
  gPlayfieldLoading = false;
  ASSERT_GT(gNumWaterPatches, 0) << "the swamp has pools";
  PrimeTerrainWater();

  // The first pool's centre, and dry ground straight out from it past its box.
  const WaterDefType& pool = gWaterList[0];
  const OGLPoint3D middle = {pool.hotSpotX, 0, pool.hotSpotZ};
  ASSERT_TRUE(IsPointInWater(middle.x, middle.z));
  const OGLBoundingBox& box = *GetWaterBox(0);
  OGLPoint3D shore = {box.minX - 300, 0, middle.z};
  // Starts 300 left of the pool's box and moves a further 300 left up to 8 times, until the point
  // is dry.
  for (int tries = 0; tries < 8 && IsPointInWater(shore.x, shore.z); tries++) shore.x -= 300;
  ASSERT_FALSE(IsPointInWater(shore.x, shore.z));

  ObjNode* hero = MakePlayer(shore, 0);
  // One step to (x, z) landing with his feet on the ground, then his ground step, which keeps him
  // there or, wading, puts his origin on the surface (it is 65 above his feet and the pools are 40
  // deep), then the water test.
  auto stepTo = [&](float x, float z) {
    LoadObjectMotion(hero);
    // Origin set so his feet touch the ground at (x, z), with a downward delta as on the ground.
    gMoveCoord = {x, GetTerrainY(x, z) - gPlayerBottomOff, z};
    gMoveDelta.y = -200;
    PlayerDuelGround(hero);
    // The ground step's own water query sets the bit too; flipped, what is left is the collision's.
    hero->Status ^= STATUS_IN_WATER;
    HandleCollisions(hero, CTYPE_WATER, 0);
    StoreObjectMotion(hero);
    return (hero->Status & STATUS_IN_WATER) != 0;
  };
  auto walk = [&](const OGLPoint3D& from, const OGLPoint3D& to) {
    bool in = false;
    // Forty steps with t = i / 40, so the last step lands exactly on `to`. The result is the water
    // bit after that final step.
    for (int i = 1; i <= 40; i++) {
      const float t = float(i) / 40;
      in = stepTo(from.x + (to.x - from.x) * t, from.z + (to.z - from.z) * t);
    }
    return in;
  };
  EXPECT_FALSE(stepTo(shore.x, shore.z)) << "dry at the start";
  EXPECT_TRUE(walk(shore, middle)) << "in the pool's middle";
  EXPECT_FALSE(walk(middle, shore)) << "out again on the shore";
}
