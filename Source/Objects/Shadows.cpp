// Shadows: a textured quad object under its owner, on the ground, on shadow-blocking objects or on
// water, shrinking as the owner rises.

#include <algorithm>

#include "3D/OGL_Support/OGL_Functions.h"
#include "Objects/ObjectDraw.h"
#include "System/Alerts.h"
#include "System/SpriteNames.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainTilt.h"

namespace {

constexpr float kShadowLift = 1.1f;             // above whatever it lies on
constexpr uint32_t kShadowBlockerCType = 0x80;  // CTYPE_SHADOW_BLOCKER of the collision types
constexpr float kShadowHalfSize = 20;

// The highest top of a shadow-blocking box under (x, z) that counts for an owner whose feet are at
// `bottom`: a top at or below the feet, or at or below `limit`. False when none counts.
bool FindBlockerTop(const ObjNode* owner, float x, float z, float bottom, float limit, float* highest) {
  bool found = false;
  for (const ObjNode* o = gObjectList; o && o->Slot < SLOT_PASSIVE; o = o->NextNode) {
    if (!(o->CType & kShadowBlockerCType) || o == owner) continue;
    const int n = std::min<int>(o->NumBoxes, MAX_COLLISION_BOXES);
    for (int i = 0; i < n; i++) {
      const CollBoxType& b = o->Boxes[i];
      if (x < b.left || x > b.right || z < b.back || z > b.front) continue;
      if (b.top > bottom && b.top > limit) continue;
      *highest = std::max(*highest, b.top);
      found = true;
    }
  }
  return found;
}

}  // namespace

ObjNode* AddShadow(ObjNode* obj, int shadowType, float scaleX, float scaleZ, bool checkBlockers) {
  if (!obj) return nullptr;
  // A second shadow would leave the first one behind, drawn where it was for ever.
  if (obj->Shadow) {
    DeleteObject(obj->Shadow);
    obj->Shadow = nullptr;
  }

  // A definition of its own: creators keep using gNewObjectDef around this call.
  ObjectDefType def = {};
  def.genre = GENRE_CUSTOM;
  def.coord = {obj->Coord.x, GetTerrainY(obj->Coord.x, obj->Coord.z) + kShadowLift, obj->Coord.z};
  def.flags = gFadeStatusBits | STATUS_NO_LIGHTING | STATUS_NO_ZWRITE | STATUS_NO_FOG;
  def.slot = int16_t(obj->Slot <= SLOT_PASSIVE ? SLOT_PASSIVE + 1 : obj->Slot + 1);
  def.moveFunc = nullptr;
  def.rot = obj->Rot.y;
  def.scale = scaleX;

  ObjNode* shadow = MakeNewObject(&def);
  shadow->FloatVal[0] = scaleX;
  shadow->FloatVal[1] = scaleZ;
  shadow->Flag[0] = checkBlockers;
  shadow->Kind = shadowType;
  shadow->DrawFunc = DrawShadowQuad;
  RebuildObjectMatrix(shadow);  // drawable before its first placement
  obj->Shadow = shadow;
  return shadow;
}

void PlaceShadow(ObjNode* obj) {
  ObjNode* shadow = obj->Shadow;
  if (!shadow || shadow->CType == INVALID_NODE_FLAG) return;

  shadow->Color.a = 0.9f * obj->Color.a;
  const float x = obj->Coord.x, z = obj->Coord.z;
  shadow->Coord.x = x;
  shadow->Coord.z = z;
  shadow->Rot.y = obj->Rot.y;
  const float bottom = obj->Coord.y + obj->BoxOffsets.bottom;

  if (shadow->Flag[0]) {
    bool blocked = false;
    float limit = obj->Coord.y + obj->BoxOffsets.top;
    float waterY;
    if (gObjectHooks.getWaterY && gObjectHooks.getWaterY(x, z, &waterY)) {
      shadow->Coord.y = waterY + kShadowLift;
      blocked = shadow->Coord.y > GetTerrainY(x, z);
      limit = waterY;
    }
    // Over water with no box that counts, the shadow goes far below the world, out of sight.
    float highest = -100000;
    if (FindBlockerTop(obj, x, z, bottom, limit, &highest)) blocked = true;
    if (blocked) {
      shadow->Coord.y = highest + kShadowLift;
      shadow->Scale.x = shadow->FloatVal[0];
      shadow->Scale.z = shadow->FloatVal[1];
      RebuildObjectMatrix(shadow);
      return;
    }
  }

  // The new scale shows from the next placement on.
  TiltOnTerrain(shadow, kShadowLift, nullptr);
  const float f = 1 - std::max(0.0f, (bottom - shadow->Coord.y) * 0.001f);
  shadow->Scale.x = std::max(0.0f, f * shadow->FloatVal[0]);
  shadow->Scale.z = std::max(0.0f, f * shadow->FloatVal[1]);
}

void DrawShadowQuad(ObjNode* shadow) {
  // Without the sprite module's images there is nothing to draw with.
  const int32_t count = gMOSpriteLookup.countSprites ? gMOSpriteLookup.countSprites(SPRITE_GROUP_GLOBAL) : 0;
  if (count == 0 || !gMOSpriteLookup.getSprite) return;
  if (shadow->Kind < 0 || shadow->Kind >= count)
    FatalAlert("DrawShadowQuad: illegal shadow type %d", shadow->Kind);
  MetaObject* material = gMOSpriteLookup.getSprite(SPRITE_GROUP_GLOBAL, int16_t(shadow->Kind)).material;

  OGL_PushState();
  glMultMatrixf(shadow->WorldMatrix.value);
  gGlobalTransparency = shadow->Color.a;
  MO_DrawMaterial(material);
  glDisable(GL_CULL_FACE);

  static const float kCorners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  static const float kUVs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; i++) {
    glTexCoord2fv(kUVs[i]);
    glVertex3f(kCorners[i][0] * kShadowHalfSize, 0, kCorners[i][1] * kShadowHalfSize);
  }
  glEnd();
  gPolysThisFrame += 2;

  glEnable(GL_CULL_FACE);
  OGL_PopState();
  gGlobalTransparency = 1;
}
