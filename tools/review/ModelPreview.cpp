// ModelPreview [file] <out.png> [yaw° pitch°] [model]: draws every model of one model file
// (global, town, swamp, buildings or targetpractice; global when no file is named) into one
// labelled sheet with a small z-buffered software rasteriser, so a designer can look at the models
// without the game. Back faces are culled, as in the game, so a wrongly wound triangle shows as a
// hole; the red cross marks each model's origin. Given a model number, draws only that model, large.
//
// ModelPreview --characters <folder> [name|all] [yaw° pitch°] [anim,anim...]: one sheet per character,
// <name>.png: a row per animation, posed at several moments by the rig kit's evaluator (the animator's own
// arithmetic), with the hats, guns and weapons the game holds at their joints. Each row is labelled
// with the animation's number and name, each cell with its tick; a yellow tick mark under a cell
// means a set-flag event fired since the previous cell.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "content/GlobalModels.h"
#include "content/WorldModels.h"
#include "content/characters/Characters.h"
#include "formats/PngWriter.h"

using namespace gen;

namespace {

// Cell side in pixels. It is not const because main sets it to 600 when one model is drawn alone,
// and DrawModel reads it for placement and scale.
int kCell = 220;
constexpr int kColumns = 8;

// rgb holds three bytes per pixel, row-major. depth starts at zero from the constructor, so
// callers fill it with a large value before drawing, as main and WriteCharacterSheet do.
struct Canvas {
  int width, height;
  std::vector<uint8_t> rgb;
  std::vector<float> depth;
  Canvas(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3), depth(size_t(w) * h) {}
  void Put(int x, int y, Rgb c) {
    // Writes outside the canvas are dropped, so text and crosses may run off the edge.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
    p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
    p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
  }
};

// 3 x 5 digits, one row per 3 bits.
const uint16_t kDigits[10] = {075557, 026222, 071747, 071717, 055711, 074717, 074757, 071111, 075757, 075717};

// 3 x 5 capitals, one row per 3 bits.
const uint16_t kLetters[26] = {025755, 065656, 034443, 065556, 074647, 074644, 034553, 055755, 072227,
                               011152, 055655, 044447, 057555, 075555, 025552, 065644, 025573, 065655,
                               034216, 072222, 055557, 055522, 055575, 055255, 055222, 071247};

// Characters without a glyph, spaces included, keep bits = 0, draw nothing but still advance, so
// they act as blanks; letters are matched regardless of case.
void DrawText(Canvas& c, int x, int y, const std::string& text, int scale, Rgb colour = {1, 1, 0.6f}) {
  for (char ch : text) {
    uint16_t bits = 0;
    if (ch >= '0' && ch <= '9')
      bits = kDigits[ch - '0'];
    else if (ch >= 'a' && ch <= 'z')
      bits = kLetters[ch - 'a'];
    else if (ch >= 'A' && ch <= 'Z')
      bits = kLetters[ch - 'A'];
    else if (ch == '-')
      bits = 000700;
    // Bit (4 - row) * 3 + (2 - col) takes the top glyph row from the highest three bits and the
    // left column from the high bit of each triple; each lit cell becomes a scale by scale block.
    for (int row = 0; row < 5; row++)
      for (int col = 0; col < 3; col++)
        if (bits >> ((4 - row) * 3 + (2 - col)) & 1)
          for (int dy = 0; dy < scale; dy++)
            for (int dx = 0; dx < scale; dx++) c.Put(x + col * scale + dx, y + row * scale + dy, colour);
    // Glyphs are 3 cells wide with one cell of spacing.
    x += 4 * scale;
  }
}

// Same drawing as DrawText, limited to digits in the fixed label colour; n must be non-negative,
// because every character indexes kDigits.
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
  // Cosine and sine of yaw, then of pitch, computed once in main.
  float cy, sy, cp, sp;
  Vec3 operator()(Vec3 p) const {  // yaw about y, then pitch about x; camera at -z looking +z
    Vec3 a = {p.x * cy + p.z * sy, p.y, -p.x * sy + p.z * cy};
    return {a.x, a.y * cp - a.z * sp, a.y * sp + a.z * cp};
  }
};

// Twice the signed area of a, b, p in screen x and y; its sign tells which side of a to b the
// point lies on, and dividing by the whole triangle's value gives barycentric weights.
float Edge(Vec3 a, Vec3 b, Vec3 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Where a cell's model space lands on screen: `mid` at the cell's centre, `scale` pixels per unit.
struct Placement {
  int cellX, cellY, cellSize;
  Vec3 mid;
  float scale;
  Vec3 ToScreen(Vec3 v) const {  // x right = -view x (the model faces the viewer), y down
    return {cellX + cellSize / 2 - (v.x - mid.x) * scale, cellY + cellSize / 2 + 8 - (v.y - mid.y) * scale,
            v.z};
  }
};

void DrawParts(Canvas& c, const std::vector<Part>& parts, const View& view, const Placement& at) {
  // The light is fixed in view space, so the shading does not turn with the model.
  const Vec3 light = Normalize({-0.35f, 0.75f, -0.55f});
  const int cellX = at.cellX, cellY = at.cellY, cell = at.cellSize;
  for (const Part& part : parts) {
    const Mesh& m = part.mesh;
    const Material& mat = part.material;
    for (const auto& t : m.triangles) {
      Vec3 v[3], s[3], n[3];
      for (int i = 0; i < 3; i++) {
        v[i] = view(m.points[t[i]]);
        s[i] = at.ToScreen(v[i]);
        n[i] = view(m.normals[t[i]]);
      }
      // Culling uses the view-space winding; a z of zero or more counts as facing away, so edge-on
      // triangles are skipped too.
      if (Cross(v[1] - v[0], v[2] - v[0]).z >= 0) continue;  // facing away
      float area = Edge(s[0], s[1], s[2]);
      // A near-zero screen area would blow up the barycentric division below.
      if (std::fabs(area) < 1e-6f) continue;
      // The triangle's bounding box is clipped to this cell, so a model never draws into its
      // neighbours.
      int x0 = std::max(cellX, int(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
      int x1 = std::min(cellX + cell - 1, int(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
      int y0 = std::max(cellY, int(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
      int y1 = std::min(cellY + cell - 1, int(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
      for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
          Vec3 p = {x + 0.5f, y + 0.5f, 0};
          // A pixel is inside when all three weights are non-negative; dividing by the signed area
          // makes this work for either screen winding.
          float w0 = Edge(s[1], s[2], p) / area, w1 = Edge(s[2], s[0], p) / area, w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
          float& d = c.depth[size_t(y) * c.width + x];
          // Smaller view z is nearer the camera at -z; an equal depth loses, so the first triangle
          // drawn keeps the pixel.
          if (z >= d) continue;
          d = z;
          Vec3 nrm = Normalize(n[0] * w0 + n[1] * w1 + n[2] * w2);
          // Lambert shading with a 0.35 ambient floor: a normal facing the light gives 1.0, one
          // facing away 0.35.
          float lit = 0.35f + 0.65f * std::max(0.0f, Dot(nrm, light));
          Rgb col = mat.colour;
          // uvs are indexed per point, like normals; meshes without uvs keep the plain material
          // colour.
          if (mat.texture && !m.uvs.empty()) {
            Vec2 uv = {m.uvs[t[0]].x * w0 + m.uvs[t[1]].x * w1 + m.uvs[t[2]].x * w2,
                       m.uvs[t[0]].y * w0 + m.uvs[t[1]].y * w1 + m.uvs[t[2]].y * w2};
            const Image& img = *mat.texture;
            // UVs are in world units: dividing by textureWorldSize gives repeats, floor picks the
            // nearest texel, and Get wraps it, so tiling and negative UVs read valid texels.
            Rgb tex = img.Get(int(std::floor(uv.x / mat.textureWorldSize * img.width)),
                              int(std::floor(uv.y / mat.textureWorldSize * img.height)));
            col = {col.r * tex.r, col.g * tex.g, col.b * tex.b};
          }
          c.Put(x, y, col * lit);
        }
    }
  }
}

// A 9-pixel plus sign centred on o.
void DrawCross(Canvas& c, Vec3 o, Rgb colour) {
  for (int k = -4; k <= 4; k++) {
    c.Put(int(o.x) + k, int(o.y), colour);
    c.Put(int(o.x), int(o.y) + k, colour);
  }
}

void DrawModel(Canvas& c, const Model& model, const View& view, int cellX, int cellY) {
  // View-space bounding box of every point; z is gathered too, though only x and y set the scale.
  Vec3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
  for (const Part& part : model.parts)
    for (Vec3 p : part.mesh.points) {
      Vec3 v = view(p);
      for (int a = 0; a < 3; a++) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
  Vec3 origin = view({0, 0, 0});
  // The origin is folded into the x and y bounds, so the red cross always falls inside the framed
  // area.
  for (int a = 0; a < 2; a++) lo[a] = std::min(lo[a], origin[a]), hi[a] = std::max(hi[a], origin[a]);
  // Fits the larger of width and height into the cell less 36 pixels: a model 4 units wide in a
  // 220-pixel cell gets 46 pixels per unit.
  Placement at{cellX, cellY, kCell, (lo + hi) * 0.5f, (kCell - 36) / std::max(hi.x - lo.x, hi.y - lo.y)};
  DrawParts(c, model.parts, view, at);
  DrawCross(c, at.ToScreen(origin), {1, 0.1f, 0.1f});
}

// ---- Character sheets -------------------------------------------------------------------------

Mesh Transformed(const Mesh& m, const Frame& f) {
  // Moves every point by f and rotates every normal by f, renormalising the normals.
  Mesh out = m;
  for (size_t i = 0; i < out.points.size(); i++) {
    out.points[i] = f.Apply(m.points[i]);
    out.normals[i] = Normalize(f.Rotate(m.normals[i]));
  }
  return out;
}

// The character and what it holds, posed: every point moved by its joint's frame as the skinning
// does (the joint frame applied to the point relative to the joint's reference position).
std::vector<Part> PosedParts(const BuiltSkeleton& sk, const std::vector<Model>& globals, int anim,
                             float tick) {
  // Joint frames for this animation at this tick, indexed like sk.joints.
  std::vector<Frame> frames = JointFrames(sk.joints, PoseAt(sk.anims[size_t(anim)], tick));
  std::vector<Part> parts;
  for (const BoundMesh& b : sk.meshes) {
    Part p{b.mesh, b.material};
    for (size_t i = 0; i < p.mesh.points.size(); i++) {
      const int j = b.joints[i];
      const Float3& rest = sk.joints[size_t(j)].coord;
      p.mesh.points[i] = frames[size_t(j)].Apply(b.mesh.points[i] - Vec3{rest[0], rest[1], rest[2]});
      p.mesh.normals[i] = Normalize(frames[size_t(j)].Rotate(b.mesh.normals[i]));
    }
    parts.push_back(std::move(p));
  }
  for (const HeldItem& h : sk.held) {
    // Held items sit at the hand while inHand is true for this animation and tick, otherwise at
    // their rest hold; a negative joint leaves the item out in that state.
    const Hold& hold = h.inHand(anim, tick) ? h.hand : h.rest;
    if (hold.joint < 0) continue;
    Frame f = frames[size_t(hold.joint)];
    // Two-handed hold: the address test tells whether the hand hold was chosen, and the frame is
    // replaced by a default Frame placed midway between both hand joints.
    if (h.handJoint2 >= 0 && &hold == &h.hand) {
      f = Frame{};
      f.origin = (frames[size_t(h.hand.joint)].origin + frames[size_t(h.handJoint2)].origin) * 0.5f;
    }
    // The hold's own rotation and offset are composed onto the joint frame.
    f = f.Then(MakeFrame(hold.rotation, 1, hold.offset));
    if (h.globalModel >= 0) {
      for (const Part& gp : globals[size_t(h.globalModel)].parts)
        parts.push_back({Transformed(gp.mesh, f), gp.material});
    } else {
      // Items without a global model are drawn as a magenta box.
      parts.push_back({Transformed(Box(h.standInSize), f), Colour({0.8f, 0.2f, 0.8f})});
    }
  }
  return parts;
}

constexpr int kMoments = 6;

// Spreads kMoments samples evenly from tick 0 to the full length inclusive: length 50 gives 0, 10,
// 20, 30, 40, 50.
float MomentTick(const SkeletonAnim& a, int i) {
  int length = AnimLength(a);
  return length * float(i) / float(kMoments - 1);
}

void WriteCharacterSheet(const CharacterEntry& entry, const std::vector<Model>& globals, const View& view,
                         const std::string& path, const std::vector<int>& onlyAnims) {
  BuiltSkeleton sk = entry.build().Build();
  // Cells are larger when only chosen animations are drawn; the 150-pixel strip on the left holds
  // the labels.
  const int cell = onlyAnims.empty() ? 200 : 320, labelWidth = 150;
  std::vector<size_t> rows;
  // Keeps the order of sk.anims; numbers in onlyAnims that match no animation are ignored.
  for (size_t a = 0; a < sk.anims.size(); a++)
    if (onlyAnims.empty() || std::find(onlyAnims.begin(), onlyAnims.end(), int(a)) != onlyAnims.end())
      rows.push_back(a);
  // One scale and centre for the whole sheet, so poses compare.
  Vec3 lo = {1e30f, 1e30f, 1e30f}, hi = {-1e30f, -1e30f, -1e30f};
  // Bounds cover every posed moment of every drawn row, so the whole sheet shares one scale; each
  // moment is posed here and again when drawing.
  for (size_t a : rows)
    for (int i = 0; i < kMoments; i++)
      for (const Part& p : PosedParts(sk, globals, int(a), MomentTick(sk.anims[a], i)))
        for (Vec3 q : p.mesh.points) {
          Vec3 v = view(q);
          for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
        }
  // cell - 30 leaves a margin around the largest pose.
  const float scale = (cell - 30) / std::max(hi.x - lo.x, hi.y - lo.y);
  const Vec3 mid = (lo + hi) * 0.5f;

  Canvas canvas(labelWidth + kMoments * cell, int(rows.size()) * cell);
  std::fill(canvas.depth.begin(), canvas.depth.end(), 1e30f);
  for (int y = 0; y < canvas.height; y++)
    for (int x = 0; x < canvas.width; x++) {
      // The label strip takes col = -1, so its shade alternates with the first column's.
      int col = x < labelWidth ? -1 : (x - labelWidth) / cell;
      canvas.Put(x, y, ((col + y / cell) % 2) ? Rgb{0.20f, 0.22f, 0.26f} : Rgb{0.16f, 0.18f, 0.22f});
    }
  for (size_t r = 0; r < rows.size(); r++) {
    const size_t a = rows[r];
    const SkeletonAnim& anim = sk.anims[a];
    const int rowY = int(r) * cell;
    DrawNumber(canvas, 6, rowY + 8, int(a), 3);
    DrawText(canvas, 6, rowY + 30, anim.name, 2);
    std::string ends;
    // The last loop or stop event in the list sets the label; with neither, the label stays empty.
    for (const auto& e : anim.events) {
      if (e.type == skel::kEventLoop) ends = "loop";
      if (e.type == skel::kEventStop) ends = "stop";
    }
    DrawText(canvas, 6, rowY + 46, ends, 2, {0.6f, 0.9f, 1});
    // An event belongs to a cell when its time is after the previous cell's tick and at or before
    // this one; starting at -1 lets an event at tick 0 show on the first cell.
    float previous = -1;
    for (int i = 0; i < kMoments; i++) {
      const float tick = MomentTick(anim, i);
      Placement at{labelWidth + i * cell, rowY, cell, mid, scale};
      DrawParts(canvas, PosedParts(sk, globals, int(a), tick), view, at);
      DrawCross(canvas, at.ToScreen(view({0, 0, 0})), {1, 0.1f, 0.1f});
      DrawNumber(canvas, at.cellX + 4, rowY + 4, int(tick), 2);
      for (const auto& e : anim.events)
        if (e.type == skel::kEventSetFlag && e.time > previous && e.time <= tick) {
          // The flag's value is drawn in yellow, shifted 14 pixels right per unit of value, so
          // different flags land apart.
          DrawText(canvas, at.cellX + 30 + 14 * e.value, rowY + 4, std::to_string(e.value), 2,
                   {1, 0.85f, 0.1f});
        }
      previous = tick;
    }
  }
  // The PNG is encoded straight from the 3-byte rgb buffer; the depth buffer is not written.
  Bytes png = EncodePng(canvas.width, canvas.height, 3, canvas.rgb.data());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  int refs = 0;
  // The largest entry in pointRefs, reported as the most uses of any single point.
  for (int r : sk.shared.pointRefs) refs = std::max(refs, r);
  std::printf(
      "%s: %zu animations; %zu joints, %zu meshes, %zu points, %zu normals, at most %d uses of a point\n",
      path.c_str(), rows.size(), sk.joints.size(), sk.meshes.size(), sk.shared.points.size(),
      sk.shared.normals.size(), refs);
}

}  // namespace

struct ModelFile {
  const char* name;
  std::vector<Model> (*build)();
};
// The first entry is the default when argv[1] names no file.
const ModelFile kFiles[] = {{"global", BuildGlobalModels},
                            {"town", BuildTownModels},
                            {"swamp", BuildSwampModels},
                            {"buildings", BuildBuildingModels},
                            {"targetpractice", BuildTargetPracticeModels}};

int main(int argc, char** argv) {
  const char* program = argv[0];
  const ModelFile* file = &kFiles[0];
  // A recognised file name is consumed by shifting argv, so later arguments sit at the same
  // positions with or without it.
  for (const ModelFile& f : kFiles)
    if (argc > 1 && std::string(argv[1]) == f.name) {
      file = &f;
      argc--, argv++;
      break;
    }
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s [global|town|swamp|buildings|targetpractice] <out.png> [yaw degrees] "
                 "[pitch degrees] [model number]\n"
                 "       %s --characters <folder> [name|all] [yaw degrees] [pitch degrees] [anim,anim...]\n",
                 program, program);
    return 2;
  }
  // The character path needs a folder argument as well as the flag.
  if (std::string(argv[1]) == "--characters" && argc >= 3) {
    std::string only = argc > 3 ? argv[3] : "";
    // Defaults are 30 degrees of yaw and -15 of pitch, converted to radians.
    float yaw = (argc > 4 ? std::atof(argv[4]) : 30) * kPi / 180;
    float pitch = (argc > 5 ? std::atof(argv[5]) : -15) * kPi / 180;
    View view{std::cos(yaw), std::sin(yaw), std::cos(pitch), std::sin(pitch)};
    std::vector<int> anims;
    if (argc > 6)
      for (const char* p = argv[6]; *p;) {
        anims.push_back(std::atoi(p));
        while (*p && *p != ',') p++;
        if (*p) p++;
      }
    std::vector<Model> globals = BuildGlobalModels();
    for (const CharacterEntry& c : Characters()) {
      std::string name = c.skeletonFile;
      // The sheet is named after the skeleton file, up to its first dot.
      name = name.substr(0, name.find('.'));
      if (!only.empty() && only != "all" && only != name) continue;
      WriteCharacterSheet(c, globals, view, std::string(argv[2]) + "/" + name + ".png", anims);
    }
    return 0;
  }
  float yaw = (argc > 2 ? std::atof(argv[2]) : 30) * kPi / 180;
  float pitch = (argc > 3 ? std::atof(argv[3]) : -20) * kPi / 180;
  View view{std::cos(yaw), std::sin(yaw), std::cos(pitch), std::sin(pitch)};

  std::vector<Model> models = file->build();
  // An out-of-range number draws the whole file; a valid one draws that model alone in a 600-pixel
  // cell and keeps its number in the file on the label.
  int only = argc > 4 ? std::atoi(argv[4]) : -1;
  if (only >= 0 && only < int(models.size())) {
    models = {models[size_t(only)]};
    kCell = 600;
  }
  // At most kColumns per row, with rows rounded up: 19 models give 8 columns and 3 rows.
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
