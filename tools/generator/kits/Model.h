// Models as the game loads them: each model is a group of meshes, one material per mesh, and a
// model file is the list of models in index order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/DataFolder.h"
#include "kits/Mesh.h"
#include "kits/Texture.h"

namespace gen {

struct Material {
  Rgb colour = {1, 1, 1};  // diffuse; multiplies the texture
  float alpha = 1;
  std::shared_ptr<const Image> texture;        // none: colour only
  float textureWorldSize = kTextureWorldSize;  // world units per texture repeat
  uint32_t extraFlags = 0;                     // km3d::kMaterialAlwaysBlend, clamps
  // A mesh whose material the game changes at load (sphere mapping) must not share it.
  bool own = false;
};

inline Material Colour(Rgb c) {
  Material m;
  m.colour = c;
  return m;
}
inline Material Textured(std::shared_ptr<const Image> t, Rgb tint = {1, 1, 1}) {
  Material m = Colour(tint);
  m.texture = std::move(t);
  return m;
}
inline std::shared_ptr<const Image> Share(Image img) { return std::make_shared<const Image>(std::move(img)); }
// A picture painted once onto a surface mapped with MapOnce (a sign, a door), clamped at its edges.
Material Once(std::shared_ptr<const Image> picture, Rgb tint = {1, 1, 1});

// Two materials that the file would write as one (same colour, alpha, texture and flags).
bool SameMaterial(const Material& a, const Material& b);

struct Part {
  Mesh mesh;
  Material material;
};

struct Model {
  std::string name;  // for review sheets
  std::vector<Part> parts;

  explicit Model(std::string modelName = {}) : name(std::move(modelName)) {}

  Model& Add(Mesh mesh, Material material) {
    parts.push_back({std::move(mesh), std::move(material)});
    return *this;
  }
  // Adds to the part that already has this material, or as a new part: big models built from
  // many pieces keep one mesh per material.
  Model& Merge(const Mesh& mesh, const Material& material);
};

// One KM3D file: model n is the root's member n, a group of its parts' meshes. Identical
// materials are written once (unless marked `own`); meshes carry points, normals and, when
// textured, texture coordinates; never vertex colours.
Bytes WriteModelFile(const std::vector<Model>& models);

}  // namespace gen
