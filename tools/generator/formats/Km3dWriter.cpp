/*
 * Builds a KM3D file in memory by appending big-endian tagged records as the calls arrive. The
 * constructor writes the header and opens the root's member count. BeginGroup and EndGroup push
 * and pop one count per open group, and CountMember charges each group or mesh to the innermost
 * one. A material must be added before any mesh that names it. Finish needs only the root open and
 * moves the bytes out, after which AddMaterial, BeginGroup, AddGeometry and Finish refuse.
 */
#include "formats/Km3dWriter.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "StructPack/ByteOrder.h"

namespace gen {

using namespace km3d;

[[noreturn]] static void Refuse(const std::string& why) { throw std::invalid_argument("KM3D: " + why); }

// Bytes per source pixel. RGB5_A1 is allowed only as a destination format, so as a source it is
// refused.
static int ChannelsOf(int32_t srcFormat) {
  if (srcFormat == kFormatRGB) return 3;
  if (srcFormat == kFormatRGBA) return 4;
  Refuse("texture source format must be RGB or RGBA bytes");
}

static void CheckLevel(const Km3dTextureLevel& level) {
  // Both sides must be powers of two from 1 to kMaxTextureSize: 256 x 128 passes, while 0, 300 or
  // 1024 refuse.
  for (uint32_t side : {level.width, level.height})
    if (side == 0 || side > uint32_t(kMaxTextureSize) || !std::has_single_bit(side))
      Refuse("texture sides must be powers of two up to 512, not " + std::to_string(level.width) + "x" +
             std::to_string(level.height));
  if (level.dstFormat != kFormatRGB && level.dstFormat != kFormatRGBA && level.dstFormat != kFormatRGB5A1)
    Refuse("texture destination format must be RGB, RGBA or RGB5_A1");
  // With power-of-two widths, RGBA rows always pass the 4-byte check. RGB rows fail only at widths
  // 1 and 2 (3 and 6 bytes); width 4 gives 12.
  const uint32_t rowBytes = level.width * uint32_t(ChannelsOf(level.srcFormat));
  // Rows are uploaded with the default 4-byte unpack alignment.
  if (rowBytes % 4 != 0) Refuse("texture rows must be a multiple of 4 bytes");
  if (level.pixels.size() != size_t(rowBytes) * level.height)
    Refuse("texture buffer does not hold width x height pixels");
}

Km3dWriter::Km3dWriter() {
  // Only the magic is read; the other 16 header bytes are left zero.
  bytes_ = {'K', 'M', '3', 'D'};
  bytes_.resize(kHeaderSize, 0);
  memberCounts_.push_back(0);
}

void Km3dWriter::PutU32(uint32_t v) {
  uint8_t b[4];
  Kesto::WriteBigUInt32(b, v);
  bytes_.insert(bytes_.end(), b, b + 4);
}

void Km3dWriter::PutFloat(float f) { PutU32(std::bit_cast<uint32_t>(f)); }

void Km3dWriter::CountMember() {
  if (finished_) Refuse("file already finished");
  // The finished_ check here also covers BeginGroup and AddGeometry. The 71st member of one group
  // refuses.
  if (++memberCounts_.back() > kMaxGroupMembers) Refuse("more than 70 members in one group");
}

uint32_t Km3dWriter::AddMaterial(const Km3dMaterial& material) {
  // Every check runs before the first byte is appended, so a refused material leaves the stream
  // untouched.
  if (finished_) Refuse("file already finished");
  if (materialCount_ >= kMaxMaterials) Refuse("more than 400 materials");
  if (material.levels.size() > size_t(kMaxMipmapLevels)) Refuse("more than 6 texture levels");
  uint32_t flags = material.flags;
  if (!material.levels.empty())
    flags |= kMaterialTextured;
  else if (flags & kMaterialTextured)
    Refuse("textured material without a texture");
  for (const auto& level : material.levels) {
    CheckLevel(level);
    if (level.srcFormat != material.levels[0].srcFormat || level.dstFormat != material.levels[0].dstFormat)
      Refuse("texture levels of one material must share their formats");
  }

  // Record order: flags, four diffuse floats, then one texture record per level with its size,
  // formats, byte count and four zero words before the pixels.
  PutU32(kTagMaterialFlags);
  PutU32(flags);
  PutU32(kTagMaterialDiffuseColor);
  for (float c : material.diffuse) PutFloat(c);
  for (const auto& level : material.levels) {
    PutU32(kTagTextureMap);
    PutU32(level.width);
    PutU32(level.height);
    PutI32(level.srcFormat);
    PutI32(level.dstFormat);
    PutU32(uint32_t(level.pixels.size()));
    for (int i = 0; i < 4; i++) PutU32(0);
    bytes_.insert(bytes_.end(), level.pixels.begin(), level.pixels.end());  // raw, not swapped
  }
  // Kept so AddGeometry can demand UVs for a textured material. Returned indices count up from 0
  // in call order.
  materialTextured_.push_back(!material.levels.empty());
  return uint32_t(materialCount_++);
}

void Km3dWriter::BeginGroup() {
  CountMember();
  // The group counts as a member of its parent before its own count is pushed. With 49 groups open
  // the list holds 50 entries, and the next start refuses.
  if (int(memberCounts_.size()) > kMaxNestedGroups) Refuse("groups nested deeper than 49");
  PutU32(kTagGroupStart);
  memberCounts_.push_back(0);
}

void Km3dWriter::EndGroup() {
  if (memberCounts_.size() < 2) Refuse("group end without a group start");
  PutU32(kTagGroupEnd);
  memberCounts_.pop_back();
}

void Km3dWriter::AddGeometry(const Km3dGeometry& g) {
  // All validation comes before CountMember and the first write, so a refused mesh appends no
  // bytes.
  const size_t n = g.points.size();
  if (g.materials.size() > 1) Refuse("a mesh may use at most one material");
  for (uint32_t m : g.materials)
    if (m >= uint32_t(materialCount_)) Refuse("mesh uses a material that is not written yet");
  if (!g.materials.empty() && materialTextured_[g.materials[0]] && g.uvs.empty())
    Refuse("textured mesh without texture coordinates");
  if (n == 0 || g.triangles.empty()) Refuse("empty mesh");
  // Caps a mesh at 1048575 points and 1398101 triangles (0xFFFFFF / 16 and 0xFFFFFF / 12).
  if (n > 0xFFFFFFu / 16 || g.triangles.size() > 0xFFFFFFu / 12) Refuse("mesh too large");
  if ((!g.normals.empty() && g.normals.size() != n) || (!g.uvs.empty() && g.uvs.size() != n) ||
      (!g.colors.empty() && g.colors.size() != n))
    Refuse("a per-point array does not match the point count");
  for (const auto& t : g.triangles)
    for (uint32_t i : t)
      if (i >= n) Refuse("triangle index out of range");
  CountMember();

  PutU32(kTagGeometry);
  PutU32(0);  // vertex array
  PutI32(int32_t(g.materials.size()));
  for (int i = 0; i < 4; i++) PutU32(i < int(g.materials.size()) ? g.materials[i] : 0);
  PutU32(0);  // flags
  PutU32(uint32_t(n));
  PutU32(uint32_t(g.triangles.size()));
  for (int i = 0; i < 4; i++) PutU32(0);

  // Arrays follow in a fixed order: points, optional normals, UVs and colors, then triangles. An
  // absent array writes no tag at all.
  PutU32(kTagVertexArray);
  for (const auto& p : g.points)
    for (float c : p) PutFloat(c);
  if (!g.normals.empty()) {
    PutU32(kTagNormalArray);
    for (const auto& v : g.normals)
      for (float c : v) PutFloat(c);
  }
  if (!g.uvs.empty()) {
    PutU32(kTagUVArray);
    for (const auto& uv : g.uvs)
      for (float c : uv) PutFloat(c);
  }
  if (!g.colors.empty()) {
    PutU32(kTagColorArray);
    for (const auto& c : g.colors) bytes_.insert(bytes_.end(), c.begin(), c.end());
  }
  PutU32(kTagTriangleArray);
  for (const auto& t : g.triangles)
    for (uint32_t i : t) PutU32(i);

  // The box starts at the first point, which exists because empty meshes were refused above.
  std::array<float, 3> lo = g.points[0], hi = g.points[0];
  for (const auto& p : g.points)
    for (int a = 0; a < 3; a++) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  PutU32(kTagBoundingBox);
  for (float c : lo) PutFloat(c);
  for (float c : hi) PutFloat(c);
  const uint8_t isEmptyAndPadding[4] = {0, 0, 0, 0};
  bytes_.insert(bytes_.end(), isEmptyAndPadding, isEmptyAndPadding + 4);
}

Bytes Km3dWriter::Finish() {
  if (finished_) Refuse("file already finished");
  // A single entry left means every group was closed.
  if (memberCounts_.size() != 1) Refuse("group left open at the end of the file");
  PutU32(kTagEndFile);
  finished_ = true;
  return std::move(bytes_);
}

}  // namespace gen
