// A small KM3D reader for the generator's tests, written independently of the writer: it walks a
// file's records and reports the first thing the game's loader would choke on.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace km3d_walk {

// One mipmap level's header as read from a tag 2 record; src and dst are read as unsigned words
// and stored signed, and the `size` pixel bytes that follow are skipped, not kept.
struct Texture {
  uint32_t width, height;
  int32_t src, dst;
  uint32_t size;
};

// Filled by tag 0 (flags); diffuse stays opaque white unless a tag 1 follows, and each tag 2
// appends one level, at most six.
struct Material {
  uint32_t flags = 0;
  std::array<float, 4> diffuse = {1, 1, 1, 1};
  std::vector<Texture> levels;
};

// Read from a tag 5 header; the arrays stay empty until their own tags arrive, each sized from
// numPoints (3 floats per point, 2 per uv, 4 colour bytes) or numTriangles (3 indices each).
struct Geometry {
  uint32_t numMaterials = 0;
  std::array<uint32_t, 4> materials{};
  uint32_t numPoints = 0, numTriangles = 0;
  std::vector<float> points, normals, uvs;
  std::vector<uint8_t> colors;
  std::vector<uint32_t> triangles;
  bool hasBox = false;
  std::array<float, 6> box{};
};

struct Node {
  int geometry = -1;  // index into File::geometries, or -1 for a group
  std::vector<Node> members;
};

// tags records every tag in the order read, including the final end tag 11.
struct File {
  std::vector<uint32_t> tags;
  std::vector<Material> materials;
  std::vector<Geometry> geometries;
  Node root;
};

class Walker {
 public:
  // Only a reference is kept, so the byte vector must outlive the Walker.
  explicit Walker(const std::vector<uint8_t>& bytes) : b_(bytes) {}

  // Empty on success, else what is wrong and where.
  std::string Walk(File& f) {
    // The header is 20 bytes, of which only the first four are checked; records start right after
    // it.
    if (b_.size() < 20 || std::memcmp(b_.data(), "KM3D", 4) != 0) return "bad header";
    pos_ = 20;
    // The root is never popped, so the stack size minus one is the number of groups still open.
    std::vector<Node*> stack = {&f.root};
    // Later diffuse, texture and array records attach to the most recent material or geometry, so
    // a file must define them before their data.
    Material* material = nullptr;
    Geometry* geometry = nullptr;
    for (;;) {
      uint32_t tag;
      if (!U32(tag)) return "file ends without the end tag";
      f.tags.push_back(tag);
      switch (tag) {
        case 0:
          f.materials.emplace_back();
          material = &f.materials.back();
          if (!U32(material->flags)) return "short material";
          break;
        case 1:
          if (!material) return "diffuse colour without a material";
          for (float& c : material->diffuse)
            if (!F32(c)) return "short diffuse colour";
          break;
        case 2: {
          if (!material) return "texture without a material";
          Texture t;
          uint32_t reserved, src, dst;
          if (!U32(t.width) || !U32(t.height) || !U32(src) || !U32(dst) || !U32(t.size))
            return "short texture header";
          for (int i = 0; i < 4; i++)
            if (!U32(reserved)) return "short texture header";
          t.src = int32_t(src), t.dst = int32_t(dst);
          // A material holds at most six levels; a seventh texture record fails.
          if (material->levels.size() >= 6) return "mipmap overflow";
          // pos_ never passes the end, so this subtraction cannot wrap.
          if (t.size > b_.size() - pos_) return "texture pixels run past the end";
          pos_ += t.size;
          material->levels.push_back(t);
          break;
        }
        case 3: {
          // The root plus 49 open groups is the deepest allowed; the next nested group fails.
          if (stack.size() >= 50) return "groups nested deeper than 49";
          Node* parent = stack.back();
          if (parent->members.size() >= 70) return "more than 70 members in a group";
          parent->members.emplace_back();
          stack.push_back(&parent->members.back());
          break;
        }
        case 4:
          if (stack.size() < 2) return "group end with nothing open";
          stack.pop_back();
          break;
        case 5: {
          Geometry g;
          uint32_t type, flags, reserved;
          if (!U32(type) || !U32(g.numMaterials)) return "short geometry header";
          for (uint32_t& m : g.materials)
            if (!U32(m)) return "short geometry header";
          if (!U32(flags) || !U32(g.numPoints) || !U32(g.numTriangles)) return "short geometry header";
          for (int i = 0; i < 4; i++)
            if (!U32(reserved)) return "short geometry header";
          if (type != 0) return "unknown geometry type";
          // Only the first numMaterials indices are checked, and each must name a material already
          // read, so materials must come before the meshes that use them.
          if (g.numMaterials > 2) return "too many materials on a mesh";
          for (uint32_t i = 0; i < g.numMaterials; i++)
            if (g.materials[i] >= f.materials.size()) return "mesh refers to a material not yet defined";
          // A mesh counts as a member of the open group, sharing the 70-member limit with
          // subgroups.
          if (stack.back()->members.size() >= 70) return "more than 70 members in a group";
          f.geometries.push_back(std::move(g));
          geometry = &f.geometries.back();
          stack.back()->members.push_back(Node{int(f.geometries.size() - 1), {}});
          break;
        }
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 12: {
          if (!geometry) return "array before any geometry";
          std::string err = Array(tag, *geometry);
          if (!err.empty()) return err;
          break;
        }
        case 11:
          // The end tag is accepted only with every group closed and as the last four bytes of the
          // file.
          if (stack.size() != 1) return "groups left open at the end";
          if (pos_ != b_.size()) return "bytes after the end tag";
          return {};
        default: return "unknown tag " + std::to_string(tag);
      }
    }
  }

 private:
  // Big-endian: bytes 00 00 00 0B read as 11. On short input it returns false without moving pos_.
  bool U32(uint32_t& v) {
    if (b_.size() - pos_ < 4) return false;
    const uint8_t* p = &b_[pos_];
    v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    pos_ += 4;
    return true;
  }
  // Reinterprets the word's bits as a float.
  bool F32(float& f) {
    uint32_t v;
    if (!U32(v)) return false;
    std::memcpy(&f, &v, 4);
    return true;
  }
  bool Floats(std::vector<float>& out, size_t n) {
    // A second array of the same kind is refused because the first left the vector filled.
    if (!out.empty()) return false;
    out.resize(n);
    for (float& f : out)
      if (!F32(f)) return false;
    return true;
  }

  std::string Array(uint32_t tag, Geometry& g) {
    switch (tag) {
      case 6: return Floats(g.points, size_t(g.numPoints) * 3) ? "" : "bad point array";
      case 7: return Floats(g.normals, size_t(g.numPoints) * 3) ? "" : "bad normal array";
      case 8: return Floats(g.uvs, size_t(g.numPoints) * 2) ? "" : "bad uv array";
      case 9:
        // Colours are copied raw, four bytes per point.
        if (!g.colors.empty() || b_.size() - pos_ < size_t(g.numPoints) * 4) return "bad colour array";
        g.colors.assign(b_.begin() + long(pos_), b_.begin() + long(pos_ + size_t(g.numPoints) * 4));
        pos_ += size_t(g.numPoints) * 4;
        return "";
      case 10:
        if (!g.triangles.empty()) return "second triangle array";
        g.triangles.resize(size_t(g.numTriangles) * 3);
        for (uint32_t& i : g.triangles) {
          if (!U32(i)) return "short triangle array";
          // Each index must name a point of this mesh: with 8 points, 7 passes and 8 fails.
          if (i >= g.numPoints) return "triangle index out of range";
        }
        return "";
      case 12: {
        for (float& c : g.box)
          if (!F32(c)) return "short bounding box";
        if (b_.size() - pos_ < 4) return "short bounding box";
        // Six floats are followed by a word whose first byte must be zero; its other three bytes
        // are not checked.
        if (b_[pos_] != 0) return "bounding box marked empty";
        pos_ += 4;
        g.hasBox = true;
        return "";
      }
    }
    // Reached only for a tag Walk does not route here.
    return "not an array";
  }

  const std::vector<uint8_t>& b_;
  size_t pos_ = 0;
};

}  // namespace km3d_walk
