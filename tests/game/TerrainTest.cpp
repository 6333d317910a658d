// The LZSS decoder, the ground height queries, line markers and the handle size check, on data made
// in memory. The playfield file itself is tested through the generator's writer (tests/generator).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Memory/Memory.h"
#include "System/Alerts.h"
#include "System/Array2D.h"
#include "System/ByteswapHandle.h"
#include "Terrain/LZSS.h"
#include "Terrain/Terrain.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

using Bytes = std::vector<uint8_t>;

std::string Text(const Bytes& b, size_t n) { return std::string(b.begin(), b.begin() + long(n)); }

// Decodes into a buffer of `capacity` bytes followed by guard bytes that must survive.
struct Decoded {
  size_t result;
  Bytes bytes;
  bool guardIntact;
};
Decoded Decode(const Bytes& stream, size_t capacity) {
  Bytes buffer(capacity + 64, 0xEE);
  size_t result = LZSSDecode(stream.data(), stream.size(), buffer.data(), capacity);
  bool intact = true;
  for (size_t i = capacity; i < buffer.size(); i++) intact &= buffer[i] == 0xEE;
  buffer.resize(capacity);
  return {result, buffer, intact};
}

// Alerts here run over several lines, up to the note that the preferences were written.
std::string FatalText(const std::function<void()>& call) {
  return testing_support::FatalText(call, "\nWrote");
}

}  // namespace

TEST(LZSS, DecodesLiteralsAndReferences) {
  struct Case {
    const char* what;
    Bytes stream;
    std::string expected;
  };
  const Case cases[] = {
      {"eight literals", {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, "abcdefgh"},
      // Position 0, 18 bytes: the untouched ring is spaces.
      {"reference into the untouched ring", {0x00, 0x00, 0x0F}, std::string(18, ' ')},
      // 'x' goes to 4078; copying 5 from 4078 overlaps itself.
      {"overlapping run", {0x01, 'x', 0xEE, 0xF2}, "xxxxxx"},
      // Position 4079 after "ab": the copy starts at 'b', the byte just written.
      {"reference back into this stream", {0x03, 'a', 'b', 0xEF, 0xF0}, "abbbb"},
      {"empty", {}, ""},
      {"flag byte only", {0x00}, ""},
      {"half a reference", {0x01, 'q', 0x12}, "q"},
      {"literal flagged but missing", {0xFF, 'z'}, "z"},
  };
  for (const Case& c : cases) {
    Decoded d = Decode(c.stream, 64);
    EXPECT_EQ(d.result, c.expected.size()) << c.what;
    EXPECT_EQ(Text(d.bytes, std::min(d.result, size_t(64))), c.expected) << c.what;
  }
}

TEST(LZSS, NeverWritesPastItsBuffer) {
  // 16 literals into 10 bytes; a reference of 18 into 5; exactly full is not an overrun.
  Bytes literals = {0xFF, '0', '1', '2', '3', '4', '5', '6', '7',
                    0xFF, '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  Decoded d = Decode(literals, 10);
  EXPECT_EQ(d.result, 11u);
  EXPECT_TRUE(d.guardIntact);
  EXPECT_EQ(Text(d.bytes, 10), "0123456789");

  d = Decode({0x01, 'x', 0xEE, 0xFF}, 5);
  EXPECT_EQ(d.result, 6u);
  EXPECT_TRUE(d.guardIntact);

  d = Decode(literals, 16);
  EXPECT_EQ(d.result, 16u);
  EXPECT_TRUE(d.guardIntact);

  // A long stream of maximal copies into a small buffer.
  Bytes flood = {0x01, 'r'};
  for (int i = 0; i < 7; i++) flood.insert(flood.end(), {0xEE, 0xFF});
  for (int group = 0; group < 100; group++) {
    flood.push_back(0x00);
    for (int i = 0; i < 8; i++) flood.insert(flood.end(), {0xEE, 0xFF});
  }
  d = Decode(flood, 1000);
  EXPECT_EQ(d.result, 1001u);
  EXPECT_TRUE(d.guardIntact);
}

TEST(LZSS, CopiesThatStartBeforeTheStreamRunOnIntoIt) {
  // A copy from ring positions written before this stream (spaces) that goes on into the bytes this
  // stream has produced. The second case is the playfield fuzzer's input dc e9 f6 e9 f6 (without its
  // selector byte), which once computed a pointer before the output.
  struct Case {
    Bytes stream;
    std::string expected;
  } cases[] = {
      {{0x03, 'A', 'B', 0xEC, 0xF3}, "AB  AB  "},  // 2 literals; 6 bytes from 4076: two spaces, then "AB  "
      {{0xE9, 0xF6, 0xE9, 0xF6}, "\xF6     \xF6   "},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(c.stream, 64);
    EXPECT_TRUE(d.guardIntact);
    EXPECT_EQ(Text(d.bytes, d.result), c.expected);
  }
}

TEST(LZSS, RingPositionsAfterTheStartCarryOverBetweenStreams) {
  // The first stream writes "ABCDEFGH" at 4078..4085; the next, referring to 4080 before writing
  // there, reads what the first one left.
  Decode({0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 64);
  Decoded d = Decode({0x00, 0xF0, 0xF0}, 64);
  EXPECT_EQ(Text(d.bytes, d.result), "CDE");
}

namespace {

// A small map made directly in the globals: (width + 1) x (depth + 1) heights from `height(row, col)`.
template <typename Height>
void MakeMap(int width, int depth, Height height) {
  DisposeTerrain();
  SetTerrainScale(125);
  gTerrainWidthInTiles = width;
  gTerrainDepthInTiles = depth;
  gTerrainHeights = Alloc_2d_array<float>(depth + 1, width + 1);
  for (int r = 0; r <= depth; r++)
    for (int c = 0; c <= width; c++) gTerrainHeights[r][c] = height(r, c);
  BuildTileSplitGrid();
}

void ExpectNormal(const OGLVector3D& n, float x, float y, float z, const char* what) {
  EXPECT_NEAR(n.x, x, 1e-5f) << what;
  EXPECT_NEAR(n.y, y, 1e-5f) << what;
  EXPECT_NEAR(n.z, z, 1e-5f) << what;
}

}  // namespace

TEST(TerrainHeight, OutsideTheMapAndWithoutOne) {
  DisposeTerrain();
  EXPECT_EQ(GetTerrainY(10, 10), -10000.0f);

  MakeMap(8, 8, [](int, int) { return 40.0f; });
  for (auto [x, z] : {std::pair{-1.0f, 0.0f},
                      {0.0f, -0.5f},
                      {1000.0f, 10.0f},
                      {10.0f, 1000.0f},
                      {1e30f, 5.0f},
                      {NAN, 5.0f}}) {
    EXPECT_EQ(GetTerrainY(x, z), 0.0f) << x << ", " << z;
    ExpectNormal(gRecentTerrainNormal, 0, 1, 0, "outside");
  }
  EXPECT_EQ(GetTerrainY(999.9f, 999.9f), 40.0f);
  DisposeTerrain();
}

TEST(TerrainHeight, FollowsTheTileTriangles) {
  // A flat tile.
  MakeMap(8, 8, [](int, int) { return 10.0f; });
  EXPECT_EQ(gTileSplitGrid[0][0], 0);
  for (auto [x, z] : {std::pair{0.0f, 0.0f}, {62.5f, 62.5f}, {124.0f, 3.0f}, {3.0f, 124.0f}})
    EXPECT_FLOAT_EQ(GetTerrainY(x, z), 10.0f);
  ExpectNormal(gRecentTerrainNormal, 0, 1, 0, "flat");

  // P0 = 0, P1 = 10, P2 = 0, P3 = 10: the diagonal P1-P3 joins the equal corners, and the centre lies on it.
  MakeMap(8, 8, [](int r, int c) { return (r + c) % 2 ? 10.0f : 0.0f; });
  EXPECT_EQ(gTileSplitGrid[0][0], 1);
  EXPECT_FLOAT_EQ(GetTerrainY(62.5f, 62.5f), 10.0f);
  EXPECT_FLOAT_EQ(GetTerrainY(10, 10), 10.0f * 20 / 125);  // near P0, on the triangle P0 P1 P3
  EXPECT_FLOAT_EQ(GetTerrainY(115, 115), 10.0f * 20 / 125);

  // A plane rising 0.4 per unit along x and 0.2 along z is reproduced exactly, with its normal.
  MakeMap(16, 16, [](int r, int c) { return 0.4f * 125 * c + 0.2f * 125 * r; });
  const float length = std::sqrt(0.4f * 0.4f + 1 + 0.2f * 0.2f);
  for (auto [x, z] : {std::pair{300.0f, 700.0f}, {1001.0f, 13.0f}, {1999.0f, 1999.0f}}) {
    EXPECT_NEAR(GetTerrainY(x, z), 0.4f * x + 0.2f * z, 1e-2f);
    ExpectNormal(gRecentTerrainNormal, -0.4f / length, 1 / length, -0.2f / length, "plane");
  }
  DisposeTerrain();
}

TEST(TerrainHeight, TileNormalsMatchTheQueries) {
  // An uneven map: each tile's two triangle normals are the ones GetTerrainY reports on either side of
  // its diagonal.
  MakeMap(8, 8, [](int r, int c) { return float((r * 37 + c * 91) % 50); });
  for (int row = 0; row < 8; row++) {
    for (int col = 0; col < 8; col++) {
      OGLVector3D first, second;
      CalcTileNormals(row, col, &first, &second);
      const float x0 = col * 125.0f, z0 = row * 125.0f;
      // Points well inside each triangle: split 1 lists P0's side first, split 0 P3's side.
      const bool cross = gTileSplitGrid[row][col] == 1;
      GetTerrainY(x0 + 20, z0 + (cross ? 20 : 100));
      ExpectNormal(gRecentTerrainNormal, first.x, first.y, first.z, "first");
      GetTerrainY(x0 + 100, z0 + (cross ? 100 : 20));
      ExpectNormal(gRecentTerrainNormal, second.x, second.y, second.z, "second");
    }
  }
  OGLVector3D first, second;
  CalcTileNormals(-1, 3, &first, &second);
  ExpectNormal(first, 0, 1, 0, "outside");
  ExpectNormal(second, 0, 1, 0, "outside");
  DisposeTerrain();
}

TEST(Terrain, ScaleAndLineMarkers) {
  SetTerrainScale(250);
  EXPECT_FLOAT_EQ(gSuperTileUnitSize, 2000);
  EXPECT_FLOAT_EQ(gItemCoordScale, 250.0f / 32);
  EXPECT_FLOAT_EQ(gTerrainTileSizeInverse, 1 / 250.0f);
  SetTerrainScale(125);
  EXPECT_FLOAT_EQ(gItemCoordScale, 3.90625f);
  EXPECT_EQ(gSuperTileActiveRange, 9);

  gNumLineMarkers = 2;
  gLineMarkerList[0] = {0, 0, {100, 100}, {-50, 50}};    // across x = 100
  gLineMarkerList[1] = {0, 0, {200, 200}, {-500, 500}};  // across x = 200
  SInt32 index = 99;
  OGLPoint3D from = {0, 0, 0}, to = {150, 0, 0};
  EXPECT_TRUE(SeeIfCrossedLineMarker(&from, &to, &index));
  EXPECT_EQ(index, 0);
  from = {150, 0, 0}, to = {250, 0, 0};
  EXPECT_TRUE(SeeIfCrossedLineMarker(&from, &to, &index));
  EXPECT_EQ(index, 1);
  from = {0, 0, 80}, to = {300, 0, 80};  // passes beside the first, through the second
  EXPECT_TRUE(SeeIfCrossedLineMarker(&from, &to, &index));
  EXPECT_EQ(index, 1);
  from = {120, 0, 0}, to = {180, 0, 0};
  EXPECT_FALSE(SeeIfCrossedLineMarker(&from, &to, &index));
  EXPECT_EQ(index, -1);
  gNumLineMarkers = 0;
}

TEST(Terrain, HandleSizeCheck) {
  TempDir dir;
  PrivatePrefsFolder prefs{dir / "config"};

  Handle h = NewHandle(6);
  const uint8_t bytes[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  std::memcpy(*h, bytes, 6);
  BYTESWAP_HANDLE(">h", int16_t, 3, h);
  int16_t values[3];
  std::memcpy(values, *h, 6);
  EXPECT_EQ(values[0], 0x0102);
  EXPECT_EQ(values[2], 0x0506);
  BYTESWAP_HANDLE(">h", int16_t, 2, h);  // larger than needed is fine

  const std::string shortText = FatalText([&] { BYTESWAP_HANDLE(">f", float, 2, h); });
  EXPECT_EQ(shortText.substr(0, shortText.find(" in ")),
            "BYTESWAP_HANDLE: size mismatch!\nHdl=6 Exp=8\nWhen swapping 2x float");
  EXPECT_NE(shortText.find(" in operator():"), std::string::npos) << shortText;

  EXPECT_NE(
      FatalText([&] { BYTESWAP_HANDLE(">h", int16_t, -1, h); }).find("Exp=-2\nWhen swapping -1x int16_t"),
      std::string::npos);
  EXPECT_NE(FatalText([] { BYTESWAP_HANDLE(">h", int16_t, 1, nullptr); }).find("Hdl=0 Exp=2"),
            std::string::npos);
  DisposeHandle(h);

  EXPECT_EQ(FatalText([] { Alloc_2d_array<float>(-1, 4); }), "Alloc_2d_array failed!");
  EXPECT_EQ(FatalText([] { Alloc_2d_array<float>(70000, 70000); }), "Alloc_2d_array failed!");
}
