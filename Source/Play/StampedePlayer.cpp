#include "Play/StampedePlayer.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>

#include "3D/Camera/StampedeCamera.h"
#include "3D/OGLMath.h"
#include "Game/GameFlow.h"
#include "Modes/Stampede.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "Play/ScriptedPlayer.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

StampedePlan gStampedePlan;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHeadingDeadBand = 0.05f;  // radians: about one frame of turning
constexpr int kLookAhead = 300;            // course points ahead of his nearest one that he aims at
constexpr float kLaneHalfWidth = 40;       // his box (+-18) and a margin: what counts as on his path
constexpr float kBackOff = 5000;           // the unwon run aims this far behind the start

float WrapAngle(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

// Runs the hero with the keys he holds: each frame the player picks a heading (and maybe a jump)
// from the state after the last frame. All keys are held through HoldKey, so a key chosen now is read
// in the very next frame; a jump is one frame down after at least one up.
//
// Winning: the course's centre line is the camera rig's spline, which runs from the start to past the
// finish. He aims at the point kLookAhead points past the one nearest to him and jumps whatever lies on
// his path a little before he reaches it; the course leaves his lane free of animals at the times he
// passes. Trampled: he aims at where the nearest animal will be when he gets there. Staying behind:
// he turns round and runs into the wall behind the start, where no animal comes.
class StampedePlayer : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer& player) override {
    Release(player);
    courseSpline_ = -1;
    nearest_ = 0;
    haveStart_ = false;
  }

  void PlayFrame(ScriptedPlayer& player) override {
    Release(player);
    ObjNode* hero = gPlayerObj;
    if (!hero || !hero->Skeleton || hero->CType == INVALID_NODE_FLAG) return;
    if (!haveStart_) {
      start_ = hero->Coord;
      startHeading_ = hero->Rot.y;
      haveStart_ = true;
    }
    const int anim = hero->Skeleton->AnimNum;
    if (anim != VARKO_ANIM_RUN) return;  // nothing steers him in the air, tripping or down

    OGLPoint3D aim = {};
    switch (gStampedePlan.strategy) {
      case StampedePlan::Strategy::Win:
        if (!CoursePointAhead(hero, &aim)) return;
        MaybeJump(player, hero);
        break;
      case StampedePlan::Strategy::Trampled:
        if (!AnimalIntercept(hero, &aim)) return;
        break;
      case StampedePlan::Strategy::StayBehind:
        aim = {start_.x + std::sin(startHeading_) * kBackOff, 0,
               start_.z + std::cos(startHeading_) * kBackOff};
        break;
    }
    Steer(player, hero, aim);
  }

 private:
  static void Release(ScriptedPlayer& player) {
    player.HoldKey(SDL_SCANCODE_LEFT, false);
    player.HoldKey(SDL_SCANCODE_RIGHT, false);
    player.HoldKey(SDL_SCANCODE_SPACE, false);
  }

  static void Steer(ScriptedPlayer& player, const ObjNode* hero, const OGLPoint3D& aim) {
    const float wanted = YAngleToPoint(hero->Rot.y, hero->Coord.x, hero->Coord.z, aim.x, aim.z);
    const float error = WrapAngle(wanted - hero->Rot.y);
    if (error > kHeadingDeadBand)
      player.HoldKey(SDL_SCANCODE_RIGHT, true);  // turns Rot.y up
    else if (error < -kHeadingDeadBand)
      player.HoldKey(SDL_SCANCODE_LEFT, true);
  }

  // The course spline is the camera rig's.
  int CourseSpline() {
    if (courseSpline_ >= 0) return courseSpline_;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
      if (obj->MoveFunc == MoveStampedeCamera) courseSpline_ = obj->SplineIndex;
    return courseSpline_;
  }

  bool CoursePointAhead(const ObjNode* hero, OGLPoint3D* aim) {
    const int spline = CourseSpline();
    if (spline < 0 || !gSplineList || spline >= gNumSplines) return false;
    const SplineDefType& def = (*gSplineList)[spline];
    if (!def.pointList || def.numPoints < 2) return false;
    const SplinePointType* points = *def.pointList;
    // He moves at most a few dozen points a frame: search around the last nearest point.
    const int from = std::max(0, nearest_ - 200), to = std::min(def.numPoints - 1, nearest_ + 2000);
    float best = 1e30f;
    for (int i = from; i <= to; i++) {
      const float dx = points[i].x - hero->Coord.x, dz = points[i].z - hero->Coord.z;
      const float d = dx * dx + dz * dz;
      if (d < best) {
        best = d;
        nearest_ = i;
      }
    }
    const SplinePointType& p = points[std::min(def.numPoints - 1, nearest_ + kLookAhead)];
    *aim = {p.x, 0, p.z};
    return true;
  }

  // Jumps when an obstacle's near side on his path will be at the distance where a jump clears it.
  static void MaybeJump(ScriptedPlayer& player, const ObjNode* hero) {
    if (!(hero->Status & STATUS_ON_GROUND)) return;
    const float speed = std::max(hero->Speed, 300.0f);
    const float dirX = -std::sin(hero->Rot.y), dirZ = -std::cos(hero->Rot.y);
    // Where his run puts the near side at the moment of the jump (one frame from now): high enough
    // by then to clear an obstacle about 150 tall, and down again only past its far side.
    const float jumpAt = 0.125f * speed + 20;
    const float step = speed * gFrameDuration;
    for (ObjNode* obj = gObjectList; obj && obj->Slot < SLOT_PASSIVE; obj = obj->NextNode) {
      if (!(obj->CType & CTYPE_SCENERY) || obj->NumBoxes == 0 || obj->CType == INVALID_NODE_FLAG) continue;
      const CollBoxType& b = obj->Boxes[0];
      const float xs[2] = {b.left, b.right}, zs[2] = {b.back, b.front};
      float nearSide = 1e30f, lateralMin = 1e30f, lateralMax = -1e30f;
      for (float x : xs)
        for (float z : zs) {
          const float rx = x - hero->Coord.x, rz = z - hero->Coord.z;
          nearSide = std::min(nearSide, rx * dirX + rz * dirZ);
          const float lateral = rx * -dirZ + rz * dirX;
          lateralMin = std::min(lateralMin, lateral);
          lateralMax = std::max(lateralMax, lateral);
        }
      if (lateralMax < -kLaneHalfWidth || lateralMin > kLaneHalfWidth) continue;
      const float atJump = nearSide - step;
      if (atJump > 0 && atJump <= jumpAt) {
        player.HoldKey(SDL_SCANCODE_SPACE, true);
        return;
      }
    }
  }

  // Where the nearest animal will be when he could get there: its position plus its velocity times
  // the time he needs to run the distance (his top speed).
  static bool AnimalIntercept(const ObjNode* hero, OGLPoint3D* aim) {
    const ObjNode* best = nullptr;
    float bestDistance = 1e30f;
    for (ObjNode* animal : GetSplineObjectList()) {
      if (!animal || animal->CType == INVALID_NODE_FLAG || animal->Genre != GENRE_SKELETON) continue;
      if (animal->Type != SKELETON_TYPE_KANGACOW && animal->Type != SKELETON_TYPE_KANGAREX) continue;
      const float d = std::hypot(animal->Coord.x - hero->Coord.x, animal->Coord.z - hero->Coord.z);
      if (d < bestDistance) {
        bestDistance = d;
        best = animal;
      }
    }
    if (!best) return false;
    const float t = bestDistance / std::max(gPlayerMaxSpeed, 1.0f);
    const float perSecond = gFrameDuration > 0 ? 1 / gFrameDuration : 60;
    aim->x = best->Coord.x + (best->Coord.x - best->OldCoord.x) * perSecond * t;
    aim->z = best->Coord.z + (best->Coord.z - best->OldCoord.z) * perSecond * t;
    aim->y = 0;
    return true;
  }

  int courseSpline_ = -1;
  int nearest_ = 0;
  bool haveStart_ = false;
  OGLPoint3D start_ = {};
  float startHeading_ = 0;
};

StampedePlayer gStampedePlayer;

}  // namespace

ScreenPlayer* StampedeScreenPlayer() { return &gStampedePlayer; }
