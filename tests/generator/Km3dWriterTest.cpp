/*
 * Tests the KM3D writer by building files through Km3dWriter and reading the bytes back with
 * km3d_walk::Walker, whose Walk fills a File and returns an empty string on success or a message
 * on failure. Materials are added first and referred to by the index AddMaterial returns. Geometry
 * goes between balanced BeginGroup and EndGroup calls, and Finish yields the bytes. Invalid input
 * must make the writer throw std::invalid_argument, and the walker is shown to reject damaged
 * bytes on its own.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Km3dWalker.h"
#include "formats/Km3dWriter.h"

using namespace gen;

namespace {

// The three points span x 0..1, y 0..2 and z -3..0, which gives the box {0, 0, -3, 1, 2, 0}
// checked below; UVs are optional because only textured materials need them.
Km3dGeometry Triangle(uint32_t material, bool withUVs) {
  Km3dGeometry g;
  g.materials = {material};
  g.points = {{0, 0, 0}, {1, 0, 0}, {0, 2, -3}};
  g.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  if (withUVs) g.uvs = {{0, 0}, {1, 0}, {0, 1}};
  g.triangles = {{0, 1, 2}};
  return g;
}

// The pixel buffer is exactly w × h × 3 bytes for RGB or × 4 for RGBA, so an 8×4 RGB level holds
// 96 bytes, the size the first test reads back.
Km3dMaterial Texture(uint32_t w, uint32_t h, int32_t src = km3d::kFormatRGB) {
  Km3dMaterial m;
  Km3dTextureLevel level;
  level.width = w, level.height = h, level.srcFormat = src, level.dstFormat = km3d::kFormatRGB;
  level.pixels.resize(size_t(w) * h * (src == km3d::kFormatRGBA ? 4 : 3), 0x5A);
  m.levels.push_back(level);
  return m;
}

}  // namespace

// A file with a plain and a textured material, nested groups and a coloured mesh comes out as the
// records the loader expects, in order, big-endian, with counts that match the arrays.
TEST(Km3dWriter, WritesTheRecordsInOrder) {
  Km3dWriter w;
  Km3dMaterial plain;
  plain.diffuse = {0.5f, 0.25f, 1, 1};
  EXPECT_EQ(w.AddMaterial(plain), 0u);
  EXPECT_EQ(w.AddMaterial(Texture(8, 4)), 1u);
  w.BeginGroup();
  w.AddGeometry(Triangle(1, true));
  w.BeginGroup();
  Km3dGeometry coloured = Triangle(0, false);
  coloured.colors = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  w.AddGeometry(coloured);
  w.EndGroup();
  w.EndGroup();
  w.AddGeometry(Triangle(0, false));
  Bytes bytes = w.Finish();

  // 28 bytes cover the magic and the first record's tag and flags at offsets 20 to 27, so the
  // slices below stay in range.
  ASSERT_GE(bytes.size(), 28u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KM3D");
  // The first record: tag 0 then flags 0, both big-endian.
  EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 28), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
  // The end tag closes the file.
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0, 0, 0, 11}));

  km3d_walk::File f;
  ASSERT_EQ(km3d_walk::Walker(bytes).Walk(f), "");
  // Tag 3 appears where each BeginGroup was called and 4 twice where both groups closed; the UV
  // mesh has 8 where the coloured one has 9, and the top-level mesh has no 3 before it.
  const std::vector<uint32_t> expected = {0, 1, 0, 1,  2,                 // materials
                                          3, 5, 6, 7,  8,  10, 12,        // textured mesh
                                          3, 5, 6, 7,  9,  10, 12, 4, 4,  // nested coloured mesh
                                          5, 6, 7, 10, 12, 11};           // a mesh at the top level
  EXPECT_EQ(f.tags, expected);
  ASSERT_EQ(f.materials.size(), 2u);
  EXPECT_EQ(f.materials[0].flags, 0u);
  EXPECT_EQ(f.materials[0].diffuse[1], 0.25f);
  EXPECT_EQ(f.materials[1].flags, km3d::kMaterialTextured);
  ASSERT_EQ(f.materials[1].levels.size(), 1u);
  EXPECT_EQ(f.materials[1].levels[0].width, 8u);
  EXPECT_EQ(f.materials[1].levels[0].size, 8u * 4 * 3);
  // The root holds the outer group and the top-level mesh, and the outer group holds the textured
  // mesh and the inner group; the top-level mesh is the third geometry written, hence index 2.
  ASSERT_EQ(f.root.members.size(), 2u);
  EXPECT_EQ(f.root.members[0].members.size(), 2u);
  EXPECT_EQ(f.root.members[1].geometry, 2);
  // Geometry 1 is the coloured mesh: colors[5] is the green byte of the second vertex (4 × 1 + 1),
  // and points[7] and [8] are y and z of the third point (3 × 2 + 1, 3 × 2 + 2).
  const auto& g = f.geometries[1];
  EXPECT_EQ(g.numPoints, 3u);
  EXPECT_EQ(g.colors[5], 255);
  EXPECT_EQ(g.points[7], 2.0f);
  EXPECT_EQ(g.points[8], -3.0f);
  EXPECT_EQ(g.box, (std::array<float, 6>{0, 0, -3, 1, 2, 0}));
}

// Forty-nine nested groups are what the loader's stack holds; the writer stops at the fiftieth.
TEST(Km3dWriter, NestsGroupsUpToTheLoadersLimit) {
  Km3dWriter w;
  for (int i = 0; i < km3d::kMaxNestedGroups; i++) w.BeginGroup();
  EXPECT_THROW(w.BeginGroup(), std::invalid_argument);
  Km3dGeometry g = Triangle(0, false);
  // With no material listed, the mesh needs no material record written before it.
  g.materials.clear();
  w.AddGeometry(g);
  // Every group is closed again, because Finish refuses an open group.
  for (int i = 0; i < km3d::kMaxNestedGroups; i++) w.EndGroup();
  km3d_walk::File f;
  EXPECT_EQ(km3d_walk::Walker(w.Finish()).Walk(f), "");
}

// Everything the loader or the renderer would fail on is refused when it is written.
TEST(Km3dWriter, RefusesWhatTheGameCannotLoad) {
  struct Case {
    const char* what;
    std::function<void(Km3dWriter&)> write;
  };
  // Each case runs on a fresh writer, so no refusal depends on an earlier case's state.
  const Case cases[] = {
      {"group end without start", [](Km3dWriter& w) { w.EndGroup(); }},
      {"finish with a group open", [](Km3dWriter& w) { w.BeginGroup(), w.Finish(); }},
      {"71 members in one group",
       [](Km3dWriter& w) {
         // Each open-close pair adds one empty group to the root, so 71 pairs give it 71 members.
         for (int i = 0; i < 71; i++) w.BeginGroup(), w.EndGroup();
       }},
      {"401 materials",
       [](Km3dWriter& w) {
         for (int i = 0; i < 401; i++) w.AddMaterial({});
       }},
      {"two materials on a mesh",
       [](Km3dWriter& w) {
         w.AddMaterial({}), w.AddMaterial({});
         Km3dGeometry g = Triangle(0, false);
         g.materials = {0, 1};
         w.AddGeometry(g);
       }},
      {"material not written yet", [](Km3dWriter& w) { w.AddGeometry(Triangle(0, false)); }},
      {"triangle index out of range",
       [](Km3dWriter& w) {
         w.AddMaterial({});
         Km3dGeometry g = Triangle(0, false);
         // With three points the valid indices are 0..2, so 3 is one past the end.
         g.triangles = {{0, 1, 3}};
         w.AddGeometry(g);
       }},
      {"normals short of the points",
       [](Km3dWriter& w) {
         w.AddMaterial({});
         Km3dGeometry g = Triangle(0, false);
         g.normals.pop_back();
         w.AddGeometry(g);
       }},
      {"textured mesh without uvs",
       [](Km3dWriter& w) {
         w.AddMaterial(Texture(4, 4));
         w.AddGeometry(Triangle(0, false));
       }},
      {"texture side not a power of two", [](Km3dWriter& w) { w.AddMaterial(Texture(12, 8)); }},
      {"texture larger than 512", [](Km3dWriter& w) { w.AddMaterial(Texture(1024, 4)); }},
      {"RGB rows not 4-byte aligned", [](Km3dWriter& w) { w.AddMaterial(Texture(2, 2)); }},
      {"texture buffer short",
       [](Km3dWriter& w) {
         Km3dMaterial m = Texture(4, 4);
         // A 4×4 RGB level has 12-byte rows, so alignment passes and only the buffer, 47 bytes of
         // 48, is at fault.
         m.levels[0].pixels.pop_back();
         w.AddMaterial(m);
       }},
      {"seven texture levels",
       [](Km3dWriter& w) {
         Km3dMaterial m = Texture(4, 4);
         // Seven copies of one valid level, so only the level count is at fault.
         m.levels.resize(7, m.levels[0]);
         w.AddMaterial(m);
       }},
      {"textured flag without a texture",
       [](Km3dWriter& w) {
         Km3dMaterial m;
         m.flags = km3d::kMaterialTextured;
         w.AddMaterial(m);
       }},
  };
  for (const Case& c : cases) {
    Km3dWriter w;
    EXPECT_THROW(c.write(w), std::invalid_argument) << c.what;
  }
}

// The independent reader itself rejects damaged files, so the checks above mean something.
TEST(Km3dWalker, RejectsDamagedFiles) {
  Km3dWriter w;
  w.AddMaterial({});
  w.BeginGroup();
  w.AddGeometry(Triangle(0, false));
  w.EndGroup();
  const Bytes good = w.Finish();
  km3d_walk::File f;
  ASSERT_EQ(km3d_walk::Walker(good).Walk(f), "");

  // Drops the final end tag.
  Bytes noEnd(good.begin(), good.end() - 4);
  Bytes badMagic = good;
  badMagic[0] = 'X';
  Bytes badIndex = good;  // the last triangle index comes before the box, group end and end tags
  // Counting back past the 4-byte end tag, the 4-byte group end and 32 bytes for the box, then one
  // more, lands on the low byte of the last big-endian index; 9 points past the three points.
  badIndex[good.size() - 4 - 4 - 32 - 1] = 9;
  for (const Bytes& bad : {noEnd, badMagic, badIndex}) {
    km3d_walk::File g;
    EXPECT_NE(km3d_walk::Walker(bad).Walk(g), "");
  }
}
