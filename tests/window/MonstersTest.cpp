// The swamp monsters on the swamp Shootout's own playfield, in a Shootout-like scene the tests set up
// themselves: the hero made as the Shootout makes him, standing at a stop (gShootoutState 2), his
// ShotFunc replaced by a recorder so that every hit the monsters give him is seen. Loading the models
// needs a GL context, hence a window test.
//
// The tests' own monsters belong to a stop no item of the map uses, so that the map's enemies stay
// hidden and quiet; the map's monsters are checked at their own stops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Picking.h"
#include "3D/Sprites/Sprites.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Enemies/Monsters.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/ModelIndices.h"
#include "System/Progress.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kTestStop = 12;  // no item of the swamp map belongs to it
constexpr int kSwampStops = 8;

// Every hit the hero takes, as his ShotFunc sees it (the attacker may be gone once the frame ends).
struct HeroHit {
  int kind;  // the attacker's Kind for a skeleton, else -1
  int type;  // model or skeleton type
  float damage;
};
std::vector<HeroHit> gHeroHits;
void RecordHeroHit(ObjNode* attacker, ObjNode*, const OGLPoint3D*) {
  gHeroHits.push_back(
      {attacker->Genre == GENRE_SKELETON ? int(attacker->Kind) : -1, int(attacker->Type), attacker->Damage});
}

void SetUpView(OGLSetupInputType& def) {
  def.clearColor = {0.6f, 0.6f, 0.4f, 1};
  def.hither = 5;
  def.yon = 4 * 8 * 125 * 0.95f;
  def.fov = 1.4f;
}

std::vector<ObjNode*> ObjectsWith(const std::function<bool(ObjNode*)>& match) {
  std::vector<ObjNode*> found;
  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
    if (match(obj)) found.push_back(obj);
  return found;
}

std::vector<ObjNode*> Ghosts() {
  return ObjectsWith([](ObjNode* o) { return o->MoveFunc == MoveTremorGhost; });
}

ObjNode* SplineAlien() {
  for (ObjNode* obj : GetSplineObjectList())
    if (obj && obj->SplineMoveFunc == MoveTremorAlienOnSpline) return obj;
  return nullptr;
}

OGLPoint3D BoxCentre(const ObjNode* obj) {
  if (obj->LocalBBox.isEmpty) return obj->Coord;
  const OGLBoundingBox& b = obj->LocalBBox;
  return {obj->Coord.x + (b.minX + b.maxX) / 2, obj->Coord.y + (b.minY + b.maxY) / 2,
          obj->Coord.z + (b.minZ + b.maxZ) / 2};
}

class Monsters : public ::testing::Test {
 public:  // the case tables' makers call the helpers
  TestWindow window{160, 120};
  TestView view{SetUpView};
  std::vector<TerrainItemEntryType> items = std::vector<TerrainItemEntryType>(16);
  int nextItem = 0;

  void SetUp() override {
    ASSERT_TRUE(StartScreenServices(false)) << "VARKO_DATA_DIR is not set";
    gAnisotropyOn = false;
    gMaxAnisotropy = 1;
    InitTerrainManager();
    SetTerrainScale(125);
    gSuperTileActiveRange = 4;
    gFrameDuration = kFrame;
    gStageNum = 7;
    gScore = 0;
    gCurrentStop = kTestStop;
    gShootoutState = SHOOTOUT_STATE_AT_STOP;
    gStopCleared = false;
    gTimeSinceEnemyShot = 2;
    gBulletsLeft = 72;
    for (uint8_t& left : gEnemiesLeftAtStop) left = 0;
    ResetEnemyCounts();
    LoadShootoutArt();
    InitEffects();
    InitSparkles();
    PrimeTerrainWater();
    PrimeSplines();
    PrimeFences();
    InitPlayerForShootout();
    gPlayfieldLoading = false;
    gPlayerObj->ShotFunc = RecordHeroHit;
    gHeroHits.clear();
  }
  void TearDown() override {
    gShootoutState = SHOOTOUT_STATE_NONE;
    DeleteAllSplineObjects();
    DeleteAllObjects();
    gPlayerObj = nullptr;
    DisposeParticleGroups();
    DisposeTerrain();
    FreeAllSkeletonTypes(-1);
    DisposeAllSpriteGroups();
    DisposeAllKM3DContainers();
    Kesto::Resources::ResetResourceChain();
  }

  // The point `ahead` units in front of the hero and `right` to his right, on the ground.
  OGLPoint3D InFront(float ahead, float right = 0) const {
    const float r = gPlayerObj->Rot.y;
    const float fx = -std::sin(r), fz = -std::cos(r);
    const float x = gPlayerObj->Coord.x + fx * ahead - fz * right,
                z = gPlayerObj->Coord.z + fz * ahead + fx * right;
    return {x, GetTerrainY(x, z), z};
  }
  // The heading (eighths of a turn) that faces the hero from `p`.
  int FacingHero(const OGLPoint3D& p) const {
    const float a = YAngleToPoint(0, p.x, p.z, gPlayerObj->Coord.x, gPlayerObj->Coord.z);
    return int(std::lround(a / float(M_PI / 4))) & 7;
  }
  TerrainItemEntryType* Item(int type, int p0, int p1, int p2) {
    TerrainItemEntryType& item = items.at(size_t(nextItem++));
    item = {};
    item.type = uint16_t(type);
    item.parm[0] = uint8_t(p0);
    item.parm[1] = uint8_t(p1);
    item.parm[2] = uint8_t(p2);
    return &item;
  }
  ObjNode* AddFrogmanAt(float ahead, float right = 0) {
    const OGLPoint3D p = InFront(ahead, right);
    EXPECT_TRUE(AddFrogman(Item(7, kTestStop, FacingHero(p), 0), p.x, p.z));
    return gLastNewObject ? Body(SKELETON_TYPE_FROGMAN) : nullptr;
  }
  ObjNode* AddAlienAt(float ahead, float right = 0) {
    const OGLPoint3D p = InFront(ahead, right);
    EXPECT_TRUE(AddTremorAlien(Item(31, kTestStop, 0, FacingHero(p)), p.x, p.z));
    return Body(SKELETON_TYPE_TREMORALIEN);
  }
  ObjNode* AddSpawnerAt(float ahead, float right = 0) {
    const OGLPoint3D p = InFront(ahead, right);
    EXPECT_TRUE(AddGhostSpawner(Item(28, FacingHero(p), kTestStop, 0), p.x, p.z));
    return gLastNewObject;
  }
  // The last-made body of a skeleton type.
  static ObjNode* Body(int skeletonType) {
    ObjNode* found = nullptr;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
      if (obj->Genre == GENRE_SKELETON && obj->Type == skeletonType && obj->CType != INVALID_NODE_FLAG)
        found = obj;
    return found;
  }
  // Puts the hero where his walk along spline 0 first crosses stop s's line marker, facing the point
  // 10 ahead (which the Shootout keeps as gPlayerCoord), and brings the items around him into range.
  // His place on the spline goes there too: a frame of walking goes on from the marker, not from
  // wherever he stood before.
  void PutHeroAtStop(int s) {
    ASSERT_LT(s, gNumLineMarkers);
    const SplineDefType& path = (*gSplineList)[0];
    const SplinePointType* p = *path.pointList;
    const LineMarkerDefType& m = gLineMarkerList[s];
    auto side = [&](float x, float z) {
      return (m.x[1] - m.x[0]) * (z - m.z[0]) - (m.z[1] - m.z[0]) * (x - m.x[0]);
    };
    int at = -1;
    for (int i = 1; i + 10 < path.numPoints && at < 0; i++) {
      if ((side(p[i - 1].x, p[i - 1].z) < 0) == (side(p[i].x, p[i].z) < 0)) continue;
      const float a = p[i].x - p[i - 1].x, b = p[i].z - p[i - 1].z;
      auto pathSide = [&](float x, float z) { return a * (z - p[i - 1].z) - b * (x - p[i - 1].x); };
      if ((pathSide(m.x[0], m.z[0]) < 0) != (pathSide(m.x[1], m.z[1]) < 0)) at = i;
    }
    ASSERT_GE(at, 0) << "the path never crosses marker " << s;
    ObjNode* hero = gPlayerObj;
    hero->Coord = {p[at].x, GetTerrainY(p[at].x, p[at].z) - gPlayerBottomOff, p[at].z};
    hero->Rot.y = YAngleToPoint(hero->Rot.y, p[at].x, p[at].z, p[at + 10].x, p[at + 10].z);
    hero->OldCoord = hero->Coord;
    hero->SplineIndex = 0;
    hero->SplinePos = double(at) / double(path.numPoints);
    RebuildObjectMatrix(hero);
    UpdateBoxFromNode(hero);
    UpdatePlayerGunsAndHat(hero);
    gPlayerCoord = {p[at + 10].x, hero->Coord.y, p[at + 10].z};
    gCurrentStop = s;
    gPlayfieldLoading = true;
    DoPlayerTerrainUpdate(hero->Coord.x, hero->Coord.z);
    gPlayfieldLoading = false;
  }
  // The tests' own monsters, spawners and projectiles go; the map's objects and the hero stay.
  void DeleteAllObjectsButHero() {
    for (ObjNode* obj : ObjectsWith([](ObjNode* o) {
           return o->MoveFunc == MoveFrogmanBomb || o->MoveFunc == MoveAlienWeapon ||
                  (o->IntVal[0] == kTestStop &&
                   (o->Genre == GENRE_SKELETON || o->MoveFunc == MoveGhostSpawner));
         }))
      if (obj->Genre == GENRE_SKELETON)
        DeleteEnemy(obj);
      else
        DeleteObject(obj);
    MoveObjects();
  }
  // Frames as the Shootout runs them; stops early when `until` holds after a frame.
  int Frames(int n, const std::function<bool()>& until = nullptr) {
    for (int i = 0; i < n; i++) {
      MoveObjects();
      MoveSplineObjects();
      gTimeSinceEnemyShot += kFrame;
      if (until && until()) return i + 1;
    }
    return n;
  }
};

}  // namespace

// Hits to kill, counted once: the last hit kills, later hits on the body change nothing, and the stop
// loses exactly one enemy and the score gains 50 once.
TEST_F(Monsters, EachMonsterDiesOnItsLastHitAndIsCountedOnce) {
  struct Case {
    const char* what;
    int hits;
    std::function<ObjNode*(Monsters&)> make;
  };
  const Case cases[] = {
      {"frogman", 5, [](Monsters& t) { return t.AddFrogmanAt(600); }},
      {"tremor alien", 3, [](Monsters& t) { return t.AddAlienAt(600); }},
      {"ghost", 3,
       [](Monsters& t) {
         ObjNode* spawner = t.AddSpawnerAt(600);
         spawner->Timer = 0;
         MoveGhostSpawner(spawner);
         return Ghosts().empty() ? nullptr : Ghosts().back();
       }},
      {"tremor alien on its spline", 3,
       [](Monsters& t) {
         if (!SplineAlien()) return static_cast<ObjNode*>(nullptr);
         t.PutHeroAtStop(SplineAlien()->IntVal[0]);
         t.Frames(2);
         return SplineAlien();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gCurrentStop = kTestStop;
    ObjNode* monster = c.make(*this);
    ASSERT_NE(monster, nullptr);
    const int stop = monster->IntVal[0];
    ASSERT_EQ(stop, gCurrentStop);
    gEnemiesLeftAtStop[stop] = 2;
    gStopCleared = false;
    const int scoreBefore = gScore;
    const int kind = monster->Kind;
    const int alive = gNumEnemiesOfKind[kind];
    const bool ghost = kind == ENEMY_KIND_TREMORGHOST;

    for (int hit = 1; hit <= c.hits + 2; hit++) {
      if (monster->CType == INVALID_NODE_FLAG) break;  // a vaporised ghost is gone
      if (ghost && hit > c.hits) break;
      const OGLPoint3D where = BoxCentre(monster);
      ASSERT_NE(monster->ShotFunc, nullptr);
      monster->ShotFunc(nullptr, monster, &where);
      const bool shouldBeDead = hit >= c.hits;
      EXPECT_EQ(bool(monster->Flag[4]) || monster->CType == INVALID_NODE_FLAG, shouldBeDead) << "hit " << hit;
    }
    EXPECT_EQ(gEnemiesLeftAtStop[stop], 1) << "one enemy fewer at the stop";
    EXPECT_EQ(gScore, scoreBefore + 50);
    EXPECT_FALSE(gStopCleared);
    if (ghost) {
      EXPECT_EQ(monster->CType, INVALID_NODE_FLAG) << "a ghost is deleted when it dies";
      EXPECT_EQ(gNumEnemiesOfKind[kind], alive - 1);
    }
    MoveObjects();
  }
}

// Killed, the spline alien leaves its spline as a free body (counted like one from then on, so that
// its later deletion balances the counts) and falls to 100 units above the ground.
TEST_F(Monsters, SplineAlienLeavesItsSplineWhenKilledAndFalls) {
  ObjNode* alien = SplineAlien();
  ASSERT_NE(alien, nullptr);
  const int stop = alien->IntVal[0];
  EXPECT_EQ(gEnemiesLeftAtStop[stop], 1) << "it counts itself at its stop";
  PutHeroAtStop(stop);
  Frames(60);                                                      // rides its spline in towards the hero
  const int standing = gNumEnemiesOfKind[ENEMY_KIND_TREMORALIEN];  // the map's, in range now
  ASSERT_FALSE(alien->Status & STATUS_HIDDEN);
  ASSERT_FALSE(alien->Status & STATUS_DETACHED) << "in range of the hero at its stop";

  for (int i = 0; i < 3; i++) alien->ShotFunc(nullptr, alien, &alien->Coord);
  EXPECT_TRUE(alien->Flag[4]);
  EXPECT_FALSE(alien->Status & STATUS_ON_SPLINE);
  EXPECT_EQ(SplineAlien(), nullptr) << "off the spline list";
  EXPECT_EQ(alien->MoveFunc, MoveTremorAlien);
  EXPECT_EQ(alien->CType, 0u) << "no more hits";
  EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_TREMORALIEN], standing + 1);
  EXPECT_EQ(gEnemiesLeftAtStop[stop], 0);
  EXPECT_TRUE(gStopCleared);

  const float startY = alien->Coord.y;
  float highest = startY;
  Frames(180, [&] {
    highest = std::fmax(highest, alien->Coord.y);
    return false;
  });
  EXPECT_GT(highest, startY) << "it leaps as it dies";
  EXPECT_EQ(alien->Skeleton->AnimNum, TREMORALIEN_ANIM_DEAD);
  EXPECT_NEAR(alien->Coord.y, GetTerrainY(alien->Coord.x, alien->Coord.z) + 100, 0.5f);

  // Once the hero has walked on and it is out of view, the body goes and the counts stay balanced.
  gCurrentStop = stop + 1;
  alien->Status |= STATUS_CULLED;
  Frames(1);
  EXPECT_EQ(alien->CType, INVALID_NODE_FLAG);
  EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_TREMORALIEN], standing);
}

// What each monster throws or swipes reaches the hero through his ShotFunc with its damage, and he
// flinches. The bomb explodes where it lands; the thrown weapon just goes.
TEST_F(Monsters, ProjectilesAndTouchesReachTheHeroWithTheirDamage) {
  struct Case {
    const char* what;
    std::function<void(Monsters&)> make;
    int type;
    float damage;
    bool shards;  // an explosion flings shards
  };
  const Case cases[] = {
      // The bomb's reach is 0.9 times the distance estimate, which exceeds the distance most (by 6.8 %)
      // three eighths off the axes: from there it lands on the hero rather than at his feet.
      {"frogman's bomb", [](Monsters& t) { t.AddFrogmanAt(300, 112)->Timer = 0; }, GLOBAL_ObjType_FrogmanBomb,
       2, true},
      {"alien's weapon", [](Monsters& t) { t.AddAlienAt(500)->Timer = 0; }, GLOBAL_ObjType_TremorAlienWeapon,
       1, false},
      {"ghost's touch", [](Monsters& t) { t.AddSpawnerAt(700)->Timer = 0; }, SKELETON_TYPE_TREMORGHOST, 0.2f,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gHeroHits.clear();
    SetSkeletonAnim(gPlayerObj->Skeleton, VARKO_ANIM_STAND);
    c.make(*this);
    InitShards();
    int shardsAtHit = 0;
    Frames(900, [&] {
      if (gHeroHits.empty()) return false;
      shardsAtHit = gNumShards;
      return true;
    });
    ASSERT_EQ(gHeroHits.size(), 1u);
    EXPECT_EQ(gHeroHits[0].type, c.type);
    EXPECT_FLOAT_EQ(gHeroHits[0].damage, c.damage);
    EXPECT_EQ(gPlayerObj->Skeleton->AnimNum, VARKO_ANIM_FLINCH);
    EXPECT_EQ(shardsAtHit > 0, c.shards);
    DeleteAllObjectsButHero();
  }
}

// A bomb or a weapon shot in the air is destroyed there and never reaches the hero.
TEST_F(Monsters, ProjectilesShotInTheAirAreDestroyedHarmlessly) {
  struct Case {
    const char* what;
    std::function<void(Monsters&)> make;
    ObjMoveFunc mover;
    bool explodes;  // makes an explosion burst of particles
  };
  const Case cases[] = {
      {"bomb", [](Monsters& t) { t.AddFrogmanAt(450)->Timer = 0; }, MoveFrogmanBomb, true},
      {"weapon", [](Monsters& t) { t.AddAlienAt(500)->Timer = 0; }, MoveAlienWeapon, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gHeroHits.clear();
    c.make(*this);
    auto inFlight = [&] { return ObjectsWith([&](ObjNode* o) { return o->MoveFunc == c.mover; }); };
    Frames(600, [&] { return !inFlight().empty(); });
    ASSERT_EQ(inFlight().size(), 1u);
    ObjNode* projectile = inFlight()[0];
    EXPECT_EQ(projectile->CType & CTYPE_HERO_SHOOTABLE, CTYPE_HERO_SHOOTABLE);
    Frames(3);
    InitShards();
    const int groups = gNumActiveParticleGroups;
    projectile->ShotFunc(nullptr, projectile, &projectile->Coord);
    EXPECT_EQ(projectile->CType, INVALID_NODE_FLAG);
    EXPECT_GT(gNumShards, 0);
    EXPECT_EQ(gNumActiveParticleGroups > groups, c.explodes);
    Frames(120);
    EXPECT_TRUE(gHeroHits.empty());
    DeleteAllObjectsButHero();
  }
}

// Each spawner makes exactly one ghost, and never while two ghosts are about: the third spawner's
// timer waits until one of them dies.
TEST_F(Monsters, SpawnersMakeOneGhostEachAndNeverMoreThanTwoAtOnce) {
  ObjNode* spawners[3] = {AddSpawnerAt(900, -400), AddSpawnerAt(1000, 0), AddSpawnerAt(900, 400)};
  spawners[0]->Timer = 0.5f;
  spawners[1]->Timer = 1.0f;
  spawners[2]->Timer = 1.5f;
  size_t most = 0;
  Frames(240, [&] {
    most = std::max(most, Ghosts().size());
    return false;
  });
  EXPECT_EQ(most, 2u);
  EXPECT_EQ(Ghosts().size(), 2u);
  EXPECT_FALSE(spawners[2]->Flag[0]);
  const float waiting = spawners[2]->Timer;
  EXPECT_GT(waiting, 0);
  Frames(60);
  EXPECT_EQ(spawners[2]->Timer, waiting) << "its timer stands still while two ghosts are about";

  ObjNode* victim = Ghosts()[0];
  for (int i = 0; i < 3; i++) victim->ShotFunc(nullptr, victim, &victim->Coord);
  Frames(120, [&] {
    most = std::max(most, Ghosts().size());
    return false;
  });
  EXPECT_EQ(most, 2u);
  EXPECT_TRUE(spawners[2]->Flag[0]);
  EXPECT_EQ(Ghosts().size(), 2u);

  // Nothing more comes, however long the hero waits.
  for (ObjNode* ghost : Ghosts())
    for (int i = 0; i < 3; i++) ghost->ShotFunc(nullptr, ghost, &ghost->Coord);
  Frames(600);
  EXPECT_TRUE(Ghosts().empty());
  EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_TREMORGHOST], 0);
}

// A spline alien's stop number indexes the 20 stops: one outside them ends the game naming the item.
TEST_F(Monsters, SplineAlienWithAStopOutsideTheStopsIsRefused) {
  for (int stop : {-1, 20, 127}) {
    SCOPED_TRACE(stop);
    SplineItemType item = {};
    item.placement = 0.5f;
    item.type = 31;
    item.parm[0] = SInt8(stop);
    const std::string message = FatalMessageOf([&] { AddTremorAlienOnSpline(0, &item); });
    EXPECT_NE(message.find("AddTremorAlienOnSpline"), std::string::npos) << message;
    EXPECT_NE(message.find("stop " + std::to_string(stop)), std::string::npos) << message;
    EXPECT_NE(message.find("tremor alien on spline 0"), std::string::npos) << message;
  }
}

// The swamp map's stops as the hero arrives at each: every enemy of the stop (and the point a ghost
// rises to above its crypt, and the end of the spline alien's flight) lies within 60 degrees of where
// he faces, inside the view's unfaded distance, with nothing shootable and no ground between his head
// and it. And the whole stage needs far fewer hits than the 72 bullets he starts with.
TEST_F(Monsters, SwampStopsShowEachEnemyAheadWithAClearLineOfFire) {
  constexpr float kMaxAngle = float(M_PI / 3), kMaxDistance = 0.8f * 4 * 8 * 125 * 0.95f;
  int hitsNeeded = 0;
  for (int i = 0; i < gNumTerrainItems; i++) {
    const TerrainItemEntryType& item = (*gTerrainItemList)[i];
    switch (item.type) {
      case 8:
      case 35: hitsNeeded += 1; break;
      case 7: hitsNeeded += 5; break;
      case 28:
      case 31: hitsNeeded += 3; break;
      default: break;
    }
  }
  if (SplineAlien()) hitsNeeded += 3;
  EXPECT_LE(hitsNeeded * 3 / 2, 72 - 1) << "bullets for every hit and half as many misses, one kept back";

  ASSERT_GE(gNumLineMarkers, kSwampStops);
  for (int s = 0; s < kSwampStops; s++) {
    SCOPED_TRACE("stop " + std::to_string(s));
    PutHeroAtStop(s);
    gShootoutState = SHOOTOUT_STATE_WALKING;  // shown, but nobody attacks or spawns yet
    Frames(2);

    struct Target {
      std::string what;
      OGLPoint3D at;
      const ObjNode* obj;    // what the line must meet first, or nil for open air
      const ObjNode* below;  // in open air: the one object the line may graze on its way
    };
    std::vector<Target> targets;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
      if (obj->CType == INVALID_NODE_FLAG || obj->IntVal[0] != s) continue;
      // The spline alien is checked where its flight ends, below.
      if (obj->Genre == GENRE_SKELETON && obj != gPlayerObj && (obj->CType & CTYPE_HERO_SHOOTABLE) &&
          !(obj->Status & STATUS_ON_SPLINE)) {
        EXPECT_FALSE(obj->Status & STATUS_HIDDEN);
        targets.push_back({"enemy of kind " + std::to_string(obj->Kind), BoxCentre(obj), obj, nullptr});
      } else if (obj->MoveFunc == MoveGhostSpawner) {
        targets.push_back({"crypt", BoxCentre(obj), obj, nullptr});
        targets.push_back(
            {"ghost over its crypt", {obj->Coord.x, obj->Coord.y + 140, obj->Coord.z}, nullptr, obj});
      }
    }
    if (ObjNode* alien = SplineAlien(); alien && alien->IntVal[0] == s) {
      const SplineDefType& flight = (*gSplineList)[alien->SplineIndex];
      const SplinePointType& end = (*flight.pointList)[flight.numPoints - 1];
      // It keeps its height above the ground as it flies.
      const float above = alien->Coord.y - GetTerrainY(alien->Coord.x, alien->Coord.z);
      const float y = GetTerrainY(end.x, end.z) + above;
      targets.push_back({"spline alien at its flight's end", {end.x, y + 40, end.z}, nullptr, nullptr});
    }
    EXPECT_FALSE(targets.empty());

    OGLPoint3D head;
    FindCoordOfJoint(gPlayerObj, PLAYER_JOINT_HEAD, &head);
    const float facing = gPlayerObj->Rot.y;
    for (const Target& t : targets) {
      SCOPED_TRACE(t.what);
      const float dx = t.at.x - head.x, dz = t.at.z - head.z;
      const float angle =
          std::fabs(TurnAngleTowardTarget(&const_cast<float&>(facing), head.x, head.z, t.at.x, t.at.z, 0));
      EXPECT_LE(angle, kMaxAngle) << "off to the side";
      EXPECT_LE(std::hypot(dx, dz), kMaxDistance) << "too far";

      OGLVector3D dir = {t.at.x - head.x, t.at.y - head.y, t.at.z - head.z};
      const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
      OGLVector3D_Normalize(&dir, &dir);
      for (int k = 1; k < 64; k++) {
        const float f = float(k) / 64;
        const float x = head.x + dir.x * length * f, y = head.y + dir.y * length * f,
                    z = head.z + dir.z * length * f;
        if (y <= GetTerrainY(x, z)) {
          ADD_FAILURE() << "the ground hides it at " << f * 100 << " % of the way";
          break;
        }
      }
      const OGLPoint3D end = {t.at.x + dir.x * 30, t.at.y + dir.y * 30, t.at.z + dir.z * 30};
      OGLPoint3D hitPoint{};
      OGLVector3D hitNormal{};
      const ObjNode* first = OGL_DoLineSegmentCollision(&head, t.obj ? &end : &t.at, &hitPoint, &hitNormal,
                                                        CTYPE_HERO_SHOOTABLE);
      if (first != t.obj && !(first && first == t.below))
        ADD_FAILURE() << "the line of fire meets "
                      << (first ? "an object of type " + std::to_string(first->Type) : std::string("nothing"))
                      << (first ? " at slot " + std::to_string(first->Slot) : "");
    }
  }
}
