// The model-group slots: loading a file into a slot, uploading its textures, the per-slot model
// tables, sphere-map marking and disposal.

#include <SDL_opengl.h>

#include <climits>

#include "3D/KM3D/KM3D_Local.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"

// One entry per model-group slot; nil means empty. KM3D_InstallContainer fills an entry and
// DisposeKM3DContainer empties it, and the per-slot tables are read only while it is set.
KM3DContainerType* gKM3DContainers[MAX_KM3D_GROUPS];

namespace {

// `function` names the caller in the fatal message, so one check serves loading, disposal and
// sphere-mapping.
void CheckSlot(int slot, const char* function) {
  if (slot < 0 || slot >= MAX_KM3D_GROUPS) FatalAlert("%s: slot %d out of range", function, slot);
}

// The whole data fork in a new tagged block, which the caller frees.
Ptr ReadWholeFile(const FSSpec* spec, long* length) {
  SInt16 refNum = 0;
  if (FSpOpenDF(spec, fsRdPerm, &refNum) != noErr) FatalAlert("ImportKM3D: FSpOpenDF failed");
  long eof = 0;
  // The upper bound keeps eof + 1 plus the tagged block header within INT32_MAX, so the SInt32
  // size handed to AllocPtr cannot overflow.
  if (GetEOF(refNum, &eof) != noErr || eof < 0 || eof > long(INT32_MAX - TAGGED_BLOCK_HEADER_SIZE - 1)) {
    FSClose(refNum);
    FatalAlert("ParseKM3DFile: FSRead failed");
  }
  // One byte more than the file, so an empty file still gets a block of size 1.
  Ptr bytes = AllocPtr(SInt32(eof + 1));
  long count = eof;
  const OSErr err = FSRead(refNum, &count, bytes);
  FSClose(refNum);
  // A short read is as fatal as a read error; the block is freed before the alert leaves.
  if (err != noErr || count != eof) {
    SafeSafeDisposePtr(bytes);
    FatalAlert("ParseKM3DFile: FSRead failed");
  }
  *length = eof;
  return bytes;
}

// 24-bit RGB to opaque 1-5-5-5 texels (alpha in bit 15), in a new tagged block.
Ptr ConvertRGBToRGB5A1(const uint8_t* rgb, int32_t width, int32_t height) {
  // Counted in 64 bits before the size is narrowed to SInt32.
  const int64_t texels = int64_t(width) * height;
  auto* out = reinterpret_cast<uint16_t*>(AllocPtr(SInt32(texels * 2)));
  // Each channel keeps its top 5 bits: RGB (255, 128, 0) gives 0x8000 | 31 << 10 | 16 << 5 | 0 =
  // 0xFE00.
  for (int64_t i = 0; i < texels; i++, rgb += 3)
    out[i] = uint16_t(0x8000 | (rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | (rgb[2] >> 3));
  return reinterpret_cast<Ptr>(out);
}

void MarkSphereMapped(MetaObject* obj, uint32_t combineMode, uint32_t envMapNum) {
  // Only a live vertex-array mesh can be marked, and only through its first material, which every
  // mesh sharing that material sees.
  if (!MO_IsLiveObject(obj) || obj->objectType != MO_TYPE_GEOMETRY ||
      obj->objectSubType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
    FatalAlert("SetSphereMapInfo:  object isnt a vertex array");
  const MOVertexArrayData& d = obj->data.geometry;
  if (d.numMaterials < 1 || !d.materials[0]) FatalAlert("SetSphereMapInfo: mesh has no material");
  MOMaterialData& m = d.materials[0]->data.material;
  m.flags |= KM3D_MATERIALFLAG_SPHEREMAP;
  m.reserved = 0;
  m.multiTextureCombine = int16_t(combineMode);
  m.envMapNum = int16_t(envMapNum);
}

}  // namespace

void InitKM3DManager() {
  // Only the container pointers are cleared; the model tables stay as they are, since nothing
  // reads them for an empty slot.
  for (KM3DContainerType*& container : gKM3DContainers) container = nullptr;
}

void KM3D_UploadTextures(KM3DContainerType* container) {
  for (int i = 0; i < container->numMaterials; i++) {
    MOMaterialData& m = container->materials[i]->data.material;
    // A material with no levels, or no level-0 pixels, keeps no texture name.
    if (m.numMipmaps <= 0 || !m.texturePixels[0]) continue;
    void* pixels = m.texturePixels[0];
    // A 1-5-5-5 source is uploaded as 16-bit BGRA whatever its destination format says, so each
    // texel is 2 bytes.
    if (m.pixelSrcFormat == GL_UNSIGNED_SHORT_1_5_5_5_REV) {
      m.textureName[0] = OGL_TextureMap_LoadMipmapped(pixels, m.width, m.height, GL_BGRA, GL_RGBA,
                                                      GL_UNSIGNED_SHORT_1_5_5_5_REV);
    } else if (m.pixelSrcFormat == GL_RGB && m.pixelDstFormat == GL_RGB5_A1) {
      // Opaque 16-bit texels; the material keeps saying RGB5_A1, so it does not force blending.
      Ptr packed = ConvertRGBToRGB5A1(static_cast<const uint8_t*>(pixels), m.width, m.height);
      m.textureName[0] = OGL_TextureMap_LoadMipmapped(packed, m.width, m.height, GL_BGRA, GL_RGBA,
                                                      GL_UNSIGNED_SHORT_1_5_5_5_REV);
      // The packed copy is needed only for the upload call.
      SafeSafeDisposePtr(packed);
    } else {
      // Every other format is uploaded as unsigned bytes in the formats the file gave.
      m.textureName[0] = OGL_TextureMap_LoadMipmapped(pixels, m.width, m.height, m.pixelSrcFormat,
                                                      m.pixelDstFormat, GL_UNSIGNED_BYTE);
    }
    // The upload builds its own smaller levels from level 0, so the file's other levels are never
    // drawn; they would only be carried until the material dies, which does not free them, so they go
    // now too.
    for (void*& level : m.texturePixels) {
      if (level) SafeSafeDisposePtr(static_cast<Ptr>(level));
      level = nullptr;
    }
  }
}

void KM3D_InstallContainer(KM3DContainerType* container, int slot) {
  CheckSlot(slot, "ImportKM3D");
  if (gKM3DContainers[slot]) FatalAlert("ImportKM3D: slot %d is already loaded", slot);
  // The container goes into the slot before the root is checked, so when a check below is fatal,
  // ImportKM3D's handler finds it there, clears the slot and frees it.
  gKM3DContainers[slot] = container;
  if (!container->root) FatalAlert("ImportKM3D: header == nil");
  if (container->root->objectType != MO_TYPE_GROUP) FatalAlert("ImportKM3D: root isnt a group!");

  const MOGroupData& root = container->root->data.group;
  for (int n = 0; n < root.numObjectsInGroup; n++) {
    MetaObject* model = root.objects[n];
    gKM3DGroupList[slot][n] = model;
    MO_CalcBoundingBox(model, &gObjectGroupBBoxList[slot][n], nullptr);
    MO_CalcBoundingSphere(model, &gObjectGroupSphereList[slot][n]);
  }
  // The count is written after every model's bounding box and sphere has been computed.
  gNumObjectsInGroupList[slot] = int16_t(root.numObjectsInGroup);
}

void ImportKM3D(const FSSpec* spec, int slot) {
  // Checked before any file I/O, so a bad or loaded slot never opens the file.
  CheckSlot(slot, "ImportKM3D");
  if (gKM3DContainers[slot]) FatalAlert("ImportKM3D: slot %d is already loaded", slot);

  long length = 0;
  Ptr bytes = ReadWholeFile(spec, &length);
  KM3DContainerType* container = nullptr;
  // When parsing throws, the parser has already freed its partial container; only the file bytes
  // are left to free here.
  try {
    container = KM3D_ParseModelData(reinterpret_cast<const uint8_t*>(bytes), size_t(length));
  } catch (...) {
    SafeSafeDisposePtr(bytes);
    throw;
  }
  SafeSafeDisposePtr(bytes);

  try {
    KM3D_UploadTextures(container);
    KM3D_InstallContainer(container, slot);
  } catch (...) {
    // The slot is cleared only if it holds this container, so a fatal alert for a slot that was
    // already loaded leaves that slot's container alone.
    if (gKM3DContainers[slot] == container) gKM3DContainers[slot] = nullptr;
    KM3D_FreeContainer(container);
    throw;
  }
}

void DisposeKM3DContainer(int slot) {
  CheckSlot(slot, "DisposeKM3DContainer");
  KM3DContainerType* container = gKM3DContainers[slot];
  if (!container) return;
  // The slot is emptied before the references are dropped.
  gKM3DContainers[slot] = nullptr;
  KM3D_FreeContainer(container);
}

void DisposeAllKM3DContainers() {
  for (int slot = 0; slot < MAX_KM3D_GROUPS; slot++) DisposeKM3DContainer(slot);
}

void SetSphereMapInfo(int slot, int model, int geometryNum, uint32_t combineMode, uint32_t envMapNum) {
  CheckSlot(slot, "SetSphereMapInfo");
  if (!gKM3DContainers[slot] || model < 0 || model >= gNumObjectsInGroupList[slot])
    FatalAlert("SetSphereMapInfo: model %d of group %d is not loaded", model, slot);

  MetaObject* obj = gKM3DGroupList[slot][model];
  // For a group model, geometryNum -1 marks every member mesh; any other value picks one member
  // and must be in range.
  if (MO_IsLiveObject(obj) && obj->objectType == MO_TYPE_GROUP) {
    const MOGroupData& group = obj->data.group;
    if (geometryNum == -1) {
      for (int i = 0; i < group.numObjectsInGroup; i++)
        MarkSphereMapped(group.objects[i], combineMode, envMapNum);
      return;
    }
    if (geometryNum < 0 || geometryNum >= group.numObjectsInGroup)
      FatalAlert("KM3D_SphereMapGeomteryMaterial: geometryNum out of range");
    MarkSphereMapped(group.objects[geometryNum], combineMode, envMapNum);
    return;
  }
  // A model that is a mesh itself: its first material, whatever geometryNum says.
  MarkSphereMapped(obj, combineMode, envMapNum);
}
