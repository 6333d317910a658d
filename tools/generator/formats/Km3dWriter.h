// Writes KM3D model files: a 20-byte header, then big-endian tagged records that build materials
// (with their texture images) and a tree of groups and vertex-array meshes, then the end tag.
//
// The writer refuses, with std::invalid_argument, anything the game's loader or renderer would
// fail on or draw wrongly: unbalanced or too deep groups, more than 70 members in one group,
// more than 400 materials, more than one material per mesh (the file has only one UV array),
// array sizes that disagree with the mesh's point count, triangle indices out of range, texture
// levels beyond six or with sizes that are not powers of two up to 512.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "formats/DataFolder.h"

namespace gen {

namespace km3d {

// Record tags.
enum Tag : uint32_t {
  kTagMaterialFlags = 0,
  kTagMaterialDiffuseColor = 1,
  kTagTextureMap = 2,
  kTagGroupStart = 3,
  kTagGroupEnd = 4,
  kTagGeometry = 5,
  kTagVertexArray = 6,
  kTagNormalArray = 7,
  kTagUVArray = 8,
  kTagColorArray = 9,
  kTagTriangleArray = 10,
  kTagEndFile = 11,
  kTagBoundingBox = 12,
};

// Material flag bits.
constexpr uint32_t kMaterialTextured = 0x1;
constexpr uint32_t kMaterialAlwaysBlend = 0x2;
constexpr uint32_t kMaterialClampU = 0x4;
constexpr uint32_t kMaterialClampV = 0x8;
constexpr uint32_t kMaterialSphereMap = 0x10;

// The pixel formats the loader uploads (GL enum values). Pixels are 8 bits per channel.
constexpr int32_t kFormatRGB = 0x1907;
constexpr int32_t kFormatRGBA = 0x1908;
constexpr int32_t kFormatRGB5A1 = 0x8057;

constexpr int kHeaderSize = 20;
constexpr int kMaxMaterials = 400;
constexpr int kMaxGroupMembers = 70;  // also the most models one file can hold
constexpr int kMaxNestedGroups = 49;  // group starts inside the root, stacked
constexpr int kMaxMipmapLevels = 6;
constexpr int kMaxTextureSize = 512;

}  // namespace km3d

// One texture level: width x height pixels of 3 (RGB) or 4 (RGBA) bytes, first row first.
// Only the first level of a material is ever uploaded; later levels only cost memory.
struct Km3dTextureLevel {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t srcFormat = km3d::kFormatRGB;
  int32_t dstFormat = km3d::kFormatRGB;
  Bytes pixels;
};

struct Km3dMaterial {
  uint32_t flags = 0;  // kMaterialTextured is added when there are levels
  std::array<float, 4> diffuse = {1, 1, 1, 1};
  std::vector<Km3dTextureLevel> levels;
};

// One vertex-array mesh. Arrays other than points and triangles may be empty (not written).
struct Km3dGeometry {
  std::vector<uint32_t> materials;  // indices into the file's materials; 0 or 1 of them
  std::vector<std::array<float, 3>> points;
  std::vector<std::array<float, 3>> normals;
  std::vector<std::array<float, 2>> uvs;
  std::vector<std::array<uint8_t, 4>> colors;
  std::vector<std::array<uint32_t, 3>> triangles;
};

class Km3dWriter {
 public:
  Km3dWriter();

  // Appends a material; returns its index for Km3dGeometry::materials.
  uint32_t AddMaterial(const Km3dMaterial& material);

  // Groups nest; the members of the root are the file's numbered models.
  void BeginGroup();
  void EndGroup();

  // Appends a mesh to the current group, with its bounding box.
  void AddGeometry(const Km3dGeometry& geometry);

  // Writes the end tag and hands back the file. Every group must be closed.
  Bytes Finish();

  int MaterialCount() const { return materialCount_; }

 private:
  void PutU32(uint32_t v);
  void PutI32(int32_t v) { PutU32(uint32_t(v)); }
  void PutFloat(float f);
  void CountMember();

  Bytes bytes_;
  int materialCount_ = 0;
  std::vector<int> memberCounts_;  // one per open group, root first
  std::vector<bool> materialTextured_;
  bool finished_ = false;
};

}  // namespace gen
