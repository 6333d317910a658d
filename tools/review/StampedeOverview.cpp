// StampedeOverview <output folder>: builds the two stampede playfields as the generator does and draws
// each from above into "<output>/<name>-race.png", +x to the right and +z down (the course runs down the
// picture): the ground textures darkened by the slope of the ground; water in blue; fences as dark
// lines (canyon walls brown); the finish line yellow; the camera rig's spline white with the rig as a
// white dot; each animal's spline red, with a dot where it starts and a ring where it is when the hero
// crosses the finish on a clean run; the start as a red cross with a tick towards its heading. Items:
// obstacles orange, peppers bright red, scenery green, other props grey.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/playfields/Playfields.h"
#include "content/playfields/StampedeCourse.h"
#include "formats/PngWriter.h"

namespace fs = std::filesystem;
using namespace gen;
using namespace gen::playfields;

namespace {

// World units per pixel is the reciprocal, about 16.7, so a playfield 10000 units wide gives a
// 600-pixel picture.
constexpr float kPixelsPerUnit = 0.06f;
// Converts the playfield file's coordinates (items, fences, water, line markers) into world units;
// spline points from SplinePointAt are used without it.
constexpr float kWorldPerFile = kTerrainTileSize / PLAYFIELD_UNITS_PER_TILE;

// RGB bytes row by row, value-initialised to black, so ground with no texture stays black.
struct Picture {
  int width, height;
  std::vector<uint8_t> rgb;
  Picture(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3) {}
  // Blends over what is already there; points outside the picture are dropped. For example, alpha
  // 0.6 over a stored 100 keeps 100/255*0.4 and adds 0.6 of the new colour.
  void Put(int x, int y, Rgb c, float alpha = 1) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    const float in[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; i++)
      p[i] = uint8_t(std::clamp(p[i] / 255.0f * (1 - alpha) + in[i] * alpha, 0.0f, 1.0f) * 255);
  }
  // Centre in world units, radius in pixels; a ring keeps only pixels whose centres lie within 0.8
  // pixel of the radius.
  void Dot(float wx, float wz, float radius, Rgb c, bool ring = false) {
    const float cx = wx * kPixelsPerUnit, cy = wz * kPixelsPerUnit;
    for (int y = int(cy - radius - 1); y <= int(cy + radius + 1); y++)
      for (int x = int(cx - radius - 1); x <= int(cx + radius + 1); x++) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        if (ring ? std::fabs(d - radius) < 0.8f : d <= radius) Put(x, y, c);
      }
  }
  // Plots two samples per pixel of length so lines have no gaps; a zero-length line still plots
  // its end point.
  void Line(float ax, float az, float bx, float bz, Rgb c, float alpha = 1) {
    const int steps = std::max(1, int(std::hypot(bx - ax, bz - az) * kPixelsPerUnit * 2));
    for (int i = 0; i <= steps; i++) {
      const float t = float(i) / float(steps);
      Put(int((ax + (bx - ax) * t) * kPixelsPerUnit), int((az + (bz - az) * t) * kPixelsPerUnit), c, alpha);
    }
  }
};

// Anything not listed falls to grey.
Rgb ItemColour(UInt16 type) {
  switch (type) {
    case kItemCrate:
    case kItemBreakable:
    case kItemRock:
    case kItemBigBreakable:
    case 24: return {1, 0.55f, 0.1f};
    case kItemPepper: return {1, 0, 0.1f};
    case kItemAreaScenery:
    case kItemAreaProp1:
    case kItemAreaProp13:
    case kItemLargeScenery: return {0.1f, 0.45f, 0.1f};
    default: return {0.55f, 0.55f, 0.6f};
  }
}

// Layers are drawn in order (ground, water, items, fences, finish, splines, start), and each later
// one paints over the earlier.
void Draw(const char* name, const PlayfieldData& p, bool swamp, const fs::path& out) {
  const float worldW = float(p.widthInTiles) * kTerrainTileSize,
              worldD = float(p.depthInTiles) * kTerrainTileSize;
  Picture pic(int(worldW * kPixelsPerUnit), int(worldD * kPixelsPerUnit));
  // The super-tile grid has one column per eight terrain tiles.
  const int cols = p.widthInTiles / 8;
  const auto height = [&](float x, float z) {
    // Clamped to widthInTiles, not one less, because the height grid has one more column than
    // there are tiles.
    const int c = std::clamp(int(x / kTerrainTileSize), 0, p.widthInTiles),
              r = std::clamp(int(z / kTerrainTileSize), 0, p.depthInTiles);
    return p.heights[size_t(r) * (p.widthInTiles + 1) + c];
  };
  for (int y = 0; y < pic.height; y++)
    for (int x = 0; x < pic.width; x++) {
      const float wx = (x + 0.5f) / kPixelsPerUnit, wz = (y + 0.5f) / kPixelsPerUnit;
      const int col = int(wx / kSuperTileWorldSize), row = int(wz / kSuperTileWorldSize);
      // A negative entry means no ground texture here.
      const int16_t tex = p.superTileGrid[size_t(row) * cols + col];
      if (tex < 0) continue;
      const int u = std::clamp(int((wx / kSuperTileWorldSize - col) * 256), 0, 255);
      const int v = std::clamp(int((wz / kSuperTileWorldSize - row) * 256), 0, 255);
      // 15-bit colour: red in bits 10–14, green in 5–9, blue in 0–4, each out of 31.
      const uint16_t t = p.textures[size_t(tex)][size_t(v) * 256 + u];
      const float slope = (height(wx + 125, wz + 125) - height(wx, wz)) / 125;
      // A rise of 62.5 over the 125-unit diagonal step gives slope 0.5 and shade 0.6; falling
      // ground brightens, up to 1.3.
      const float shade = std::clamp(1 - 0.8f * slope, 0.5f, 1.3f);
      pic.Put(x, y,
              {float((t >> 10) & 31) / 31 * shade, float((t >> 5) & 31) / 31 * shade,
               float(t & 31) / 31 * shade});
    }
  // Each water area is filled with horizontal lines every 2 file units, from the z of nubs[0] to
  // that of nubs[2], x from nubs[0] to nubs[1].
  for (const WaterDefType& w : p.water)
    for (float z = w.nubs[0][1]; z <= w.nubs[2][1]; z += 2)
      pic.Line(w.nubs[0][0] * kWorldPerFile, z * kWorldPerFile, w.nubs[1][0] * kWorldPerFile,
               z * kWorldPerFile, {0.2f, 0.4f, 0.75f}, 0.6f);
  for (const TerrainItemEntryType& item : p.items)
    if (item.type != TERRAIN_ITEM_PLAYER_START)
      pic.Dot(item.x * kWorldPerFile, item.z * kWorldPerFile, item.type == kItemLargeScenery ? 5 : 2,
              ItemColour(item.type));
  // Consecutive nubs are joined; type 2 is drawn brown, any other type near black.
  for (const PlayfieldFence& f : p.fences)
    for (size_t j = 0; j + 1 < f.nubs.size(); j++)
      pic.Line(f.nubs[j].x * kWorldPerFile, f.nubs[j].z * kWorldPerFile, f.nubs[j + 1].x * kWorldPerFile,
               f.nubs[j + 1].z * kWorldPerFile,
               f.type == 2 ? Rgb{0.45f, 0.25f, 0.1f} : Rgb{0.1f, 0.08f, 0.05f});

  // The hero's finish time on a clean run, to show where each animal is then.
  float finishS = 0;
  for (const LineMarkerDefType& m : p.lineMarkers) {
    pic.Line(m.x[0] * kWorldPerFile, m.z[0] * kWorldPerFile, m.x[1] * kWorldPerFile, m.z[1] * kWorldPerFile,
             {1, 0.9f, 0});
    // With several markers, the last one sets the finish.
    finishS = (m.z[0] + m.z[1]) / 2 * kWorldPerFile;
  }
  // The start is read from the first item, so the item list must not be empty.
  const TerrainItemEntryType& start = p.items[0];
  finishS -= float(start.z) * kWorldPerFile;
  // For example, a finish 8861 units beyond the start gives 2.95 + 8500/850 = 12.95.
  const float heroFinish = 2.95f + (finishS - 361) / 850;
  for (const PlayfieldSpline& s : p.splines) {
    const bool camera = !s.items.empty() && s.items[0].type == kSplineItemStampedeCamera;
    const Rgb colour = camera ? Rgb{1, 1, 1} : Rgb{0.85f, 0.05f, 0.05f};
    // Every tenth point is joined, so points after the last multiple of ten are not drawn.
    for (size_t i = 0; i + 10 < s.points.size(); i += 10)
      pic.Line(s.points[i].x * kWorldPerFile, s.points[i].z * kWorldPerFile,
               s.points[i + 10].x * kWorldPerFile, s.points[i + 10].z * kWorldPerFile, colour,
               camera ? 0.7f : 0.5f);
    for (const SplineItemType& item : s.items) {
      const CoursePoint at = SplinePointAt(s, item.placement);
      pic.Dot(at.x, at.z, 4, colour);
      if (!camera) {
        const float speed = swamp ? 450 : 490;
        // Advances the placement by finish time times speed over the point count; for example
        // 12.95 * 490 / 2000 is about 3.17.
        const CoursePoint then =
            SplinePointAt(s, item.placement + heroFinish * speed / float(s.points.size()));
        pic.Dot(then.x, then.z, 6, colour, true);
      }
    }
  }
  const float sx = float(start.x) * kWorldPerFile, sz = float(start.z) * kWorldPerFile;
  // Each step of parm[0] turns the heading by a quarter of pi, 45 degrees.
  const float heading = start.parm[0] * 0.7853982f;
  pic.Line(sx - 150, sz, sx + 150, sz, {1, 0, 0});
  pic.Line(sx, sz - 150, sx, sz + 150, {1, 0, 0});
  // The tick runs 400 units from the start towards the heading.
  pic.Line(sx, sz, sx - 400 * std::sin(heading), sz - 400 * std::cos(heading), {1, 0, 0});

  fs::create_directories(out);
  const Bytes png = EncodePng(pic.width, pic.height, 3, pic.rgb);
  const fs::path file = out / (std::string(name) + "-race.png");
  std::FILE* f = std::fopen(file.c_str(), "wb");
  // A failed open or short write ends the whole program with exit code 1, so the second playfield
  // is not drawn.
  if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size()) {
    std::fprintf(stderr, "StampedeOverview: cannot write %s\n", file.c_str());
    std::exit(1);
  }
  std::fclose(f);
  std::printf("Wrote %s (%d x %d)\n", file.c_str(), pic.width, pic.height);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  // Errors thrown while building either playfield are reported and return 1.
  try {
    Draw("town_stampede", BuildTownStampede(), false, argv[1]);
    Draw("swamp_stampede", BuildSwampStampede(), true, argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "StampedeOverview: %s\n", e.what());
    return 1;
  }
  return 0;
}
