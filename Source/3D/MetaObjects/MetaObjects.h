// Meta-objects: the renderer's reference-counted drawable nodes. Materials (texture, colour, flags),
// vertex-array meshes, groups, matrices, pick ids, full-screen pictures and 2D sprites.
//
// Ownership: a new object has one reference, its creator's. Every group membership adds one, and
// every mesh, sprite or picture using a material adds one to the material. A creator that hands an
// object to a group and keeps no pointer of its own drops its reference right after appending, so
// disposing the root of a tree frees the whole tree. An object dies when its count reaches 0; its
// cookie then reads MO_COOKIE_DEAD and any further use of it is a fatal alert.
//
// Drawing a tree issues fixed-function GL in tree order: a group saves and restores the render state
// around its members, so a matrix or material member affects only the members after it in that group.
// Main thread only; the GL context must be current for drawing and for disposing textured materials.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Files/Files.h"
#include "MacTypes.h"

constexpr uint32_t MO_COOKIE = 0xFEEDFACE;
constexpr uint32_t MO_COOKIE_DEAD = 0xDEADBEEF;

constexpr FourCharCode MO_TYPE_GEOMETRY = MakeFourCC("geom");
constexpr FourCharCode MO_GEOMETRY_SUBTYPE_VERTEXARRAY = MakeFourCC("vary");
constexpr FourCharCode MO_TYPE_GROUP = MakeFourCC("grup");
constexpr FourCharCode MO_TYPE_MATERIAL = MakeFourCC("matl");
constexpr FourCharCode MO_TYPE_MATRIX = MakeFourCC("mtrx");
constexpr FourCharCode MO_TYPE_PICKID = MakeFourCC("pick");
constexpr FourCharCode MO_TYPE_PICTURE = MakeFourCC("pict");
constexpr FourCharCode MO_TYPE_SPRITE = MakeFourCC("sprt");

// A group holds at most this many members; adding one more is fatal.
constexpr int MO_MAX_ITEMS_IN_GROUP = 70;
constexpr int MO_MAX_MIPMAPS = 6;

// Material flags, also stored in model files.
constexpr uint32_t KM3D_MATERIALFLAG_TEXTURED = 0x1;
constexpr uint32_t KM3D_MATERIALFLAG_ALWAYSBLEND = 0x2;
constexpr uint32_t KM3D_MATERIALFLAG_CLAMP_U = 0x4;
constexpr uint32_t KM3D_MATERIALFLAG_CLAMP_V = 0x8;
constexpr uint32_t KM3D_MATERIALFLAG_SPHEREMAP = 0x10;

struct MetaObject;

struct MOTriangleIndices {
  uint32_t vertexIndices[3];
};

// One mesh. The arrays are tagged blocks owned by the mesh; the materials are references.
struct MOVertexArrayData {
  int32_t numMaterials;  // 0..2, one per texture layer
  MetaObject* materials[2];
  int32_t numPoints;
  int32_t numTriangles;
  OGLPoint3D* points;
  OGLVector3D* normals;           // may be nil
  OGLTextureCoord* uvs[2];        // per layer, may be nil
  OGLColorRGBA_Byte* colorsByte;  // may be nil
  OGLColorRGBA* colorsFloat;      // may be nil
  MOTriangleIndices* triangles;
  OGLBoundingBox bBox;
};

struct MOMaterialData {
  void* drawContext;  // the GL context the texture lives in
  uint32_t flags;
  OGLColorRGBA diffuseColor;
  int16_t reserved;             // always 0
  int16_t multiTextureCombine;  // sphere map over the base texture: 0 modulate, 2 add RGB, 3 add all
  int16_t envMapNum;            // sphere map: sprite number in the SPHEREMAP group
  int32_t numMipmaps;           // texture names owned (deleted with the material)
  int32_t width, height;
  uint32_t pixelSrcFormat, pixelDstFormat;  // GL enums
  void* texturePixels[MO_MAX_MIPMAPS];
  uint32_t textureName[MO_MAX_MIPMAPS];  // only [0] is drawn
};

struct MOGroupData {
  int32_t numObjectsInGroup;
  MetaObject* objects[MO_MAX_ITEMS_IN_GROUP];
};

struct MOPictureData {
  MetaObject* material;
};

struct MOSpriteData {
  float width, height;   // the image's pixel size
  float aspectRatio;     // from the sprite file
  float widthFraction;   // width / 640
  OGLPoint3D coord;      // default (-1, 1, 0)
  float scaleX, scaleY;  // scaleX is the on-screen width in logical units
  float rot;             // radians
  MetaObject* material;
};

// What MO_TYPE_SPRITE is made from.
struct MOSpriteSetupData {
  bool loadFile;  // must be false: sprites come from loaded sprite groups
  FSSpec spec;    // unused
  int16_t group;
  int16_t type;  // sprite number within the group
};

struct MetaObject {
  uint32_t cookie;  // MO_COOKIE while alive
  int32_t refCount;
  FourCharCode objectType;
  FourCharCode objectSubType;  // 'vary' for geometry, the id for pick objects, else 0
  void* reserved;
  MetaObject* prevNode;
  MetaObject* nextNode;
  // Only the member of the object's type is allocated.
  union {
    MOVertexArrayData geometry;
    MOGroupData group;
    MOMaterialData material;
    OGLMatrix4x4 matrix;
    uint32_t pickID;
    MOPictureData picture;
    MOSpriteData sprite;
  } data;
};

// All live meta-objects, oldest first.
extern MetaObject* gFirstMetaObject;
extern MetaObject* gLastMetaObject;
extern int32_t gNumMetaObjects;

// Render state of the current frame, reset by OGL_DrawScene.
extern uint32_t gGlobalMaterialFlags;    // ORed into every material's flags
extern float gGlobalTransparency;        // alpha multiplier, 1 = opaque
extern OGLColorRGBA gGlobalColorFilter;  // r, g, b multipliers, (1, 1, 1) unless a caller sets it
extern MetaObject* gMostRecentMaterial;  // texture-bind cache: the last material drawn

// The sprite images of the loaded sprite groups, as the sprite module keeps them. Until it installs
// gMOSpriteLookup, every group counts 0 sprites (so sprites and sphere maps cannot be made or drawn).
struct MOSpriteImage {
  MetaObject* material;
  float width, height, aspectRatio;
};
struct MOSpriteLookup {
  int32_t (*countSprites)(int16_t group);
  MOSpriteImage (*getSprite)(int16_t group, int16_t sprite);  // only called for sprite < count
};
extern MOSpriteLookup gMOSpriteLookup;
// The sprite group whose images are the sphere-map environment textures.
constexpr int16_t MO_SPHEREMAP_SPRITE_GROUP = 7;

// `data` by type: geometry, an MOVertexArrayData to copy (the arrays pass to the object); group,
// ignored; material, an MOMaterialData to copy; matrix, an OGLMatrix4x4 to copy; pick, ignored (the
// subtype is the id); picture, the colon path of an image of the Data folder; sprite, an
// MOSpriteSetupData. Returns the new object with one reference, the caller's.
MetaObject* MO_CreateNewObjectOfType(FourCharCode type, uint32_t subType, const void* data);

void MO_AppendToGroup(MetaObject* group, MetaObject* obj);
void MO_AttachToGroupStart(MetaObject* group, MetaObject* obj);

// Drops one reference; the last one disposes the object and the references it holds.
void MO_DisposeObjectReference(MetaObject* obj);

void MO_DrawObject(MetaObject* obj);
void MO_DrawMaterial(MetaObject* material);
void MO_DrawGeometry_VertexArray(const MOVertexArrayData* data);

// Deep copy (for skinning): new arrays, and a new reference to each material. The copy is freed with
// MO_FreeVertexArrayData.
void MO_DuplicateVertexArrayData(const MOVertexArrayData* src, MOVertexArrayData* dst);
// For a vertex array that lives outside a meta-object: drops the material references, frees the
// arrays and nils them.
void MO_FreeVertexArrayData(MOVertexArrayData* data);

// Every point of every mesh in the tree, transformed by `matrix` when given. With no points the box
// stays inverted (min 1e8, max -1e8).
void MO_CalcBoundingBox(MetaObject* obj, OGLBoundingBox* box, const OGLMatrix4x4* matrix);
// The largest distance of any point from the model origin (0 with no points).
void MO_CalcBoundingSphere(MetaObject* obj, float* radius);

// Whether `obj` is a live meta-object. Reads nothing through a pointer that is not live.
bool MO_IsLiveObject(const MetaObject* obj);
