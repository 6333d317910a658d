/*
 * Converts models to a KM3D file through Km3dWriter: each model becomes one group and each part
 * one geometry with a single material index. A material is written once per distinct colour,
 * alpha, texture pointer and flags unless marked own, and texture coordinates are divided from
 * world units into texture repeats. Merge keeps a model to one part per material by appending
 * meshes to a matching part.
 */
#include "kits/Model.h"

#include <map>
#include <tuple>

#include "formats/Km3dWriter.h"

namespace gen {

Material Once(std::shared_ptr<const Image> picture, Rgb tint) {
  Material m = Textured(std::move(picture), tint);
  // Size 1 lets MapOnce's 0..1 coordinates reach the file unchanged.
  m.textureWorldSize = 1;
  m.extraFlags = km3d::kMaterialClampU | km3d::kMaterialClampV;
  return m;
}

bool SameMaterial(const Material& a, const Material& b) {
  // Textures compare by pointer, so equal images in separate allocations differ; own on either
  // side never matches.
  return a.colour.r == b.colour.r && a.colour.g == b.colour.g && a.colour.b == b.colour.b &&
         a.alpha == b.alpha && a.texture == b.texture && a.textureWorldSize == b.textureWorldSize &&
         a.extraFlags == b.extraFlags && !a.own && !b.own;
}

Model& Model::Merge(const Mesh& mesh, const Material& material) {
  for (Part& p : parts)
    if (SameMaterial(p.material, material)) {
      p.mesh.Append(mesh);
      return *this;
    }
  return Add(mesh, material);
}

static Km3dMaterial ToKm3d(const Material& m) {
  Km3dMaterial out;
  out.flags = m.extraFlags;
  out.diffuse = {m.colour.r, m.colour.g, m.colour.b, m.alpha};
  if (m.texture) {
    const Image& img = *m.texture;
    Km3dTextureLevel level;
    level.width = uint32_t(img.width);
    level.height = uint32_t(img.height);
    level.srcFormat = img.channels == 4 ? km3d::kFormatRGBA : km3d::kFormatRGB;
    level.dstFormat = level.srcFormat;
    level.pixels = img.pixels;
    out.levels.push_back(std::move(level));
  }
  return out;
}

Bytes WriteModelFile(const std::vector<Model>& models) {
  Km3dWriter writer;
  using Key = std::tuple<float, float, float, float, const Image*, uint32_t>;
  // The key leaves out textureWorldSize, which ToKm3d does not write; it only divides the uvs
  // below.
  std::map<Key, uint32_t> written;
  for (const Model& model : models) {
    writer.BeginGroup();
    for (const Part& part : model.parts) {
      const Material& mat = part.material;
      Key key{mat.colour.r, mat.colour.g, mat.colour.b, mat.alpha, mat.texture.get(), mat.extraFlags};
      uint32_t index;
      auto found = written.find(key);
      // own materials are always written anew and never recorded, so no later part can share them.
      if (found != written.end() && !mat.own) {
        index = found->second;
      } else {
        index = writer.AddMaterial(ToKm3d(mat));
        if (!mat.own) written[key] = index;
      }
      const Mesh& mesh = part.mesh;
      Km3dGeometry g;
      g.materials = {index};
      for (size_t i = 0; i < mesh.points.size(); i++) {
        g.points.push_back({mesh.points[i].x, mesh.points[i].y, mesh.points[i].z});
        g.normals.push_back({mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z});
        // Untextured meshes write no uvs; textureWorldSize 2 turns u = 3 into 1.5 repeats.
        if (mat.texture)
          g.uvs.push_back({mesh.uvs[i].x / mat.textureWorldSize, mesh.uvs[i].y / mat.textureWorldSize});
      }
      g.triangles = mesh.triangles;
      writer.AddGeometry(g);
    }
    writer.EndGroup();
  }
  return writer.Finish();
}

}  // namespace gen
