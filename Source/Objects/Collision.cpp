// Box against box detection, the push-back response, and the terrain, fence and water steps.

#include "Objects/Collision.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "Terrain/Terrain.h"

CollisionRecType gCollisionList[MAX_COLLISIONS];
int gNumCollisions = 0;
uint16_t gTotalSides = 0;

namespace {

constexpr float kNoPush = -10000;
constexpr float kLandedDeltaY = -150;  // keeps a landed mover pressed onto what it stands on
constexpr float kRestingSpeed = 30;    // a bounce off the terrain slower than this stops
constexpr int kMaxPasses = 3;

bool IsDeleted(const ObjNode* obj) { return obj->CType == INVALID_NODE_FLAG; }

int NumBoxes(const ObjNode* obj) { return std::min<int>(obj->NumBoxes, MAX_COLLISION_BOXES); }

bool Overlaps(const CollBoxType& m, const CollBoxType& b) {
  return !(m.right < b.left || m.left > b.right || m.front < b.back || m.back > b.front || m.bottom > b.top ||
           m.top < b.bottom);
}

// Which of the mover's sides crossed a solid face of `b` since the last frame; -1 when the overlap is
// not reported at all.
int ClassifyOverlap(const ObjNode* h, const CollBoxType& m, const CollBoxType& b) {
  const uint32_t solid = h->SolidSides;
  if (!(solid & SOLID_ALL)) return 0;

  int sides = 0;
  if ((solid & SOLID_BACK) && b.oldBack > m.oldFront && b.back <= m.front && m.front <= b.front)
    sides = SIDE_FRONT;
  if ((solid & SOLID_FRONT) && m.oldBack > b.oldFront && b.back <= m.back && m.back <= b.front)
    sides = SIDE_BACK;
  if ((solid & SOLID_LEFT) && b.oldLeft > m.oldRight && b.left <= m.right && m.right <= b.right)
    sides |= SIDE_RIGHT;
  if ((solid & SOLID_RIGHT) && m.oldLeft > b.oldRight && b.left <= m.left && m.left <= b.right)
    sides |= SIDE_LEFT;
  if ((solid & SOLID_BOTTOM) && b.oldBottom > m.oldTop && b.bottom <= m.top && m.top <= b.top)
    sides |= SIDE_TOP;
  if ((solid & SOLID_TOP) && m.oldBottom > b.oldTop && b.bottom <= m.bottom && m.bottom <= b.top)
    sides |= SIDE_BOTTOM;

  if (sides == 0) {
    if (solid & SOLID_PUSH_SIDEWAYS)
      return (gMoveCoord.x < h->Coord.x ? SIDE_RIGHT : SIDE_LEFT) |
             (gMoveCoord.z < h->Coord.z ? SIDE_FRONT : SIDE_BACK);
    if (!(solid & SOLID_REPORT_TOUCH)) return -1;
  }
  return sides;
}

// One axis of the push-back: the deepest penetration found this pass and the direction out of it.
struct AxisPush {
  float depth = kNoPush;
  float sign = 0;
  void Take(float d, float s) {
    if (d > depth) {
      depth = d;
      sign = s;
    }
  }
  // What a trigger did to the mover on this axis: its distance from the pass start.
  void FromMovement(float moved) {
    depth = std::fabs(moved);
    if (moved != 0) sign = moved > 0 ? 1.0f : -1.0f;
  }
  float Apply(float start) const { return sign == 0 ? start : start + sign * depth; }
};

// The objects below the passive slots, in list order. The records are large and scattered, so
// chasing the list's links for every mover is bound by memory latency; this array is remade only when
// an object has entered or left the list since, and every field that decides a collision (CType,
// Status, the boxes) is still read from the live record.
const std::vector<ObjNode*>& CollidableObjects() {
  static std::vector<ObjNode*> objects;
  static uint32_t madeAt = 0;
  static bool made = false;
  if (!made || madeAt != gObjectListChanges) {
    objects.clear();
    for (ObjNode* h = gObjectList; h && h->Slot < SLOT_PASSIVE; h = h->NextNode) objects.push_back(h);
    madeAt = gObjectListChanges;
    made = true;
  }
  return objects;
}

}  // namespace

void CollisionDetect(ObjNode* obj, uint32_t cType, int startNumCollisions) {
  if (obj->NumBoxes == 0) return;
  const CollBoxType& m = obj->Boxes[0];

  int count = std::clamp(startNumCollisions, 0, MAX_COLLISIONS);
  bool overflow = false;
  for (ObjNode* h : CollidableObjects()) {
    if (overflow) break;
    if (!(h->CType & cType)) continue;
    for (int i = 0; i < NumBoxes(h); i++) {
      const CollBoxType& b = h->Boxes[i];
      if (!Overlaps(m, b)) continue;
      if ((h->Status & STATUS_NO_COLLIDE) || h == obj || h == obj->ChainNext) break;
      const int sides = ClassifyOverlap(h, m, b);
      if (sides < 0) continue;
      if (count == MAX_COLLISIONS) {
        overflow = true;
        break;
      }
      gCollisionList[count++] = {0, uint8_t(i), uint16_t(sides), COLLISION_TYPE_OBJ, h};
      gTotalSides |= uint16_t(sides);
    }
  }
  gNumCollisions = count;
  if (overflow) FatalAlert("CollisionDetect: gNumCollisions > MAX_COLLISIONS");
}

uint8_t HandleCollisions(ObjNode* obj, uint32_t cType, float deltaBounce) {
  const float factor = -std::fabs(deltaBounce);
  obj->PlatformNode = nullptr;
  const bool wasOnGround = obj->Status & STATUS_ON_GROUND;
  obj->Status &= ~STATUS_ON_GROUND;
  gNumCollisions = 0;
  gTotalSides = 0;
  uint16_t result = 0;
  int passes = 0;
  ObjNode* lastTrigger = nullptr;

  // Every pass walks the whole list again, so an axis already blocked must not have its velocity
  // scaled again: a single hit reverses it once, however many passes or boxes see it. Landing on a
  // platform slows the mover once too.
  bool scaledX = false, scaledZ = false, platformSlowed = false;
  bool landedOnPlatform = false;

  while (true) {
    // Passes of box detection and push-back.
    bool hitTrigger = false, hitPushSideways = false;
    while (true) {
      const OGLPoint3D start = gMoveCoord;
      if (obj->NumBoxes == 0) return 0;
      UpdateBoxFromGlobals(obj);
      CollisionDetect(obj, cType, gNumCollisions);
      const CollBoxType& m = obj->Boxes[0];

      AxisPush px, py, pz;
      int hits = 0;
      for (int i = 0; i < gNumCollisions; i++) {
        CollisionRecType& entry = gCollisionList[i];
        ObjNode* h = entry.objectPtr;
        // A trigger may delete objects; their records stay readable until the object list's walk ends.
        if (IsDeleted(h)) continue;
        const CollBoxType& b = h->Boxes[entry.targetBox];

        if (h->CType & cType & (CTYPE_TRIGGER_A | CTYPE_TRIGGER_B)) {
          if (h->TriggerFunc) {
            lastTrigger = h;
            if (!h->TriggerFunc(h, obj, entry.sides)) entry.sides = 0;
          }
          // A trigger that deleted the mover ends its collisions: nothing is left to push.
          if (IsDeleted(obj)) {
            obj->LastTriggerNode = nullptr;
            return uint8_t(result);
          }
          px.FromMovement(gMoveCoord.x - start.x);
          pz.FromMovement(gMoveCoord.z - start.z);
          hits++;
          hitTrigger = true;
          if (IsDeleted(h)) continue;
        }

        if ((h->CType & CTYPE_PLATFORM) && (entry.sides & SIDE_BOTTOM)) {
          obj->PlatformNode = h;
          landedOnPlatform = true;
        }

        const uint16_t sides = entry.sides;
        if (sides & SIDE_ALL) {
          hits++;
          if (h->SolidSides & SOLID_PUSH_SIDEWAYS) {
            px = py = pz = AxisPush();
            hitPushSideways = true;
          }
          if (sides & (SIDE_BACK | SIDE_FRONT)) {
            if (sides & SIDE_BACK)
              pz.Take(b.front - m.back + 0.01f, 1);
            else
              pz.Take(m.front - b.back + 0.01f, -1);
            if (!scaledZ) gMoveDelta.z *= factor;
            scaledZ = true;
          }
          if (sides & (SIDE_LEFT | SIDE_RIGHT)) {
            if (sides & SIDE_LEFT)
              px.Take(b.right - m.left + 0.01f, 1);
            else
              px.Take(m.right - b.left + 0.01f, -1);
            if (!scaledX) gMoveDelta.x *= factor;
            scaledX = true;
          }
          if (sides & SIDE_BOTTOM) {
            py.Take(b.top - m.bottom + 0.01f, 1);
            gMoveDelta.y = kLandedDeltaY;
          } else if (sides & SIDE_TOP) {
            py.Take(m.top - b.bottom + 1.0f, -1);
            gMoveDelta.y = 0;
          }
        }
        result |= sides;
        if (hitPushSideways) break;
      }

      if (hits == 0) break;
      gMoveCoord = {px.Apply(start.x), py.Apply(start.y), pz.Apply(start.z)};
      if (result & SIDE_BOTTOM) {
        if (!wasOnGround && landedOnPlatform && !platformSlowed) {
          gMoveDelta.x *= 0.8f;
          gMoveDelta.z *= 0.8f;
          platformSlowed = true;
        }
        obj->Status |= STATUS_ON_GROUND;
      }
      passes++;
      if (passes >= kMaxPasses || hitTrigger || hitPushSideways) break;
    }
    obj->LastTriggerNode = lastTrigger;

    // Fences move gMoveCoord themselves; the boxes get another look while passes remain.
    if ((cType & CTYPE_FENCE) && gObjectHooks.doFenceCollision && gObjectHooks.doFenceCollision(obj)) {
      result |= SIDE_ALL;
      passes++;
      if (passes <= 2) continue;
    }
    break;
  }

  if (cType & CTYPE_TERRAIN) {
    // The bottom where the pushes left the mover (the same as at the last pass's start unless that
    // pass pushed it).
    const float bottom = gMoveCoord.y + obj->BoxOffsets.bottom;
    const float terrainY = GetTerrainY(gMoveCoord.x, gMoveCoord.z);
    if (bottom <= terrainY) {
      gMoveCoord.y += terrainY - bottom;
      if (gMoveDelta.y < 0) {
        gMoveDelta.y *= factor;
        if (std::fabs(gMoveDelta.y) < kRestingSpeed) gMoveDelta.y = 0;
      }
      obj->Status |= STATUS_ON_GROUND;
      result |= SIDE_BOTTOM;
    }
  }

  if (cType & CTYPE_WATER) {
    int index = 0;
    if (gObjectHooks.isObjectInWater)
      gObjectHooks.isObjectInWater(obj, gMoveCoord.x, gMoveCoord.y, gMoveCoord.z, &index);
    else
      obj->Status &= ~STATUS_IN_WATER;
  }

  return uint8_t(result);
}

bool BoxHitsObject(float top, float bottom, float left, float right, float front, float back, ObjNode* obj) {
  const CollBoxType box = {left, right, front, back, top, bottom, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < NumBoxes(obj); i++)
    if (Overlaps(box, obj->Boxes[i])) return true;
  return false;
}

float FindHighestBoxTop(float x, float z, uint32_t cType) {
  float best = -10000000;
  for (const ObjNode* h = gObjectList; h && h->Slot < SLOT_PASSIVE; h = h->NextNode) {
    if (!(h->CType & cType) || (h->Status & STATUS_NO_COLLIDE) || !(h->SolidSides & SOLID_TOP)) continue;
    for (int i = 0; i < NumBoxes(h); i++) {
      const CollBoxType& b = h->Boxes[i];
      if (x < b.left || x > b.right || z < b.back || z > b.front) continue;
      if (b.top >= best) best = b.top + 0.1f;
    }
  }
  if (cType & CTYPE_TERRAIN) best = std::max(best, GetTerrainY(x, z));
  float waterY;
  if ((cType & CTYPE_WATER) && gObjectHooks.getWaterY && gObjectHooks.getWaterY(x, z, &waterY))
    best = std::max(best, waterY);
  return best;
}
