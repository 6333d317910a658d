// The hero's shield: two glowing shells around him that take enemy hits while it has power. They are
// invisible until a hit makes them flash.

#include <cmath>

#include "3D/KM3D/KM3D.h"
#include "Effects/Effects.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "Terrain/TerrainItems.h"

float gShieldPower = 0;
float gShieldFlash = 0;
ObjNode* gShieldObjs[2] = {nullptr, nullptr};

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kShellScale = 1.2f;
constexpr uint16_t kShellSlot = 2999;  // drawn after everything solid: it writes no depth
constexpr float kFlashOnHit = 0.8f;
constexpr float kFlashFadePerSecond = 1.6f;

// Per shell: tint, extra scale, starting heading and spin about y. Shell 0 is the one shots hit.
struct ShellDef {
  float r, g, b;
  float scale;
  float rotY, spinY;
};
const ShellDef kShells[2] = {
    {1, 0.3f, 1, 1.06f, kPi, -3.5f},
    {1, 0.8f, 0.6f, 1, 0, 3.5f},
};

bool IsLive(const ObjNode* obj) { return obj && obj->CType != INVALID_NODE_FLAG; }

ObjNode* MakeShell(int n) {
  const ShellDef& def = kShells[n];
  gNewObjectDef.group = MODEL_GROUP_GLOBAL;
  gNewObjectDef.type = GLOBAL_ObjType_ShieldShell;
  gNewObjectDef.coord = gPlayerCoord;
  gNewObjectDef.flags =
      STATUS_DONT_CULL | STATUS_DOUBLE_SIDED | STATUS_GLOW | STATUS_NO_LIGHTING | STATUS_NO_ZWRITE;
  gNewObjectDef.slot = kShellSlot;
  gNewObjectDef.moveFunc = ShieldMove;
  gNewObjectDef.rot = def.rotY;
  gNewObjectDef.scale = kShellScale;
  ObjNode* shell = MakeNewDisplayGroupObject(&gNewObjectDef);

  shell->Color.r = def.r;
  shell->Color.g = def.g;
  shell->Color.b = def.b;
  shell->Scale.x *= def.scale;
  shell->Scale.y *= def.scale;
  shell->Scale.z *= def.scale;
  shell->RotSpeed.y = def.spinY;
  if (n == 0) {
    shell->CType = CTYPE_STOPS_ENEMY_SHOTS;
    shell->ShotFunc = ShieldHit;
  }
  RebuildObjectMatrix(shell);
  return shell;
}

}  // namespace

void UpdatePlayerShield() {
  if (gShieldPower <= 0) {
    gShieldPower = 0;
    for (ObjNode*& shell : gShieldObjs) {
      DeleteObject(shell);
      shell = nullptr;
    }
    return;
  }

  for (int n = 0; n < 2; n++) {
    if (!IsLive(gShieldObjs[n])) gShieldObjs[n] = MakeShell(n);
    gShieldObjs[n]->Color.a = gShieldFlash;
  }
  gShieldFlash = std::fmax(0.0f, gShieldFlash - kFlashFadePerSecond * gFrameDuration);
}

void ShieldMove(ObjNode* shell) {
  shell->Rot.y += shell->RotSpeed.y * gFrameDuration;
  shell->Rot.x += 0.1f * gFrameDuration;

  // Without a hero there is nothing to follow: the shell stays where it was.
  const ObjNode* hero = gPlayerObj;
  if (IsLive(hero)) {
    const OGLBoundingBox& b = hero->LocalBBox;
    shell->Coord = {hero->Coord.x + (b.minX + b.maxX) * 0.5f, hero->Coord.y + (b.minY + b.maxY) * 0.5f,
                    hero->Coord.z + (b.minZ + b.maxZ) * 0.5f};
  }
  RebuildObjectMatrix(shell);
}

void ShieldAbsorb(float damage) {
  PlayEffect(EFFECT_SHIELDHIT);
  gShieldFlash = kFlashOnHit;
  gShieldPower = std::fmax(0.0f, gShieldPower - 2 * damage);
}

void ShieldHit(ObjNode* projectile, ObjNode* shell, const OGLPoint3D* hitPoint) {
  MakePuff(hitPoint ? *hitPoint : shell->Coord, 10, 12, BLEND_SRC_ALPHA, BLEND_ONE, 1);
  // An instant hit has no projectile to carry its damage: it counts as one.
  ShieldAbsorb(projectile ? projectile->Damage : 1.0f);
}
