// ModelPreview [file] <out.png> [yaw° pitch°] [model]: draws every model of one model file
// (global, town, swamp, buildings or targetpractice; global when no file is named) into one
// labelled sheet with a small z-buffered software rasteriser, so a designer can look at the models
// without the game. Back faces are culled, as in the game, so a wrongly wound triangle shows as a
// hole; the red cross marks each model's origin. Given a model number, draws only that model, large.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "content/GlobalModels.h"
#include "content/WorldModels.h"
#include "formats/PngWriter.h"

using namespace gen;

namespace {

int kCell = 220;
constexpr int kColumns = 8;

struct Canvas {
  int width, height;
  std::vector<uint8_t> rgb;
  std::vector<float> depth;
  Canvas(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3), depth(size_t(w) * h) {}
  void Put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
    p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
    p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
  }
};

// 3 x 5 digits, one row per 3 bits.
const uint16_t kDigits[10] = {075557, 026222, 071747, 071717, 055711, 074717, 074757, 071111, 075757, 075717};

void DrawNumber(Canvas& c, int x, int y, int n, int scale) {
  std::string s = std::to_string(n);
  for (char ch : s) {
    uint16_t bits = kDigits[ch - '0'];
    for (int row = 0; row < 5; row++)
      for (int col = 0; col < 3; col++)
        if (bits >> ((4 - row) * 3 + (2 - col)) & 1)
          for (int dy = 0; dy < scale; dy++)
            for (int dx = 0; dx < scale; dx++)
              c.Put(x + col * scale + dx, y + row * scale + dy, {1, 1, 0.6f});
    x += 4 * scale;
  }
}

struct View {
  float cy, sy, cp, sp;
  Vec3 operator()(Vec3 p) const {  // yaw about y, then pitch about x; camera at -z looking +z
    Vec3 a = {p.x * cy + p.z * sy, p.y, -p.x * sy + p.z * cy};
    return {a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp};
  }
};

float Edge(Vec3 a, Vec3 b, Vec3 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

void DrawModel(Canvas& c, const Model& model, const View& view, int cellX, int cellY) {
  Vec3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
  for (const Part& part : model.parts)
    for (Vec3 p : part.mesh.points) {
      Vec3 v = view(p);
      for (int a = 0; a < 3; a++) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
  Vec3 origin = view({0, 0, 0});
  for (int a = 0; a < 2; a++) lo[a] = std::min(lo[a], origin[a]), hi[a] = std::max(hi[a], origin[a]);
  float scale = (kCell - 36) / std::max(hi.x - lo.x, hi.y - lo.y);
  Vec3 mid = (lo + hi) * 0.5f;
  // Screen: x right = -view x (the model faces the viewer), y down.
  auto toScreen = [&](Vec3 v) {
    return Vec3{cellX + kCell / 2 - (v.x - mid.x) * scale, cellY + kCell / 2 + 8 - (v.y - mid.y) * scale,
                v.z};
  };
  const Vec3 light = Normalize({-0.35f, 0.75f, -0.55f});
  for (const Part& part : model.parts) {
    const Mesh& m = part.mesh;
    const Material& mat = part.material;
    for (const auto& t : m.triangles) {
      Vec3 v[3], s[3], n[3];
      for (int i = 0; i < 3; i++) {
        v[i] = view(m.points[t[i]]);
        s[i] = toScreen(v[i]);
        n[i] = view(m.normals[t[i]]);
      }
      if (Cross(v[1] - v[0], v[2] - v[0]).z >= 0) continue;  // facing away
      float area = Edge(s[0], s[1], s[2]);
      if (std::fabs(area) < 1e-6f) continue;
      int x0 = std::max(cellX, int(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
      int x1 = std::min(cellX + kCell - 1, int(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
      int y0 = std::max(cellY, int(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
      int y1 = std::min(cellY + kCell - 1, int(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
      for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
          Vec3 p = {x + 0.5f, y + 0.5f, 0};
          float w0 = Edge(s[1], s[2], p) / area, w1 = Edge(s[2], s[0], p) / area, w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
          float& d = c.depth[size_t(y) * c.width + x];
          if (z >= d) continue;
          d = z;
          Vec3 nrm = Normalize(n[0] * w0 + n[1] * w1 + n[2] * w2);
          float lit = 0.35f + 0.65f * std::max(0.0f, Dot(nrm, light));
          Rgb col = mat.colour;
          if (mat.texture) {
            Vec2 uv = {m.uvs[t[0]].x * w0 + m.uvs[t[1]].x * w1 + m.uvs[t[2]].x * w2,
                       m.uvs[t[0]].y * w0 + m.uvs[t[1]].y * w1 + m.uvs[t[2]].y * w2};
            const Image& img = *mat.texture;
            Rgb tex = img.Get(int(std::floor(uv.x / mat.textureWorldSize * img.width)),
                              int(std::floor(uv.y / mat.textureWorldSize * img.height)));
            col = {col.r * tex.r, col.g * tex.g, col.b * tex.b};
          }
          c.Put(x, y, col * lit);
        }
    }
  }
  Vec3 o = toScreen(origin);
  for (int k = -4; k <= 4; k++) {
    c.Put(int(o.x) + k, int(o.y), {1, 0.1f, 0.1f});
    c.Put(int(o.x), int(o.y) + k, {1, 0.1f, 0.1f});
  }
}

}  // namespace

struct ModelFile {
  const char* name;
  std::vector<Model> (*build)();
};
const ModelFile kFiles[] = {{"global", BuildGlobalModels},
                            {"town", BuildTownModels},
                            {"swamp", BuildSwampModels},
                            {"buildings", BuildBuildingModels},
                            {"targetpractice", BuildTargetPracticeModels}};

int main(int argc, char** argv) {
  const char* program = argv[0];
  const ModelFile* file = &kFiles[0];
  for (const ModelFile& f : kFiles)
    if (argc > 1 && std::string(argv[1]) == f.name) {
      file = &f;
      argc--, argv++;
      break;
    }
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: %s [global|town|swamp|buildings|targetpractice] <out.png> [yaw degrees] [pitch degrees] "
        "[model number]\n",
        program);
    return 2;
  }
  float yaw = (argc > 2 ? std::atof(argv[2]) : 30) * kPi / 180;
  float pitch = (argc > 3 ? std::atof(argv[3]) : -20) * kPi / 180;
  View view{std::cos(yaw), std::sin(yaw), std::cos(pitch), std::sin(pitch)};

  std::vector<Model> models = file->build();
  int only = argc > 4 ? std::atoi(argv[4]) : -1;
  if (only >= 0 && only < int(models.size())) {
    models = {models[size_t(only)]};
    kCell = 600;
  }
  int columns = std::min(kColumns, int(models.size()));
  int rows = (int(models.size()) + columns - 1) / columns;
  Canvas canvas(columns * kCell, rows * kCell);
  std::fill(canvas.depth.begin(), canvas.depth.end(), 1e30f);
  for (int y = 0; y < canvas.height; y++)
    for (int x = 0; x < canvas.width; x++)
      canvas.Put(x, y, ((x / kCell + y / kCell) % 2) ? Rgb{0.20f, 0.22f, 0.26f} : Rgb{0.16f, 0.18f, 0.22f});
  for (size_t i = 0; i < models.size(); i++) {
    int cx = int(i % columns) * kCell, cy = int(i / columns) * kCell;
    DrawModel(canvas, models[i], view, cx, cy);
    DrawNumber(canvas, cx + 6, cy + 6, only >= 0 ? only : int(i), 3);
  }
  Bytes png = EncodePng(canvas.width, canvas.height, 3, canvas.rgb.data());
  std::ofstream(argv[1], std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  std::printf("%s: %zu models\n", argv[1], models.size());
  return 0;
}
