// Creation, groups, reference counting and disposal of meta-objects, and the list of all of them.

#include "3D/MetaObjects/MetaObjects.h"

#include <SDL_opengl.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <unordered_set>

#include "System/Alerts.h"
#include "System/GameMemory.h"

// A doubly linked list of every live object. New objects are appended at the tail by
// AllocateEmptyMetaObject and unlinked by DetachFromLinkedList, and gNumMetaObjects tracks its
// length.
MetaObject* gFirstMetaObject = nullptr;
MetaObject* gLastMetaObject = nullptr;
int32_t gNumMetaObjects = 0;

// Zero-initialised, so both function pointers are null until the sprite module installs them.
// Every caller checks them before use.
MOSpriteLookup gMOSpriteLookup = {};

namespace {

// Addresses of the live objects. A cookie is read only through an address listed here, so a second
// dispose or a stray pointer is reported without touching memory that was given back.
std::unordered_set<const MetaObject*>& LiveObjects() {
  // A function-local static, so it is constructed on first use, whatever order the globals are
  // initialised in.
  static std::unordered_set<const MetaObject*> objects;
  return objects;
}

// The bytes in front of the union. An object is allocated as this header plus only its own type's
// member, so only that member may ever be touched.
constexpr size_t kHeaderSize = offsetof(MetaObject, data);

// A return of 0 marks an unknown type, which AllocateEmptyMetaObject treats as fatal.
size_t DataSizeOf(FourCharCode type) {
  switch (type) {
    case MO_TYPE_GEOMETRY: return sizeof(MOVertexArrayData);
    case MO_TYPE_GROUP: return sizeof(MOGroupData);
    case MO_TYPE_MATERIAL: return sizeof(MOMaterialData);
    case MO_TYPE_MATRIX: return sizeof(OGLMatrix4x4);
    case MO_TYPE_PICKID: return sizeof(uint32_t);
    case MO_TYPE_PICTURE: return sizeof(MOPictureData);
    case MO_TYPE_SPRITE: return sizeof(MOSpriteData);
    default: return 0;
  }
}

MetaObject* AllocateEmptyMetaObject(FourCharCode type, uint32_t subType) {
  const size_t dataSize = DataSizeOf(type);
  if (dataSize == 0) FatalAlert("AllocateEmptyMetaObject: object type not recognized");
  if (type == MO_TYPE_GEOMETRY && subType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
    FatalAlert("AllocateEmptyMetaObject: object subtype not recognized");

  // The zeroed allocation means every data field starts at 0 or null until the type-specific setup
  // fills it.
  auto* obj = reinterpret_cast<MetaObject*>(AllocZeroedPtr(SInt32(kHeaderSize + dataSize)));
  obj->cookie = MO_COOKIE;
  // This single reference belongs to the creator.
  obj->refCount = 1;
  obj->objectType = type;
  obj->objectSubType = subType;
  obj->reserved = nullptr;
  obj->prevNode = nullptr;
  obj->nextNode = nullptr;

  // An empty list must have both ends null. A head without a tail means the list is corrupt.
  if (!gLastMetaObject) {
    if (gFirstMetaObject)
      FatalAlert("AllocateEmptyMetaObject: gFirstMetaObject & gLastMetaObject should be nil");
    gFirstMetaObject = obj;
  } else {
    obj->prevNode = gLastMetaObject;
    gLastMetaObject->nextNode = obj;
  }
  gLastMetaObject = obj;
  gNumMetaObjects++;
  // Registering the address here is what lets MO_IsLiveObject accept it from now on.
  LiveObjects().insert(obj);
  return obj;
}

// Null is tolerated because unused material slots are null.
void AddReference(MetaObject* obj) {
  if (obj) obj->refCount++;
}

void SetMetaObjectToGeometry(MetaObject* obj, uint32_t subType, const MOVertexArrayData* data) {
  if (subType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY) FatalAlert("SetMetaObjectToGeometry: unknown subType");
  // A shallow copy: the array pointers pass to the object, which frees them on disposal. Each of
  // the first numMaterials material slots, at most 2, then gains one reference.
  obj->data.geometry = *data;
  for (int i = 0; i < data->numMaterials && i < 2; i++) AddReference(data->materials[i]);
}

void SetMetaObjectToPicture(MetaObject* obj, const char* path) {
  int width = 0, height = 0;
  const uint32_t texture = OGL_TextureMap_LoadImageFile(path, &width, &height);

  MOMaterialData material = {};
  material.drawContext = gGLContext;
  material.flags = KM3D_MATERIALFLAG_TEXTURED | KM3D_MATERIALFLAG_CLAMP_U | KM3D_MATERIALFLAG_CLAMP_V;
  material.diffuseColor = {1, 1, 1, 1};
  material.numMipmaps = 1;
  material.width = width;
  material.height = height;
  material.pixelSrcFormat = GL_RGBA;
  material.pixelDstFormat = GL_RGB;
  material.textureName[0] = texture;
  // The picture holds the material's only reference.
  obj->data.picture.material = MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &material);
}

void SetMetaObjectToSprite(MetaObject* obj, const MOSpriteSetupData* setup) {
  if (setup->loadFile) FatalAlert("IMPLEMENT ME: %s:%d", "SetMetaObjectToSprite", __LINE__);
  // With no lookup installed the count is 0, so any sprite number is rejected.
  const int32_t count = gMOSpriteLookup.countSprites ? gMOSpriteLookup.countSprites(setup->group) : 0;
  if (setup->type < 0 || setup->type >= count || !gMOSpriteLookup.getSprite)
    FatalAlert("SetMetaObjectToSprite: illegal type");

  const MOSpriteImage image = gMOSpriteLookup.getSprite(setup->group, setup->type);
  MOSpriteData& sprite = obj->data.sprite;
  sprite.material = image.material;
  // The sprite's own reference, which its disposal drops without affecting other holders of the
  // material.
  AddReference(image.material);
  sprite.width = image.width;
  sprite.height = image.height;
  sprite.aspectRatio = image.aspectRatio;
  // Example: an image 320 pixels wide gives 0.5.
  sprite.widthFraction = image.width / 640.0f;
  sprite.coord = {-1, 1, 0};
  sprite.scaleX = sprite.scaleY = 1;
  sprite.rot = 0;
}

// Releases what the object owns or references. The object's own memory is freed later by
// MO_DisposeObjectReference.
void DisposeObjectData(MetaObject* obj) {
  switch (obj->objectType) {
    case MO_TYPE_GEOMETRY:
      if (obj->objectSubType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
        FatalAlert("MO_DisposeObject: unknown sub-type");
      MO_FreeVertexArrayData(&obj->data.geometry);
      break;

    case MO_TYPE_GROUP: {
      MOGroupData& group = obj->data.group;
      for (int i = 0; i < group.numObjectsInGroup; i++) {
        // Each member loses the group's reference. A member whose count reaches 0 is disposed
        // here, recursively with its own subtree.
        MO_DisposeObjectReference(group.objects[i]);
        group.objects[i] = nullptr;
      }
      group.numObjectsInGroup = 0;
      break;
    }

    case MO_TYPE_MATERIAL: {
      MOMaterialData& material = obj->data.material;
      // Textures die with their context: without one there is nothing left to delete.
      if (material.numMipmaps > 0 && gGLContext) {
        // Capping the count at MO_MAX_MIPMAPS keeps glDeleteTextures from reading past
        // textureName.
        const int count = material.numMipmaps < MO_MAX_MIPMAPS ? material.numMipmaps : MO_MAX_MIPMAPS;
        glDeleteTextures(count, material.textureName);
      }
      break;
    }

    case MO_TYPE_PICTURE:
      if (obj->data.picture.material) MO_DisposeObjectReference(obj->data.picture.material);
      break;

    case MO_TYPE_SPRITE:
      if (obj->data.sprite.material) MO_DisposeObjectReference(obj->data.sprite.material);
      break;

    default:  // matrix, pick id: nothing to let go
      break;
  }
}

void DetachFromLinkedList(MetaObject* obj) {
  if (!MO_IsLiveObject(obj)) FatalAlert("MO_DetachFromLinkedList: cookie is invalid!");

  // When obj is the head or tail, the matching global moves to its neighbour instead of patching a
  // node.
  MetaObject* prev = obj->prevNode;
  MetaObject* next = obj->nextNode;
  if (prev)
    prev->nextNode = next;
  else
    gFirstMetaObject = next;
  if (next)
    next->prevNode = prev;
  else
    gLastMetaObject = prev;
  obj->prevNode = obj->nextNode = nullptr;

  // Going below zero means more objects were detached than were ever attached.
  gNumMetaObjects--;
  if (gNumMetaObjects < 0) FatalAlert("MO_DetachFromLinkedList: counter mismatch");
  if (gNumMetaObjects == 0) {
    // The last object had no neighbours, and the list is empty now.
    if (prev || next) FatalAlert("MO_DetachFromLinkedList: prev/next should be nil!");
    if (gFirstMetaObject) FatalAlert("MO_DetachFromLinkedList: gFirstMetaObject should be nil!");
    if (gLastMetaObject) FatalAlert("MO_DetachFromLinkedList: gLastMetaObject should be nil!");
  }
}

// Both checks come before the group changes, so a refused add leaves everything as it was.
void CheckGroupAdd(MetaObject* group, MetaObject* obj, const char* cookieMessage, const char* fullMessage) {
  if (!MO_IsLiveObject(group) || !MO_IsLiveObject(obj) || group->objectType != MO_TYPE_GROUP)
    FatalAlert("%s", cookieMessage);
  // Example: with 70 members already present, the next add is fatal.
  if (group->data.group.numObjectsInGroup >= MO_MAX_ITEMS_IN_GROUP) FatalAlert("%s", fullMessage);
}

}  // namespace

bool MO_IsLiveObject(const MetaObject* obj) {
  // Short-circuit order matters: the cookie is read only after the address is found in the live
  // set.
  return obj && LiveObjects().count(obj) != 0 && obj->cookie == MO_COOKIE;
}

MetaObject* MO_CreateNewObjectOfType(FourCharCode type, uint32_t subType, const void* data) {
  // Allocation and list registration come first. Then `data` is read according to the type, as
  // documented in the header.
  MetaObject* obj = AllocateEmptyMetaObject(type, subType);
  switch (type) {
    case MO_TYPE_GEOMETRY:
      SetMetaObjectToGeometry(obj, subType, static_cast<const MOVertexArrayData*>(data));
      break;
    // The group count is already 0 from the zeroed allocation, and this restates it.
    case MO_TYPE_GROUP: obj->data.group.numObjectsInGroup = 0; break;
    case MO_TYPE_MATERIAL: obj->data.material = *static_cast<const MOMaterialData*>(data); break;
    case MO_TYPE_MATRIX: obj->data.matrix = *static_cast<const OGLMatrix4x4*>(data); break;
    // The subtype doubles as the id, so `data` is unused here.
    case MO_TYPE_PICKID: obj->data.pickID = subType; break;
    case MO_TYPE_PICTURE: SetMetaObjectToPicture(obj, static_cast<const char*>(data)); break;
    case MO_TYPE_SPRITE: SetMetaObjectToSprite(obj, static_cast<const MOSpriteSetupData*>(data)); break;
    default: FatalAlert("MO_CreateNewObjectOfType: object type not recognized");
  }
  return obj;
}

void MO_AppendToGroup(MetaObject* group, MetaObject* obj) {
  CheckGroupAdd(group, obj, "MO_AppendToGroup: cookie is invalid!",
                "MO_AppendToGroup: too many objects in group!");
  MOGroupData& g = group->data.group;
  g.objects[g.numObjectsInGroup++] = obj;
  // This reference belongs to the group and is dropped when the group's data is disposed.
  obj->refCount++;
}

void MO_AttachToGroupStart(MetaObject* group, MetaObject* obj) {
  CheckGroupAdd(group, obj, "MO_AttachToGroupStart: cookie is invalid!",
                "MO_AttachToGroupStart: too many objects in group!");
  MOGroupData& g = group->data.group;
  // memmove handles the overlapping ranges by shifting the n existing pointers up one slot.
  // Example: [A, B] becomes [X, A, B]. The capacity check guarantees that slot n exists.
  std::memmove(&g.objects[1], &g.objects[0], sizeof(g.objects[0]) * size_t(g.numObjectsInGroup));
  g.objects[0] = obj;
  g.numObjectsInGroup++;
  obj->refCount++;
}

void MO_DisposeObjectReference(MetaObject* obj) {
  if (!obj) FatalAlert("MO_DisposeObjectReference: obj == nil");
  if (!MO_IsLiveObject(obj)) FatalAlert("MO_DisposeObjectReference: bad cookie!");

  obj->refCount--;
  // A count below zero means more releases than references.
  if (obj->refCount < 0) FatalAlert("MO_DisposeObjectReference: refcount < 0!");
  // Other holders remain, so the object stays live and linked.
  if (obj->refCount > 0) return;

  // Data goes first, while obj is still live. DetachFromLinkedList must also run before the cookie
  // is marked dead and the address leaves the live set, because it rejects any object
  // MO_IsLiveObject does not accept.
  DisposeObjectData(obj);
  DetachFromLinkedList(obj);
  if (gMostRecentMaterial == obj) gMostRecentMaterial = nullptr;  // a new object may reuse the address
  obj->cookie = MO_COOKIE_DEAD;
  // Once erased, the address is no longer treated as live, even if a stale pointer to it is used
  // again.
  LiveObjects().erase(obj);
  SafeSafeDisposePtr(reinterpret_cast<Ptr>(obj));
}

// ---- Vertex arrays outside meta-objects ----

namespace {

template <typename T>
T* CopyArray(const T* src, int32_t count) {
  // A null source or a count of 0 or less yields null, which is how a missing optional array is
  // carried over.
  if (!src || count <= 0) return nullptr;
  // The size is computed in 64 bits so an oversized count is caught before narrowing to SInt32.
  // The limit leaves room for the block's tag header. Example: 1000 triangles of 12 bytes need
  // 12000 bytes.
  const int64_t bytes = int64_t(sizeof(T)) * count;
  if (bytes > INT32_MAX - TAGGED_BLOCK_HEADER_SIZE) FatalAlert("AllocPtr: NewPtr failed");
  T* copy = reinterpret_cast<T*>(AllocPtr(SInt32(bytes)));
  std::memcpy(copy, src, size_t(bytes));
  return copy;
}

template <typename T>
void FreeArray(T*& array) {
  // Nulling the pointer makes a second call a no-op.
  if (array) SafeSafeDisposePtr(reinterpret_cast<Ptr>(array));
  array = nullptr;
}

}  // namespace

void MO_DuplicateVertexArrayData(const MOVertexArrayData* src, MOVertexArrayData* dst) {
  dst->numMaterials = src->numMaterials;
  for (int i = 0; i < 2; i++) {
    // Slots beyond numMaterials are copied as null. AddReference ignores null, so only real
    // materials gain a reference.
    dst->materials[i] = i < src->numMaterials ? src->materials[i] : nullptr;
    AddReference(dst->materials[i]);
  }
  dst->numPoints = src->numPoints;
  dst->points = CopyArray(src->points, src->numPoints);
  // Normals, uvs and both colour arrays are sized by numPoints. Triangles are sized by
  // numTriangles.
  dst->normals = CopyArray(src->normals, src->numPoints);
  // Both layers: a two-layer copy draws and frees its second layer like the original.
  dst->uvs[0] = CopyArray(src->uvs[0], src->numPoints);
  dst->uvs[1] = CopyArray(src->uvs[1], src->numPoints);
  dst->colorsByte = CopyArray(src->colorsByte, src->numPoints);
  dst->colorsFloat = CopyArray(src->colorsFloat, src->numPoints);
  dst->numTriangles = src->numTriangles;
  dst->triangles = CopyArray(src->triangles, src->numTriangles);
  // The box is copied by value, so it needs no allocation.
  dst->bBox = src->bBox;
}

void MO_FreeVertexArrayData(MOVertexArrayData* data) {
  // Only the first numMaterials slots, at most 2, hold references. Each slot is nulled after its
  // release so the material is never dropped twice.
  for (int i = 0; i < data->numMaterials && i < 2; i++) {
    if (data->materials[i]) MO_DisposeObjectReference(data->materials[i]);
    data->materials[i] = nullptr;
  }
  FreeArray(data->points);
  FreeArray(data->normals);
  FreeArray(data->uvs[0]);
  FreeArray(data->uvs[1]);
  FreeArray(data->colorsByte);
  FreeArray(data->colorsFloat);
  FreeArray(data->triangles);
}
