// Shards: the triangles of a destroyed object, each flying and spinning on its own until it shrinks
// away or reaches the ground.
//
// A shard keeps a reference to its material, so it stays drawable whatever happens to the model it came
// from; the reference goes when the shard dies or the pool is cleared.

#include <cmath>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Functions.h"
#include "Effects/EffectsLocal.h"
#include "Objects/Objects.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/Random.h"
#include "Terrain/Terrain.h"

ShardType gShards[MAX_SHARDS];
int32_t gNumShards = 0;

namespace {

// Where ExplodeGeometry looks for a free shard next: shards are taken in turn around the pool.
int gNextShard = 0;

struct ExplodeParams {
  ObjNode* obj;
  float boomForce;
  uint8_t mode;
  int triangleStep;
  float decaySpeed;
  OGLPoint3D centre;  // of the object's bounding box, in world space
};

void KillShard(ShardType& shard) {
  shard.isActive = false;
  if (shard.material) MO_DisposeObjectReference(shard.material);
  shard.material = nullptr;
  gNumShards--;
}

void BuildShardMatrix(ShardType& shard) {
  OGLMatrix4x4 scale, rotation, translation;
  OGLMatrix4x4_SetScale(&scale, shard.scale, shard.scale, shard.scale);
  OGLMatrix4x4_SetRotate_XYZ(&rotation, shard.rot.x, shard.rot.y, shard.rot.z);
  OGLMatrix4x4_SetTranslate(&translation, shard.coord.x, shard.coord.y, shard.coord.z);
  OGLMatrix4x4_Multiply(&scale, &rotation, &shard.matrix);
  OGLMatrix4x4_Multiply(&shard.matrix, &translation, &shard.matrix);
}

ShardType* FindFreeShard() {
  if (gNumShards >= MAX_SHARDS) return nullptr;
  for (int n = 0; n < MAX_SHARDS; n++) {
    ShardType& shard = gShards[gNextShard];
    gNextShard = (gNextShard + 1) % MAX_SHARDS;
    if (!shard.isActive) return &shard;
  }
  return nullptr;
}

// Every triangleStep-th triangle of one mesh whose points become world points through `toWorld`.
// False once the pool is full.
bool ExplodeMesh(const ExplodeParams& e, const MOVertexArrayData& mesh, const OGLMatrix4x4& toWorld) {
  MetaObject* material = mesh.numMaterials > 0 ? mesh.materials[0] : nullptr;
  for (int t = 0; t < mesh.numTriangles; t += e.triangleStep) {
    ShardType* shard = FindFreeShard();
    if (!shard) return false;

    OGLPoint3D p[3];
    bool inside = true;
    for (int k = 0; k < 3; k++) {
      const uint32_t v = mesh.triangles[t].vertexIndices[k];
      if (v >= uint32_t(mesh.numPoints))
        inside = false;
      else
        OGLPoint3D_TransformArray(&mesh.points[v], &toWorld, &p[k], 1);
    }
    if (!inside) continue;  // a damaged index makes no shard

    ShardType& s = *shard;
    s = {};
    s.coord = {(p[0].x + p[1].x + p[2].x) / 3, (p[0].y + p[1].y + p[2].y) / 3,
               (p[0].z + p[1].z + p[2].z) / 3};
    for (int k = 0; k < 3; k++) {
      s.points[k] = {p[k].x - s.coord.x, p[k].y - s.coord.y, p[k].z - s.coord.z};
      const uint32_t v = mesh.triangles[t].vertexIndices[k];
      s.uvs[k] = mesh.uvs[0] ? mesh.uvs[0][v] : OGLTextureCoord{0, 0};
    }
    s.material = material;
    if (material) material->refCount++;
    s.color = e.obj->Color;
    s.glow = e.obj->Status & STATUS_GLOW;
    s.scale = 1;

    const float f = e.boomForce;
    if (e.mode & SHARD_MODE_FROMORIGIN) {
      OGLVector3D out;
      NormalizeVector(s.coord.x - e.centre.x, s.coord.y - e.centre.y, s.coord.z - e.centre.z, &out);
      s.delta = {out.x * f, out.y * f, out.z * f};
    } else {
      s.delta = {RandomSigned() * f, RandomSigned() * f, RandomSigned() * f};
    }
    if (e.mode & SHARD_MODE_LIFT) s.delta.y += 1.5f * f;

    s.rotDelta = {RandomSigned() * f * 0.008f, RandomSigned() * f * 0.008f, RandomSigned() * f * 0.008f};
    s.mode = e.mode;
    s.decaySpeed = e.decaySpeed;
    BuildShardMatrix(s);
    s.isActive = true;
    gNumShards++;
  }
  return true;
}

// The meshes of a display group's tree, each under the matrices before it in its groups (as drawing
// applies them). Materials and pick ids are passed over. False once the pool is full.
bool ExplodeGeometry_Recurse(const ExplodeParams& e, MetaObject* mo, OGLMatrix4x4& matrix) {
  if (!MO_IsLiveObject(mo)) FatalAlert("ExplodeGeometry_Recurse: cookie is invalid!");
  switch (mo->objectType) {
    case MO_TYPE_GROUP: {
      OGLMatrix4x4 inner = matrix;
      const MOGroupData& group = mo->data.group;
      for (int i = 0; i < group.numObjectsInGroup; i++)
        if (!ExplodeGeometry_Recurse(e, group.objects[i], inner)) return false;
      return true;
    }
    case MO_TYPE_GEOMETRY:
      if (mo->objectSubType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
        FatalAlert("ExplodeGeometry_Recurse: unknown sub-type!");
      return ExplodeMesh(e, mo->data.geometry, matrix);
    case MO_TYPE_MATRIX: OGLMatrix4x4_Multiply(&mo->data.matrix, &matrix, &matrix); return true;
    case MO_TYPE_MATERIAL:
    case MO_TYPE_PICKID: return true;
    default: FatalAlert("ExplodeGeometry_Recurse: unknown sub-type!");
  }
}

OGLPoint3D BoxCentre(const OGLBoundingBox& b) {
  return {(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2, (b.minZ + b.maxZ) / 2};
}

// One object of the chain. False once the pool is full.
bool ExplodeObject(ExplodeParams& e) {
  ObjNode* obj = e.obj;
  e.centre = obj->Coord;
  switch (obj->Genre) {
    case GENRE_DISPLAY_GROUP: {
      if (!obj->GroupMO) return true;
      if (!obj->LocalBBox.isEmpty) {
        const OGLPoint3D local = BoxCentre(obj->LocalBBox);
        OGLPoint3D_Transform(&local, &obj->WorldMatrix, &e.centre);
      }
      OGLMatrix4x4 matrix;
      OGLMatrix4x4_SetIdentity(&matrix);
      return ExplodeGeometry_Recurse(e, obj->GroupMO, matrix);
    }
    case GENRE_SKELETON: {
      if (!obj->Skeleton) return true;
      UpdateSkinnedGeometry(obj);  // world points of the pose as it stands now
      if (!obj->LocalBBox.isEmpty) {
        const OGLPoint3D c = BoxCentre(obj->LocalBBox);  // world-oriented, around Coord
        e.centre = {obj->Coord.x + c.x, obj->Coord.y + c.y, obj->Coord.z + c.z};
      }
      OGLMatrix4x4 identity;
      OGLMatrix4x4_SetIdentity(&identity);
      const int type = obj->Type;
      for (int i = 0; i < obj->Skeleton->Definition->numDecomposedTriMeshes; i++)
        if (!ExplodeMesh(e, gSkinnedMeshes[type][i], identity)) return false;
      return true;
    }
    default: return true;  // sprites, text, custom objects: no geometry of their own
  }
}

}  // namespace

void InitShards() {
  for (ShardType& shard : gShards) {
    if (shard.isActive && shard.material) MO_DisposeObjectReference(shard.material);
    shard = {};
  }
  gNumShards = 0;
  gNextShard = 0;
}

void ExplodeGeometry(ObjNode* obj, float boomForce, uint8_t shardMode, int triangleStep, float decaySpeed) {
  ExplodeParams e = {nullptr, boomForce, shardMode, triangleStep < 1 ? 1 : triangleStep, decaySpeed, {}};
  for (ObjNode* o = obj; o; o = o->ChainNext) {
    e.obj = o;
    if (!ExplodeObject(e)) return;
    if (o->ChainNext == obj) return;  // a chain that leads back is walked once
  }
}

void MoveShards(ObjNode*) {
  if (gNumShards < 0) DoAssert("MoveShards", 369, "gNumShards >= 0");
  if (gNumShards == 0) return;
  const float dt = gFrameDuration;

  for (ShardType& s : gShards) {
    if (!s.isActive) continue;
    s.rot.x += s.rotDelta.x * dt;
    s.rot.y += s.rotDelta.y * dt;
    s.rot.z += s.rotDelta.z * dt;
    s.delta.y -= ((s.mode & SHARD_MODE_HEAVYGRAVITY) ? SHARD_HEAVY_GRAVITY : SHARD_GRAVITY) * dt;
    s.coord.x += s.delta.x * dt;
    s.coord.y += s.delta.y * dt;
    s.coord.z += s.delta.z * dt;

    const float ground = GetTerrainY(s.coord.x, s.coord.z);
    if (s.coord.y <= ground) {
      if (!(s.mode & SHARD_MODE_BOUNCE)) {
        KillShard(s);
        continue;
      }
      s.coord.y = ground;
      s.delta.y *= -0.5f;
      s.delta.x *= 0.9f;
      s.delta.z *= 0.9f;
    }

    s.scale -= s.decaySpeed * dt;
    if (s.scale <= 0) {
      KillShard(s);
      continue;
    }
    BuildShardMatrix(s);
  }
}

void DrawShards(ObjNode*) {
  if (gNumShards < 0) DoAssert("DrawShards", 446, "gNumShards > 0");
  if (gNumShards == 0) return;

  for (const ShardType& s : gShards) {
    if (!s.isActive) continue;
    gGlobalColorFilter = {s.color.r, s.color.g, s.color.b, 1};
    gGlobalTransparency = s.color.a;
    if (s.material) {
      MO_DrawMaterial(s.material);
    } else {
      glDisable(GL_TEXTURE_2D);
      glColor4f(s.color.r, s.color.g, s.color.b, s.color.a);
    }
    if (s.glow) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    OGLVector3D normal;
    const OGLPoint3D* p = s.points;
    const OGLVector3D a = {p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    const OGLVector3D b = {p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
    OGLVector3D_Cross(&a, &b, &normal);

    glPushMatrix();
    glMultMatrixf(s.matrix.value);
    glBegin(GL_TRIANGLES);
    glNormal3f(normal.x, normal.y, normal.z);
    for (int k = 0; k < 3; k++) {
      glTexCoord2f(s.uvs[k].u, s.uvs[k].v);
      glVertex3f(p[k].x, p[k].y, p[k].z);
    }
    glEnd();
    glPopMatrix();
    gPolysThisFrame++;
  }

  gGlobalColorFilter = {1, 1, 1, 1};
  gGlobalTransparency = 1;
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
