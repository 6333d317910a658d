#include "Play/TargetPlayer.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Picking.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Modes/ModeGlobals.h"
#include "Modes/TargetPractice.h"
#include "Objects/Objects.h"
#include "Play/ScriptedPlayer.h"
#include "Player/Player.h"
#include "System/FrameTiming.h"

TargetPlan gTargetPlan;

namespace {

constexpr int kShootKey = SDL_SCANCODE_SPACE;
constexpr int32_t kWantAmmoBelow = 12;

// Where a target will be when the next frame's shot is decided: the next MoveObjects moves it once
// before the mode shoots. Its bounding sphere is taken from the box it was drawn with.
struct Predicted {
  ObjNode* obj;
  OGLPoint3D centre;
  float radius;
};

Predicted Predict(ObjNode* obj) {
  const float dt = gFrameDuration > 0 ? gFrameDuration : 1.0f / 60.0f;
  const OGLBoundingBox& b = obj->LocalBBox;
  const float hx = (b.maxX - b.minX) / 2, hy = (b.maxY - b.minY) / 2, hz = (b.maxZ - b.minZ) / 2;
  const OGLPoint3D local = {b.minX + hx, b.minY + hy, b.minZ + hz};
  Predicted p = {obj, {}, std::sqrt(hx * hx + hy * hy + hz * hz)};
  if (obj->Genre == GENRE_SKELETON) {
    // A skeleton's box is already in world units, around its Coord.
    p.centre = {obj->Coord.x + local.x, obj->Coord.y + local.y, obj->Coord.z + local.z};
  } else {
    OGLPoint3D_Transform(&local, &obj->WorldMatrix, &p.centre);
    p.radius *= obj->Scale.x;
  }
  const float deltaY = obj->Delta.y - TARGET_FALL_ACCEL * dt;
  p.centre.x += obj->Delta.x * dt;
  p.centre.y += deltaY * dt;
  p.centre.z += obj->Delta.z * dt;
  return p;
}

// The distance along the ray to where it comes nearest `centre`, when it passes within `radius`;
// negative when it misses.
float RayMeetsSphere(const OGLRay& ray, const OGLPoint3D& centre, float radius) {
  const OGLVector3D oc = {centre.x - ray.origin.x, centre.y - ray.origin.y, centre.z - ray.origin.z};
  const float t = oc.x * ray.direction.x + oc.y * ray.direction.y + oc.z * ray.direction.z;
  if (t < 0) return -1;
  const float d2 = oc.x * oc.x + oc.y * oc.y + oc.z * oc.z - t * t;
  return d2 < radius * radius ? t : -1;
}

bool IsHarmful(int32_t kind) {
  return kind == TARGET_DEATHSKULL || kind == TARGET_EXPLOSIVE || kind == TARGET_GLASS;
}

std::vector<Predicted> VisibleTargets() {
  std::vector<Predicted> targets;
  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
    if (obj->MoveFunc == TargetMove && obj->CType == CTYPE_SHOOTABLE_TARGET) targets.push_back(Predict(obj));
  return targets;
}

bool RayFromLogical(const OGLPoint2D& logical, OGLRay* ray) {
  int32_t wx = 0, wy = 0;
  ScriptedPlayer::LogicalToWindowPoint(logical.x, logical.y, &wx, &wy);
  // As the input reads it: the drawable pixel under the window point, its centre made logical, and
  // back to the drawable for the ray.
  const OGLPoint2D pixel = {std::floor(float(wx) * gMouseScaleX) + 0.5f,
                            std::floor(float(wy) * gMouseScaleY) + 0.5f};
  const OGLPoint2D game = LogicalToDrawable(DrawableToLogical(pixel));
  OGL_GetWorldRayAtScreenPoint(&game, ray);
  return true;
}

// The cursor point that aims at `world`, and the ray the game will cast from it: the cursor goes to a
// whole window point, the game takes that pixel's centre.
bool AimAt(const OGLPoint3D& world, OGLPoint2D* logical, OGLRay* ray) {
  if (!gGameViewInfoPtr) return false;
  const OGLPoint3D& from = gGameViewInfoPtr->cameraFrom;
  const OGLPoint3D& to = gGameViewInfoPtr->cameraTo;
  const float ahead = (world.x - from.x) * (to.x - from.x) + (world.y - from.y) * (to.y - from.y) +
                      (world.z - from.z) * (to.z - from.z);
  if (ahead <= 0) return false;
  OGLPoint3D window;
  OGLPoint3D_Transform(&world, &gWorldToWindowMatrix, &window);
  int vx = 0, vy = 0, vw = 0, vh = 0;
  OGL_GetCurrentViewport(&vx, &vy, &vw, &vh);
  if (window.x < 0 || window.y < 0 || window.x >= float(vw) || window.y >= float(vh)) return false;
  *logical = DrawableToLogical({window.x + float(vx), window.y + float(vy)});
  return RayFromLogical(*logical, ray);
}

// Shoots the wanted kinds, nearest first, when the ray to one meets no other target before it and
// no harmful one anywhere along it.
class TargetPlayer : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer& player) override { Release(player); }

  void PlayFrame(ScriptedPlayer& player) override {
    if (down_) {
      Release(player);  // a press needs a frame with the key up before it
      return;
    }
    if (gStageCompleted || gBulletsLeft <= 0) return;
    switch (gTargetPlan.strategy) {
      case TargetPlan::Strategy::Win:
        if (gPeppersLeft > 0)
          ShootWanted(player, false);
        else
          ShootSky(player);
        break;
      case TargetPlan::Strategy::Skull: ShootWanted(player, true); break;
      case TargetPlan::Strategy::Nothing: break;
      case TargetPlan::Strategy::EmptyGun: ShootSky(player); break;
    }
  }

 private:
  void Release(ScriptedPlayer& player) {
    player.HoldKey(kShootKey, false);
    down_ = false;
  }
  void Fire(ScriptedPlayer& player, const OGLPoint2D& at) {
    player.PutCursorAt(at.x, at.y);
    player.HoldKey(kShootKey, true);
    down_ = true;
  }

  static bool Wanted(int32_t kind, bool skulls) {
    if (skulls) return kind == TARGET_DEATHSKULL || kind == TARGET_EXPLOSIVE;
    switch (kind) {
      case TARGET_PEPPER: return true;
      case TARGET_TIME_BONUS: return gPeppersLeft > 0;
      case TARGET_AMMO: return gBulletsLeft < kWantAmmoBelow;
      default: return false;
    }
  }

  // Nothing but `aimed` meets the ray before it, and nothing harmful meets it at all.
  static bool ClearShot(const OGLRay& ray, const std::vector<Predicted>& targets, const ObjNode* aimed,
                        float aimedDistance, bool harmfulAllowed) {
    for (const Predicted& other : targets) {
      if (other.obj == aimed) continue;
      const bool harmful = IsHarmful(other.obj->Mode) && !harmfulAllowed;
      const float t = RayMeetsSphere(ray, other.centre, other.radius * (harmful ? 1.5f : 1.0f));
      if (t < 0) continue;
      if (harmful || t < aimedDistance) return false;
    }
    return true;
  }

  void ShootWanted(ScriptedPlayer& player, bool skulls) {
    const std::vector<Predicted> targets = VisibleTargets();
    const Predicted* best = nullptr;
    OGLPoint2D bestAt = {};
    float bestDistance = 0;
    for (const Predicted& t : targets) {
      if (!Wanted(t.obj->Mode, skulls) || (t.obj->Status & STATUS_CULLED)) continue;
      OGLPoint2D at;
      OGLRay ray;
      if (!AimAt(t.centre, &at, &ray)) continue;
      // The cursor lands on whole pixels: the ray must still pass well inside the target.
      const float distance = RayMeetsSphere(ray, t.centre, t.radius * 0.5f);
      if (distance < 0) continue;
      if (!ClearShot(ray, targets, t.obj, distance, skulls)) continue;
      if (!best || distance < bestDistance) {
        best = &t;
        bestAt = at;
        bestDistance = distance;
      }
    }
    if (best) Fire(player, bestAt);
  }

  // A point of the upper sky whose ray meets no target.
  void ShootSky(ScriptedPlayer& player) {
    const std::vector<Predicted> targets = VisibleTargets();
    static const OGLPoint2D kSkyPoints[] = {{40, 40},  {600, 40},  {320, 20}, {160, 30}, {480, 30},
                                            {40, 120}, {600, 120}, {20, 240}, {620, 240}};
    for (const OGLPoint2D& at : kSkyPoints) {
      OGLRay ray;
      if (!RayFromLogical(at, &ray)) continue;
      bool clear = true;
      for (const Predicted& t : targets)
        if (RayMeetsSphere(ray, t.centre, t.radius * 1.5f) >= 0) clear = false;
      if (clear) {
        Fire(player, at);
        return;
      }
    }
  }

  bool down_ = false;
};

TargetPlayer gTargetPlayer;

}  // namespace

ScreenPlayer* TargetScreenPlayer() { return &gTargetPlayer; }
