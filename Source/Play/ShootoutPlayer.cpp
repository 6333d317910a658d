#include "Play/ShootoutPlayer.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Picking.h"
#include "Modes/ModeGlobals.h"
#include "Modes/Shootout.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "Play/ScriptedPlayer.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"

ShootoutPlan gShootoutPlan;

namespace {

constexpr float kBulletSpeed = 3400;  // the slowest hero bullet is 3300; the lead is small either way
constexpr float kFrameTime = 1.0f / 60;
constexpr int kFramesToShot = 2;        // a key press is a frame up, then the frame that shoots
constexpr float kEdgeMargin = 30;       // logical units kept from the sides before shooting
constexpr float kTurnDeadZone = 0.05f;  // radians
constexpr float kSolidMargin = 12;      // units around an aim point that must be the target too
constexpr OGLPoint2D kSky = {320, 20};
constexpr int kMaxInFlight = 2;
constexpr float kDefendDistance = 1600, kTooCloseToDefend = 150;  // where incoming shots are met
constexpr float kIncomingSpeed =
    150;  // units per second towards the hero  // bullets on their way at once: a wrong lead wastes no more

struct Seen {
  OGLPoint3D where;
  int frame;
};

// A target: one of the current stop's enemies that still fights, or the Walker at its stop.
bool IsTarget(const ObjNode* obj) {
  if (!obj || obj->CType == INVALID_NODE_FLAG || obj->Genre != GENRE_SKELETON || !obj->Skeleton) return false;
  if (!(obj->CType & CTYPE_HERO_SHOOTABLE) || (obj->Status & STATUS_HIDDEN) || obj->Flag[4]) return false;
  if (obj->IntVal[0] != gCurrentStop) return false;
  if (obj->Type == SKELETON_TYPE_WALKER) return obj->Skeleton->AnimNum != WALKER_ANIM_DIE;
  return obj->Type != SKELETON_TYPE_VARKO;
}

// An incoming projectile the hero can shoot down: anything shootable that is not a skeleton and is
// closing on him fast (bombs, thrown weapons, missiles). `velocity` is per frame.
bool IsIncoming(const ObjNode* obj, const OGLVector3D& velocity) {
  if (!obj || obj->CType == INVALID_NODE_FLAG || obj->Genre == GENRE_SKELETON) return false;
  if (!(obj->CType & CTYPE_HERO_SHOOTABLE) || (obj->Status & STATUS_HIDDEN)) return false;
  if (obj->MoveFunc == nullptr || obj->MoveFunc == MovePlayerShootoutBullet) return false;
  const OGLVector3D toHero = {gPlayerObj->Coord.x - obj->Coord.x, 0, gPlayerObj->Coord.z - obj->Coord.z};
  const float distance = std::sqrt(toHero.x * toHero.x + toHero.z * toHero.z);
  if (distance > kDefendDistance || distance < kTooCloseToDefend) return false;
  const float closing = (velocity.x * toHero.x + velocity.z * toHero.z) / distance;
  return closing > kIncomingSpeed * kFrameTime;
}

bool IsWalkerAtStop(const ObjNode* obj) {
  return obj && obj->CType != INVALID_NODE_FLAG && obj->Genre == GENRE_SKELETON &&
         obj->Type == SKELETON_TYPE_WALKER && obj->IntVal[0] == gCurrentStop;
}

// Hits that still kill it: an outlaw falls to one, the others when their health drops below 0 (the
// Walker at 0, one hit sooner, which only means one bullet more in flight).
int HitsToKill(const ObjNode* obj) { return obj->Health > 0 ? int(std::floor(obj->Health)) + 1 : 1; }

bool IsPartOf(const ObjNode* hit, const ObjNode* target) {
  for (const ObjNode* part = target; part; part = part->ChainNext)
    if (part == hit) return true;
  return false;
}

// The window pixel (drawable, y down) of a world point under the last frame's view; false when the
// point is behind the camera.
bool Project(const OGLPoint3D& p, OGLPoint2D* pixel) {
  const float* v = gWorldToWindowMatrix.value;
  const float w = v[3] * p.x + v[7] * p.y + v[11] * p.z + v[15];
  if (!(w > 0.001f)) return false;
  pixel->x = (v[0] * p.x + v[4] * p.y + v[8] * p.z + v[12]) / w;
  pixel->y = (v[1] * p.x + v[5] * p.y + v[9] * p.z + v[13]) / w;
  return true;
}

// The angle the hero must turn (positive = to his left) to face the point.
float TurnTo(const OGLPoint3D& p) {
  const ObjNode* hero = gPlayerObj;
  const float want = YAngleToPoint(hero->Rot.y, hero->Coord.x, hero->Coord.z, p.x, p.z);
  float diff = std::fmod(want - hero->Rot.y, float(2 * M_PI));
  if (diff > float(M_PI)) diff -= float(2 * M_PI);
  if (diff < -float(M_PI)) diff += float(2 * M_PI);
  return diff;
}

int BulletsInFlight() {
  int n = 0;
  for (const ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
    if (obj->MoveFunc == MovePlayerShootoutBullet) n++;
  return n;
}

// Plays each frame from the globals. Objects of the stop are found in the object list and, for
// spline riders that ride outside it, in the spline object list; their motion is measured between
// the player's own looks, and the aim leads them by the frames until the shot plus the bullet's flight.
// The game's own ray test through the chosen pixel decides whether the shot is clear: a bullet stops
// at the first shootable object, so a wall or a crate in the way means turn or wait instead.
class ShootoutPlayer : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer& player) override {
    seen_.clear();
    stop_ = -1;
    turning_ = 0;
    Hold(player, 0);
    player.PutCursorAt(320, 240);
  }

  void PlayFrame(ScriptedPlayer& player) override {
    const int frame = player.FramesOnScreen();
    if (!gPlayerObj || gShootoutState == SHOOTOUT_STATE_FINISHED) {
      Hold(player, 0);
      return;
    }
    if (gCurrentStop != stop_) {
      stop_ = gCurrentStop;
      seen_.clear();
    }

    if (gShootoutPlan.strategy == ShootoutPlan::Strategy::EmptyGun) {
      EmptyGun(player);
      return;
    }
    if (gShootoutPlan.strategy == ShootoutPlan::Strategy::Win && Defend(player, frame)) return;
    if (gShootoutState != SHOOTOUT_STATE_AT_STOP) {
      Hold(player, 0);
      return;
    }
    if (gStopCleared) {
      Hold(player, 0);
      if (gShootoutPlan.strategy == ShootoutPlan::Strategy::Win && !WalkerHere())
        player.PressKey(SDL_SCANCODE_RETURN);
      return;
    }
    Fight(player, frame);
  }

 private:
  void Hold(ScriptedPlayer& player, int direction) {
    if (direction == turning_) return;
    turning_ = direction;
    player.HoldKey(SDL_SCANCODE_LEFT, direction > 0);
    player.HoldKey(SDL_SCANCODE_RIGHT, direction < 0);
  }

  static bool WalkerHere() {
    for (ObjNode* obj : GetSplineObjectList())
      if (IsWalkerAtStop(obj)) return true;
    return false;
  }

  void EmptyGun(ScriptedPlayer& player) {
    Hold(player, 0);
    if (gBulletsLeft <= 0) return;
    const OGLPoint2D pixel = LogicalToDrawable(kSky);
    OGLRay ray{};
    OGL_GetWorldRayAtScreenPoint(&pixel, &ray);
    OGLPoint3D hit;
    if (OGL_DoRayCollision(&ray, &hit, STATUS_HIDDEN, CTYPE_HERO_SHOOTABLE)) return;  // not clear: wait
    player.PutCursorAt(kSky.x, kSky.y);
    player.PressKey(SDL_SCANCODE_SPACE);
  }

  // The motion of `obj` per frame since the player last looked, measured at its box centre.
  OGLVector3D Velocity(const ObjNode* obj, const OGLPoint3D& centre, int frame) {
    OGLVector3D velocity = {0, 0, 0};
    auto it = seen_.find(obj);
    if (it != seen_.end() && frame > it->second.frame) {
      const float frames = float(frame - it->second.frame);
      velocity = {(centre.x - it->second.where.x) / frames, (centre.y - it->second.where.y) / frames,
                  (centre.z - it->second.where.z) / frames};
    }
    seen_[obj] = {centre, frame};
    return velocity;
  }

  // A pixel whose ray meets `obj` first, tried at a few heights up its box (a pose can leave the box's
  // centre empty), each led by the frames until the shot plus the bullet's flight. A pixel whose
  // neighbours, kSolidMargin units away at the target, also meet it is preferred: a ray that only
  // grazes an edge or a thin, swinging leg finds the target gone when the bullet gets there. False
  // when none is clear; `aim` is then the box centre, led.
  bool FindShot(const ObjNode* obj, int frame, OGLPoint3D* aim, OGLPoint2D* logical) {
    const OGLBoundingBox& box = obj->LocalBBox;
    OGLPoint3D centre = obj->Coord;
    float height = 0;
    if (obj->Genre == GENRE_SKELETON && !box.isEmpty) {  // skeletons' boxes are centred on Coord
      centre = {obj->Coord.x + 0.5f * (box.minX + box.maxX), obj->Coord.y + 0.5f * (box.minY + box.maxY),
                obj->Coord.z + 0.5f * (box.minZ + box.maxZ)};
      height = box.maxY - box.minY;
    }
    const OGLVector3D velocity = Velocity(obj, centre, frame);
    const float distance = OGLPoint3D_Distance(&gGameViewInfoPtr->cameraFrom, &centre);
    const float lead = float(kFramesToShot) + distance / kBulletSpeed / kFrameTime;
    const OGLVector3D shift = {velocity.x * lead, velocity.y * lead, velocity.z * lead};
    *aim = {centre.x + shift.x, centre.y + shift.y, centre.z + shift.z};

    // Small objects (projectiles) are also tried a pixel to each side.
    static const float kHeights[] = {0, 0.15f, -0.15f, 0.3f, -0.3f, 0.4f};
    static const OGLPoint2D kNudges[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const int numNudges = height > 0 ? 1 : int(std::size(kNudges));
    bool found = false;
    for (float h : kHeights) {
      // Clear where it stands now; the shot goes where it will be.
      const OGLPoint3D now = {centre.x, centre.y + h * height, centre.z};
      const OGLPoint3D led = {now.x + shift.x, now.y + shift.y, now.z + shift.z};
      OGLPoint2D nowPixel, ledPixel;
      if (!Project(now, &nowPixel) || !Project(led, &ledPixel)) continue;
      for (int n = 0; n < numNudges; n++) {
        // The crosshair is read at the centre of the pixel the cursor is on.
        const OGLPoint2D pixel = {std::floor(nowPixel.x + kNudges[n].x) + 0.5f,
                                  std::floor(nowPixel.y + kNudges[n].y) + 0.5f};
        const OGLPoint2D shot = {std::floor(ledPixel.x + kNudges[n].x) + 0.5f,
                                 std::floor(ledPixel.y + kNudges[n].y) + 0.5f};
        const OGLPoint2D l = DrawableToLogical(shot);
        if (l.x < kEdgeMargin || l.x > 640 - kEdgeMargin || l.y < 0 || l.y > 480) continue;
        if (!ClearShot(pixel, obj)) continue;
        if (!found) *logical = l;  // the first clear pixel, should none be solid
        found = true;
        if (height > 0 && SolidShot(now, pixel, obj)) {
          *logical = l;
          return true;
        }
      }
      if (height <= 0) break;
    }
    return found;
  }

  // Whether the rays through the pixels around `pixel`, kSolidMargin units away at `now` (one pixel
  // at least), all meet `obj` first too.
  static bool SolidShot(const OGLPoint3D& now, const OGLPoint2D& pixel, const ObjNode* obj) {
    const OGLPoint3D above = {now.x, now.y + kSolidMargin, now.z};
    OGLPoint2D nowPixel, abovePixel;
    if (!Project(now, &nowPixel) || !Project(above, &abovePixel)) return false;
    const float step = std::max(1.0f, std::round(std::fabs(abovePixel.y - nowPixel.y)));
    const OGLPoint2D around[] = {{pixel.x + step, pixel.y},
                                 {pixel.x - step, pixel.y},
                                 {pixel.x, pixel.y + step},
                                 {pixel.x, pixel.y - step}};
    for (const OGLPoint2D& p : around)
      if (!ClearShot(p, obj)) return false;
    return true;
  }

  // Shoots the nearest incoming projectile that has a clear line; false when there is none.
  bool Defend(ScriptedPlayer& player, int frame) {
    if (gBulletsLeft <= 0 || BulletsInFlight() > kMaxInFlight) return false;
    const ObjNode* best = nullptr;
    OGLPoint2D bestLogical{};
    float bestDistance = 1e9f;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
      if (!obj || obj->CType == INVALID_NODE_FLAG || obj->Genre == GENRE_SKELETON) continue;
      if (!(obj->CType & CTYPE_HERO_SHOOTABLE) || !obj->MoveFunc) continue;
      auto it = seen_.find(obj);
      OGLVector3D velocity = {0, 0, 0};
      if (it != seen_.end() && frame > it->second.frame) {
        const float frames = float(frame - it->second.frame);
        velocity = {(obj->Coord.x - it->second.where.x) / frames,
                    (obj->Coord.y - it->second.where.y) / frames,
                    (obj->Coord.z - it->second.where.z) / frames};
      }
      if (!IsIncoming(obj, velocity)) {
        seen_[obj] = {obj->Coord, frame};
        continue;
      }
      OGLPoint3D aim;
      OGLPoint2D logical{};
      if (!FindShot(obj, frame, &aim, &logical)) continue;
      const float distance = OGLPoint3D_Distance(&obj->Coord, &gPlayerObj->Coord);
      if (distance < bestDistance) {
        best = obj;
        bestDistance = distance;
        bestLogical = logical;
      }
    }
    if (!best) return false;
    Hold(player, 0);
    player.PutCursorAt(bestLogical.x, bestLogical.y);
    player.PressKey(SDL_SCANCODE_SPACE);
    return true;
  }

  void Fight(ScriptedPlayer& player, int frame) {
    const bool fire = gShootoutPlan.strategy == ShootoutPlan::Strategy::Win;

    // The target needing the least turning; clear shots first.
    const ObjNode* best = nullptr;
    OGLPoint3D bestAim{};
    OGLPoint2D bestLogical{};
    float bestTurn = 1e9f;
    bool bestShootable = false;
    auto consider = [&](ObjNode* obj) {
      if (!IsTarget(obj)) return;
      OGLPoint3D aim;
      OGLPoint2D logical{};
      const bool shootable = FindShot(obj, frame, &aim, &logical);
      const float turn = std::fabs(TurnTo(aim));
      const bool better = (shootable && !bestShootable) || (shootable == bestShootable && turn < bestTurn);
      if (!best || better) {
        best = obj;
        bestAim = aim;
        bestTurn = turn;
        bestShootable = shootable;
        bestLogical = logical;
      }
    };
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) consider(obj);
    for (ObjNode* obj : GetSplineObjectList()) consider(obj);

    if (!best) {
      Hold(player, 0);
      return;
    }
    if (bestShootable) {
      Hold(player, 0);
      player.PutCursorAt(bestLogical.x, bestLogical.y);
      if (fire && gBulletsLeft > 0 && BulletsInFlight() < std::min(HitsToKill(best), kMaxInFlight))
        player.PressKey(SDL_SCANCODE_SPACE);
      return;
    }
    const float turn = TurnTo(bestAim);
    if (std::fabs(turn) < kTurnDeadZone) {
      Hold(player, 0);  // in front but hidden: wait for it to move or for a clear line
      return;
    }
    Hold(player, turn > 0 ? 1 : -1);
  }

  // Whether the game's ray through this pixel meets `target` (or a part of it) first.
  static bool ClearShot(const OGLPoint2D& pixel, const ObjNode* target) {
    OGLRay ray{};
    OGL_GetWorldRayAtScreenPoint(&pixel, &ray);
    OGLPoint3D hit;
    const ObjNode* first = OGL_DoRayCollision(&ray, &hit, STATUS_HIDDEN, CTYPE_HERO_SHOOTABLE);
    return first && IsPartOf(first, target);
  }

  std::unordered_map<const ObjNode*, Seen> seen_;
  int stop_ = -1;
  int turning_ = 0;
};

ShootoutPlayer gShootoutPlayer;

}  // namespace

ScreenPlayer* ShootoutScreenPlayer() { return &gShootoutPlayer; }
