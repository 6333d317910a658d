// The Duel's camera script: twelve shots on the hero and the duelers, played in ever shorter cuts
// until the draw.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Enemies/Enemies.h"
#include "Modes/Duel.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "System/FrameTiming.h"
#include "System/Random.h"

int32_t gDuelCamShot = 0;
float gDuelCamTimer = 0;
int32_t gDuelCamIndex = 0;
float gDuelCamSpin = 0;
ObjNode* gDuelCamEnemy = nullptr;
OGLPoint3D gDuelCamFrom = {0, 0, 0}, gDuelCamTo = {0, 0, 0};
float gDuelCamFov = 1.0f;

// Entries are played in order, each shot for its seconds, with cuts shrinking from 3–4 s down to
// 0.5 s. The durations sum to 60.2 s, so the draw starts about a minute after InitDuelCamera, with
// shot 11 left running.
const DuelCameraEntry kDuelCameraScript[] = {
    {0, 3},    {5, 3},    {8, 4},    {6, 4},    {3, 3},    {7, 3},    {9, 4},    {0, 2},    {10, 3},
    {8, 3},    {6, 3},    {4, 3},    {2, 3},    {7, 2.2f}, {3, 2.2f}, {7, 1.6f}, {3, 1.6f}, {4, 1.2f},
    {2, 1.2f}, {7, 1},    {3, 1},    {4, 0.8f}, {2, 0.8f}, {4, 0.8f}, {2, 0.8f}, {7, 0.5f}, {3, 0.5f},
    {7, 0.5f}, {3, 0.5f}, {7, 0.5f}, {3, 0.5f}, {11, 1},   {-1, 0},
};
const int kDuelCameraScriptLength = int(std::size(kDuelCameraScript));

namespace {

OGLPoint3D& From() { return gDuelCamFrom; }
OGLPoint3D& To() { return gDuelCamTo; }

// The direction a dueler's shot looks from, by its dueler index: shots 4 and 5 stand behind it along
// -x, -z or +z; shot 7 stands beside its gun hand along -z, +x or -x.
const OGLVector3D kBackAway[MAX_DUELERS] = {{-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
const OGLVector3D kGunHandAway[MAX_DUELERS] = {{0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
// The per-frame direction shot 7's eye point drifts, chosen by dueler index.
const OGLVector3D kGunHandDrift[MAX_DUELERS] = {{-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};

// The index comes from IntVal[4], which AddDueler sets. Clamping keeps the three direction tables
// in range.
int DuelerIndex(const ObjNode* enemy) { return std::clamp(int(enemy->IntVal[4]), 0, MAX_DUELERS - 1); }

// A nil slot and a node marked INVALID_NODE_FLAG both count as gone.
bool Alive(const ObjNode* obj) { return obj && obj->CType != INVALID_NODE_FLAG; }

// Midpoint x of dueler 0 and the hero, and their distance (shots 9 to 11).
void HeroAndFirstDueler(const OGLPoint3D& h, float* m, float* d) {
  // Requires gDuelers[0] to be non-nil; every caller checks d0 or haveD0 first.
  const OGLPoint3D& d0 = gDuelers[0]->Coord;
  *m = (d0.x + h.x) * 0.5f;
  *d = OGLPoint3D_Distance(&d0, &h);
}

// The start values of `shot`. A shot on a dueler that does not exist keeps the previous points.
void StartShot(int shot) {
  const ObjNode* hero = gPlayerObj;
  if (!hero) return;
  const OGLPoint3D h = hero->Coord;
  ObjNode* d0 = Alive(gDuelers[0]) ? gDuelers[0] : nullptr;
  OGLPoint3D& from = From();
  OGLPoint3D& to = To();

  // Each case sets only some coordinates. For shots 0–3, 9 and 10, MoveShot fills the rest every
  // frame, for example shot 0's from.x and to.
  switch (shot) {
    case 0:
      from.y = h.y - 20;
      from.z = h.z;
      gDuelCamFov = 0.9f;
      break;
    case 1:
      to.y = h.y;
      to.z = h.z;
      from.y = h.y - 20;
      from.z = h.z + 400;
      gDuelCamFov = 0.6f;
      break;
    case 2:
      from.y = h.y + 60;
      from.z = h.z;
      to.y = h.y + 70;
      to.z = h.z;
      gDuelCamFov = 0.5f;
      break;
    case 3:
      from.y = to.y = h.y - 15;
      from.z = h.z - 100;
      to.z = h.z;
      gDuelCamFov = 0.5f;
      break;
    case 4: {
      // Shots 4, 5 and 7 pick a fresh random dueler each time they start. With none alive,
      // gDuelCamEnemy is nil and the points stay as the previous shot left them.
      gDuelCamEnemy = PickRandomDueler();
      if (!gDuelCamEnemy) break;
      OGLPoint3D head = gDuelCamEnemy->Coord;
      FindEnemyHeadCoord(gDuelCamEnemy, &head);
      const OGLVector3D& away = kBackAway[DuelerIndex(gDuelCamEnemy)];
      to = {head.x, head.y + 15, head.z};
      // For example, dueler 0's direction is (-1, 0, 0), so the eye sits 100 units toward -x of
      // the head, both points 15 above it.
      from = {head.x + away.x * 100, head.y + 15, head.z + away.z * 100};
      gDuelCamFov = 0.5f;
      break;
    }
    case 5: {
      gDuelCamEnemy = PickRandomDueler();
      if (!gDuelCamEnemy) break;
      const OGLPoint3D& d = gDuelCamEnemy->Coord;
      const OGLVector3D& away = kBackAway[DuelerIndex(gDuelCamEnemy)];
      to = {d.x, d.y + 30, d.z};
      from = {d.x + away.x * 300, d.y + 10, d.z + away.z * 300};
      gDuelCamFov = 0.8f;
      break;
    }
    case 6:
      if (!d0) break;
      from = {d0->Coord.x + 130, d0->Coord.y + 70, d0->Coord.z - 40};
      to = {h.x, h.y, h.z + 100};
      gDuelCamFov = 0.4f;
      break;
    case 7: {
      gDuelCamEnemy = PickRandomDueler();
      if (!gDuelCamEnemy) break;
      OGLPoint3D hand = gDuelCamEnemy->Coord;
      FindEnemyGunHandCoord(gDuelCamEnemy, &hand);
      const OGLVector3D& away = kGunHandAway[DuelerIndex(gDuelCamEnemy)];
      to = {hand.x, hand.y - 10, hand.z};
      from = {hand.x + away.x * 140, hand.y - 10, hand.z + away.z * 140};
      gDuelCamFov = 0.5f;
      break;
    }
    case 8:
      if (!d0) break;
      from = {h.x - 130, h.y + 50, h.z - 70};
      to = {d0->Coord.x, d0->Coord.y - 40, d0->Coord.z + 100};
      gDuelCamFov = 0.4f;
      break;
    case 9:
      if (!d0) break;
      from.z = h.z;
      to.y = h.y;
      to.z = h.z;
      gDuelCamFov = 1.3f;
      break;
    case 10:
      if (!d0) break;
      to.y = h.y;
      from.y = h.y + 90;
      to.z = h.z;
      gDuelCamFov = 1.0f;
      break;
    case 11: {
      if (!d0) break;
      float m, d;
      HeroAndFirstDueler(h, &m, &d);
      to.y = h.y;
      from.y = h.y + 90;
      from.x = to.x = m;
      // With h.z = 0 and a distance of 400, from.z = (0 - 400) * 0.95 = -380.
      from.z = (h.z - d) * 0.95f;
      gDuelCamFov = 1.0f;
      break;
    }
  }
}

// The running shot's rule for this frame.
void MoveShot(int shot, float dt) {
  const ObjNode* hero = gPlayerObj;
  if (!hero) return;
  const OGLPoint3D h = hero->Coord;
  const bool haveD0 = Alive(gDuelers[0]);
  OGLPoint3D& from = From();
  OGLPoint3D& to = To();

  switch (shot) {
    case 0:
      from.x = h.x + 250;
      to = h;
      break;
    case 1: from.x = to.x = h.x + 25; break;
    case 2:
      from.x = h.x + 90;
      to.x = h.x;
      break;
    case 3:
      from.x = h.x + 4;
      to.x = h.x - 4;
      break;
    // Shots 4 and 5 slowly back the eye away from the dueler at 6 units per second; nothing moves
    // if that dueler is gone.
    case 4:
    case 5:
      if (Alive(gDuelCamEnemy)) {
        const OGLVector3D& away = kBackAway[DuelerIndex(gDuelCamEnemy)];
        from.x += away.x * 6 * dt;
        from.z += away.z * 6 * dt;
      }
      break;
    case 6: from.y += 2 * dt; break;
    case 7:
      if (Alive(gDuelCamEnemy)) {
        const OGLVector3D& drift = kGunHandDrift[DuelerIndex(gDuelCamEnemy)];
        from.x += drift.x * 3 * dt;
        from.z += drift.z * 3 * dt;
      }
      break;
    case 8:
      from.x += 3 * dt;
      from.y += 2 * dt;
      break;
    case 9:
      if (haveD0) {
        float m, d;
        HeroAndFirstDueler(h, &m, &d);
        from.x = m;
        to.x = m - 10;
        from.y = h.y + 1.3f * d;
      }
      break;
    case 10:
      if (haveD0) {
        float m, d;
        HeroAndFirstDueler(h, &m, &d);
        from.x = to.x = m;
        from.z = (h.z - d) * 0.95f;
      }
      break;
    // Shot 11 rises 10 units/s while it circles `to` in the xz plane. Each frame it rotates by
    // spin * dt, with spin growing 0.1 per second up to 0.5 rad/s. For example, after 1 s at 60
    // fps the spin is 0.1 and each step turns about 0.0017 rad.
    case 11: {
      if (!haveD0) break;
      from.y += 10 * dt;
      gDuelCamSpin = std::min(0.5f, gDuelCamSpin + 0.1f * dt);
      const float angle = gDuelCamSpin * dt;
      const float dx = from.x - to.x, dz = from.z - to.z;
      const float c = std::cos(angle), s = std::sin(angle);
      from.x = to.x + dx * c + dz * s;
      from.z = to.z - dx * s + dz * c;
      break;
    }
  }
}

}  // namespace

// The liveness check first makes sure the retry loop below ends. Nil or dead slots drawn by
// NextRandom() % 3 are simply redrawn.
ObjNode* PickRandomDueler() {
  bool any = false;
  for (ObjNode* enemy : gDuelers) any = any || Alive(enemy);
  if (!any) return nullptr;
  for (;;) {
    ObjNode* enemy = gDuelers[NextRandom() % MAX_DUELERS];
    if (Alive(enemy)) return enemy;
  }
}

// The timer starts at 0 so the call below starts script entry 0 at once, before the first frame is
// drawn.
void InitDuelCamera() {
  gDuelCamShot = 0;
  gDuelCamTimer = 0;
  gDuelCamIndex = 0;
  gDuelCamSpin = 0;
  gDuelCamEnemy = nullptr;
  if (gPlayerObj) gDuelCamFrom = gDuelCamTo = gPlayerObj->Coord;
  UpdateDuelCamera();
}

void UpdateDuelCamera() {
  const float dt = gFrameDuration;
  // After the draw, the script stops advancing and only MoveShot keeps moving the last shot.
  if (!gDuelDrawStarted) {
    gDuelCamTimer -= dt;
    if (gDuelCamTimer <= 0) {
      const DuelCameraEntry& entry = kDuelCameraScript[gDuelCamIndex];
      gDuelCamTimer = entry.seconds;
      if (entry.shot < 0) {
        gDuelDrawStarted = true;  // the index stays on the terminator
      } else {
        gDuelCamIndex++;
        gDuelCamShot = entry.shot;
        StartShot(entry.shot);
      }
    }
  }

  MoveShot(gDuelCamShot, dt);
  // The shot's field of view and points are pushed to the view every frame.
  if (gGameViewInfoPtr) {
    gGameViewInfoPtr->fov = gDuelCamFov;
    const OGLVector3D up = {0, 1, 0};
    OGL_UpdateCameraFromToUp(&gDuelCamFrom, &gDuelCamTo, &up);
  }
}
