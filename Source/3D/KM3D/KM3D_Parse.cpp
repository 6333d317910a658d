// Parsing a KM3D model file held in memory into a container of meta-objects.
//
// The file is a 20-byte header ('KM3D' and 16 bytes nobody reads) followed by big-endian tagged
// records with no length field: the tag decides how much follows. Records build materials (with their
// texture levels) and a tree of groups and vertex-array meshes; the members of the root group are the
// file's models. Array records fill the current mesh and take their element counts from its header.
//
// Nothing the file says is trusted: a count is compared with the bytes left before anything is
// allocated, triangle indices with the point count, texture sizes and formats with the pixel bytes
// given, material numbers with the materials read so far, and every mesh must have its points and
// triangles by the time the next one starts. All of that is checked here so that neither the upload
// nor drawing ever reads outside an array.

#include <SDL_opengl.h>

#include <climits>
#include <cstring>

#include "3D/KM3D/KM3D_Local.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "StructPack/ByteOrder.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"

namespace {

enum : uint32_t {
  KM3D_TAGTYPE_MATERIALFLAGS = 0,
  KM3D_TAGTYPE_MATERIALDIFFUSECOLOR = 1,
  KM3D_TAGTYPE_TEXTUREMAP = 2,
  KM3D_TAGTYPE_GROUPSTART = 3,
  KM3D_TAGTYPE_GROUPEND = 4,
  KM3D_TAGTYPE_GEOMETRY = 5,
  KM3D_TAGTYPE_VERTEXARRAY = 6,
  KM3D_TAGTYPE_NORMALARRAY = 7,
  KM3D_TAGTYPE_UVARRAY = 8,
  KM3D_TAGTYPE_COLORARRAY = 9,
  KM3D_TAGTYPE_TRIANGLEARRAY = 10,
  KM3D_TAGTYPE_ENDFILE = 11,
  KM3D_TAGTYPE_BOUNDINGBOX = 12,
};

constexpr size_t kHeaderSize = 20;
constexpr size_t kTextureHeaderSize = 36;   // ">IIiiI4I"
constexpr size_t kGeometryHeaderSize = 52;  // ">I i 4I III 4I"
constexpr size_t kBoundingBoxSize = 28;     // ">3f3f?xxx"
constexpr uint32_t KM3D_GEOMETRY_TYPE_VERTEXARRAY = 0;

// Group starts stacked inside the root; the 50th nested start is refused.
constexpr int KM3D_GROUP_STACK_SIZE = 49;
// Larger textures are refused: no file of the game needs them and drivers may not take them.
constexpr uint32_t kMaxTextureSide = 4096;

// Loader state, reset at the start of each file.
MetaObject* gKM3D_CurrentMaterialObj = nullptr;
MetaObject* gKM3D_CurrentGeometryObj = nullptr;
MetaObject* gKM3D_CurrentGroup = nullptr;
MetaObject* gKM3D_GroupStack[KM3D_GROUP_STACK_SIZE];
int gKM3D_GroupStackIndex = 0;

void ResetLoaderState() {
  gKM3D_CurrentMaterialObj = nullptr;
  gKM3D_CurrentGeometryObj = nullptr;
  gKM3D_CurrentGroup = nullptr;
  gKM3D_GroupStackIndex = 0;
}

// The file's bytes and the read position. Every read states its function for the message.
struct Reader {
  const uint8_t* bytes;
  size_t size;
  size_t pos;

  size_t Left() const { return size - pos; }
  const uint8_t* Take(size_t n, const char* failMessage) {
    if (Left() < n) FatalAlert("%s", failMessage);
    const uint8_t* p = bytes + pos;
    pos += n;
    return p;
  }
};

float BigFloat(const uint8_t* p) {
  const uint32_t bits = Kesto::ReadBigUInt32(p);
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

// A tagged block for `count` elements of `elementSize` bytes, after checking that the file holds
// them: a count read from the file never allocates more than the file could fill.
Ptr AllocArrayFromFile(const Reader& r, uint32_t count, size_t elementSize, const char* function,
                       const char* what) {
  const uint64_t bytes = uint64_t(count) * elementSize;
  if (bytes > r.Left())
    FatalAlert("%s: %u %s need %llu bytes, the file has %zu left", function, count, what,
               static_cast<unsigned long long>(bytes), r.Left());
  if (bytes > uint64_t(INT32_MAX - TAGGED_BLOCK_HEADER_SIZE)) FatalAlert("%s: AllocPtr failed!", function);
  return AllocPtr(SInt32(bytes == 0 ? 1 : bytes));
}

// Copies big-endian 32-bit words from the file into `dst`, in host order.
void CopyBigWords(Reader& r, void* dst, size_t words) {
  const uint8_t* src = r.bytes + r.pos;
  auto* out = static_cast<uint32_t*>(dst);
  for (size_t i = 0; i < words; i++) out[i] = Kesto::ReadBigUInt32(src + i * 4);
  r.pos += words * 4;
}

// ---- Materials ----

void ReadMaterialFlags(Reader& r, KM3DContainerType* container) {
  const uint32_t flags = Kesto::ReadBigUInt32(r.Take(4, "ReadMaterialFlags: FSRead failed"));
  if (container->numMaterials >= MAX_KM3D_MATERIALS) FatalAlert("ReadMaterialFlags: too many materials!");

  MOMaterialData data = {};
  data.drawContext = gGLContext;
  data.flags = flags;
  data.diffuseColor = {1, 1, 1, 1};
  MetaObject* material = MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &data);
  container->materials[container->numMaterials++] = material;  // the container's reference
  gKM3D_CurrentMaterialObj = material;
}

void ReadMaterialDiffuseColor(Reader& r) {
  if (!gKM3D_CurrentMaterialObj) FatalAlert("ReadMaterialDiffuseColor: gKM3D_CurrentMaterialObj == nil");
  const uint8_t* p = r.Take(16, "ReadMaterialDiffuseColor: FSRead failed");
  gKM3D_CurrentMaterialObj->data.material.diffuseColor = {BigFloat(p), BigFloat(p + 4), BigFloat(p + 8),
                                                          BigFloat(p + 12)};
}

// Bytes per texel of a first level's pixels as they will be uploaded, or 0 for formats the loader
// does not take. A 1-5-5-5 source is always uploaded as RGBA, whatever its destination says.
int BytesPerTexel(uint32_t srcFormat, uint32_t dstFormat) {
  if (srcFormat == GL_UNSIGNED_SHORT_1_5_5_5_REV) return 2;
  switch (dstFormat) {
    case 1:
    case 2:
    case 3:
    case 4:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA:
    case GL_RGB:
    case GL_RGBA:
    case GL_RGB5:
    case GL_RGB8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8: break;
    default: return 0;
  }
  switch (srcFormat) {
    case GL_ALPHA:
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB:
    case GL_BGR: return 3;
    case GL_RGBA:
    case GL_BGRA: return 4;
    default: return 0;
  }
}

void ReadMaterialTextureMap(Reader& r) {
  if (!gKM3D_CurrentMaterialObj) FatalAlert("ReadMaterialTextureMap: gKM3D_CurrentMaterialObj == nil");
  if (r.Left() < kTextureHeaderSize) DoAssert("ReadMaterialTextureMap", __LINE__, "!iErr");
  const uint8_t* h = r.Take(kTextureHeaderSize, "");
  const uint32_t width = Kesto::ReadBigUInt32(h);
  const uint32_t height = Kesto::ReadBigUInt32(h + 4);
  const uint32_t srcFormat = Kesto::ReadBigUInt32(h + 8);
  const uint32_t dstFormat = Kesto::ReadBigUInt32(h + 12);
  const uint32_t bufferSize = Kesto::ReadBigUInt32(h + 16);

  MOMaterialData& m = gKM3D_CurrentMaterialObj->data.material;
  if (m.numMipmaps > 5) FatalAlert("ReadMaterialTextureMap: mipmap overflow!");

  // Only the first level is ever uploaded, so only its description must hold together.
  if (m.numMipmaps == 0) {
    if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide)
      FatalAlert("ReadMaterialTextureMap: texture size %ux%u not supported", width, height);
    const int texelBytes = BytesPerTexel(srcFormat, dstFormat);
    if (texelBytes == 0)
      FatalAlert("ReadMaterialTextureMap: pixel formats 0x%x/0x%x not supported", srcFormat, dstFormat);
    const uint64_t needed = uint64_t(width) * height * uint64_t(texelBytes);
    if (bufferSize < needed)
      FatalAlert("ReadMaterialTextureMap: %u bytes of pixels for a %ux%u texture", bufferSize, width, height);
    m.width = int32_t(width);
    m.height = int32_t(height);
    m.pixelSrcFormat = srcFormat;
    m.pixelDstFormat = dstFormat;
  }

  Ptr pixels = AllocArrayFromFile(r, bufferSize, 1, "ReadMaterialTextureMap", "bytes of pixels");
  std::memcpy(pixels, r.Take(bufferSize, ""), bufferSize);  // stored as they are, not swapped
  m.texturePixels[m.numMipmaps++] = pixels;
}

// ---- Groups ----

// Checked before the new member is made, so a refused add leaves nothing behind.
void CheckRoomInCurrentGroup() {
  if (gKM3D_CurrentGroup->data.group.numObjectsInGroup >= MO_MAX_ITEMS_IN_GROUP)
    FatalAlert("MO_AppendToGroup: too many objects in group!");
}

void ReadGroup() {
  if (gKM3D_GroupStackIndex >= KM3D_GROUP_STACK_SIZE)
    FatalAlert("ReadGroup: gKM3D_GroupStackIndex overflow!");
  CheckRoomInCurrentGroup();
  MetaObject* group = MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr);
  gKM3D_GroupStack[gKM3D_GroupStackIndex++] = gKM3D_CurrentGroup;
  MO_AppendToGroup(gKM3D_CurrentGroup, group);
  MO_DisposeObjectReference(group);  // the parent keeps it
  gKM3D_CurrentGroup = group;
}

void EndGroup() {
  if (gKM3D_GroupStackIndex <= 0) FatalAlert("EndGroup: stack is empty!");
  gKM3D_CurrentGroup = gKM3D_GroupStack[--gKM3D_GroupStackIndex];
}

// ---- Geometry ----

// A mesh that says it has points or triangles must have received them before it stops being the
// current one: drawing reads both arrays for the counts its header gave.
void FinishCurrentGeometry() {
  if (!gKM3D_CurrentGeometryObj) return;
  const MOVertexArrayData& d = gKM3D_CurrentGeometryObj->data.geometry;
  if ((d.numPoints > 0 && !d.points) || (d.numTriangles > 0 && !d.triangles))
    FatalAlert("ParseKM3DFile: geometry without its point or triangle array");
  gKM3D_CurrentGeometryObj = nullptr;
}

void ReadNewGeometry(Reader& r, const KM3DContainerType* container) {
  FinishCurrentGeometry();
  const uint8_t* h = r.Take(kGeometryHeaderSize, "ReadNewGeometry: FSRead failed");
  const uint32_t type = Kesto::ReadBigUInt32(h);
  const int32_t numMaterials = int32_t(Kesto::ReadBigUInt32(h + 4));
  uint32_t layerMaterialNum[4];
  for (int i = 0; i < 4; i++) layerMaterialNum[i] = Kesto::ReadBigUInt32(h + 8 + 4 * i);
  const uint32_t numPoints = Kesto::ReadBigUInt32(h + 28);
  const uint32_t numTriangles = Kesto::ReadBigUInt32(h + 32);

  if (type != KM3D_GEOMETRY_TYPE_VERTEXARRAY) FatalAlert("ReadNewGeometry: unknown geo type");
  if (numMaterials < 0 || numMaterials > 2)
    FatalAlert("ReadNewGeometry: numMaterials %d out of range", int(numMaterials));
  for (int i = 0; i < numMaterials; i++)
    if (layerMaterialNum[i] >= uint32_t(container->numMaterials))
      FatalAlert("ReadNewGeometry: material #%u not loaded", layerMaterialNum[i]);
  // Every point and triangle takes 12 bytes of the file, so larger counts cannot be real.
  if (uint64_t(numPoints) * 12 > r.Left() || uint64_t(numTriangles) * 12 > r.Left())
    FatalAlert("ReadNewGeometry: %u points and %u triangles cannot fit in the %zu bytes left", numPoints,
               numTriangles, r.Left());
  CheckRoomInCurrentGroup();

  MOVertexArrayData d = {};
  d.numMaterials = numMaterials;
  for (int i = 0; i < numMaterials; i++) d.materials[i] = container->materials[layerMaterialNum[i]];
  d.numPoints = int32_t(numPoints);
  d.numTriangles = int32_t(numTriangles);
  d.bBox.isEmpty = true;
  MetaObject* geometry = MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
  MO_AppendToGroup(gKM3D_CurrentGroup, geometry);
  MO_DisposeObjectReference(geometry);  // the group keeps it
  gKM3D_CurrentGeometryObj = geometry;
}

MOVertexArrayData& CurrentGeometry(const char* function) {
  if (!gKM3D_CurrentGeometryObj) FatalAlert("%s: gKM3D_CurrentGeometryObj == nil", function);
  return gKM3D_CurrentGeometryObj->data.geometry;
}

// Reads one element per point of the current mesh, each made of big-endian 32-bit words, into `slot`.
template <typename T>
void ReadPointArray(Reader& r, const MOVertexArrayData& d, T*& slot, const char* function,
                    const char* assignedMessage) {
  static_assert(sizeof(T) % 4 == 0);
  if (slot) FatalAlert("%s", assignedMessage);
  const uint32_t count = uint32_t(d.numPoints);
  Ptr array = AllocArrayFromFile(r, count, sizeof(T), function, "points");
  CopyBigWords(r, array, size_t(count) * sizeof(T) / 4);
  slot = reinterpret_cast<T*>(array);
}

void ReadVertexColorArray(Reader& r) {
  MOVertexArrayData& d = CurrentGeometry("ReadVertexColorArray");
  if (d.colorsByte) FatalAlert("ReadVertexColorArray: colors already assigned!");
  const uint32_t count = uint32_t(d.numPoints);
  auto* bytes = reinterpret_cast<OGLColorRGBA_Byte*>(
      AllocArrayFromFile(r, count, sizeof(OGLColorRGBA_Byte), "ReadVertexColorArray", "points"));
  std::memcpy(bytes, r.Take(size_t(count) * 4, ""), size_t(count) * 4);
  d.colorsByte = bytes;
  const uint64_t floatBytes = uint64_t(count == 0 ? 1 : count) * sizeof(OGLColorRGBA);
  if (floatBytes > uint64_t(INT32_MAX - TAGGED_BLOCK_HEADER_SIZE))
    FatalAlert("ReadVertexColorArray: AllocPtr failed!");
  auto* floats = reinterpret_cast<OGLColorRGBA*>(AllocPtr(SInt32(floatBytes)));
  for (uint32_t i = 0; i < count; i++)
    floats[i] = {bytes[i].r / 255.0f, bytes[i].g / 255.0f, bytes[i].b / 255.0f, bytes[i].a / 255.0f};
  d.colorsFloat = floats;
}

void ReadTriangleArray(Reader& r) {
  MOVertexArrayData& d = CurrentGeometry("ReadTriangleArray");
  if (d.triangles) FatalAlert("ReadTriangleArray: triangles already assigned!");
  const uint32_t count = uint32_t(d.numTriangles);
  Ptr array = AllocArrayFromFile(r, count, sizeof(MOTriangleIndices), "ReadTriangleArray", "triangles");
  CopyBigWords(r, array, size_t(count) * 3);
  d.triangles = reinterpret_cast<MOTriangleIndices*>(array);  // the mesh owns it from here on

  const uint32_t* index = &d.triangles[0].vertexIndices[0];
  for (size_t i = 0; i < size_t(count) * 3; i++)
    if (index[i] >= uint32_t(d.numPoints))
      FatalAlert("ReadTriangleArray: point index %u out of range (%d points)", index[i], int(d.numPoints));
}

void ReadBoundingBox(Reader& r) {
  MOVertexArrayData& d = CurrentGeometry("ReadBoundingBox");
  const uint8_t* p = r.Take(kBoundingBoxSize, "ReadBoundingBox: FSRead failed");
  d.bBox = {BigFloat(p),      BigFloat(p + 4),  BigFloat(p + 8), BigFloat(p + 12),
            BigFloat(p + 16), BigFloat(p + 20), p[24] != 0};
}

// ---- The file ----

void ReadKM3DHeader(Reader& r) {
  const uint8_t* h = r.Take(kHeaderSize, "ReadKM3DHeader: FSRead failed");
  if (std::memcmp(h, "KM3D", 4) != 0) FatalAlert("ReadKM3DHeader: KM3D file has invalid header.");
}

void ParseKM3DFile(Reader& r, KM3DContainerType* container) {
  for (;;) {
    const uint32_t tag = Kesto::ReadBigUInt32(r.Take(4, "ParseKM3DFile: FSRead failed"));
    switch (tag) {
      case KM3D_TAGTYPE_MATERIALFLAGS: ReadMaterialFlags(r, container); break;
      case KM3D_TAGTYPE_MATERIALDIFFUSECOLOR: ReadMaterialDiffuseColor(r); break;
      case KM3D_TAGTYPE_TEXTUREMAP: ReadMaterialTextureMap(r); break;
      case KM3D_TAGTYPE_GROUPSTART: ReadGroup(); break;
      case KM3D_TAGTYPE_GROUPEND: EndGroup(); break;
      case KM3D_TAGTYPE_GEOMETRY: ReadNewGeometry(r, container); break;
      case KM3D_TAGTYPE_VERTEXARRAY: {
        MOVertexArrayData& d = CurrentGeometry("ReadVertexArray");
        ReadPointArray(r, d, d.points, "ReadVertexArray", "ReadVertexArray: points already assigned!");
        break;
      }
      case KM3D_TAGTYPE_NORMALARRAY: {
        MOVertexArrayData& d = CurrentGeometry("ReadNormalArray");
        ReadPointArray(r, d, d.normals, "ReadNormalArray", "ReadNormalArray: normals already assigned!");
        break;
      }
      case KM3D_TAGTYPE_UVARRAY: {
        MOVertexArrayData& d = CurrentGeometry("ReadUVArray");
        ReadPointArray(r, d, d.uvs[0], "ReadUVArray", "ReadUVArray: uvs already assigned!");
        break;
      }
      case KM3D_TAGTYPE_COLORARRAY: ReadVertexColorArray(r); break;
      case KM3D_TAGTYPE_TRIANGLEARRAY: ReadTriangleArray(r); break;
      case KM3D_TAGTYPE_ENDFILE: FinishCurrentGeometry(); return;
      case KM3D_TAGTYPE_BOUNDINGBOX: ReadBoundingBox(r); break;
      default: FatalAlert("ParseKM3DFile: unrecognized tag %08x", tag);
    }
  }
}

}  // namespace

KM3DContainerType* KM3D_ParseModelData(const uint8_t* bytes, size_t size) {
  ResetLoaderState();
  auto* container = reinterpret_cast<KM3DContainerType*>(AllocZeroedPtr(SInt32(sizeof(KM3DContainerType))));
  container->numMaterials = 0;
  container->root = MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr);
  gKM3D_CurrentGroup = container->root;

  Reader r = {bytes, size, 0};
  try {
    ReadKM3DHeader(r);
    ParseKM3DFile(r, container);
  } catch (...) {
    // The alert has been shown; nothing of the file may outlive it.
    ResetLoaderState();
    KM3D_FreeContainer(container);
    throw;
  }
  ResetLoaderState();
  return container;
}

void KM3D_FreeContainer(KM3DContainerType* container) {
  if (!container) return;
  for (int i = 0; i < container->numMaterials; i++) {
    MetaObject* material = container->materials[i];
    if (!material) continue;
    MOMaterialData& m = material->data.material;
    for (void*& pixels : m.texturePixels) {
      if (pixels) SafeSafeDisposePtr(static_cast<Ptr>(pixels));
      pixels = nullptr;
    }
    MO_DisposeObjectReference(material);
    container->materials[i] = nullptr;
  }
  container->numMaterials = 0;
  if (container->root) MO_DisposeObjectReference(container->root);
  container->root = nullptr;
  SafeSafeDisposePtr(reinterpret_cast<Ptr>(container));
}
