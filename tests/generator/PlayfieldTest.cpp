// Playfield files written by the generator and read by the game's loader: round trips, damaged files,
// the LZSS encoder, the terrain kit's seamless textures and the six playfields of the Data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Resources/Resources.h"
#include "StructPack/ByteOrder.h"
#include "Terrain/LZSS.h"
#include "Terrain/Terrain.h"
#include "Time/Process.h"
#include "content/playfields/Playfields.h"
#include "formats/Lzss.h"
#include "formats/Playfield.h"
#include "harness/TestSupport.h"
#include "kits/Terrain.h"

using testing_support::FileLayerIn;
using testing_support::TempDir;

namespace {

// A texture whose pixels say where they are, so a mix-up shows.
gen::SuperTileTexture PatternTexture(uint16_t seed) {
  // Sized in 16-bit pixels, half the texture's byte count, so one of these fills a single
  // super-tile texture exactly.
  gen::SuperTileTexture t(SUPERTILE_TEXTURE_BYTES / 2);
  // Each pixel mixes its index, the seed and the index divided by 512, and always has the top bit
  // set. Two seeds therefore give different textures, and a shifted or swapped pixel fails the
  // byte comparison after loading.
  for (size_t i = 0; i < t.size(); i++) t[i] = uint16_t(0x8000 | ((i * 7 + seed * 131 + (i >> 9)) & 0x7FFF));
  return t;
}

// Starts from a zeroed record, so flags and the other three parms read as 0; only the first parm
// can be given.
TerrainItemEntryType Item(uint32_t x, uint32_t z, uint16_t type, uint8_t parm0 = 0) {
  TerrainItemEntryType item = {};
  item.x = x;
  item.z = z;
  item.type = type;
  item.parm[0] = parm0;
  return item;
}

// A playfield of 16 x 24 tiles (2 x 3 super-tiles) with a little of everything.
gen::PlayfieldData SmallPlayfield() {
  gen::PlayfieldData p;
  // With 8 tiles per super-tile, 16 x 24 tiles make the 2 x 3 grid below, stored row by row the
  // way gSuperTileTextureGrid[r][c] is checked later.
  p.widthInTiles = 16;
  p.depthInTiles = 24;
  p.superTileGrid = {0, 1, 1, -1, 0, 0};
  // One height per vertex, so 25 rows of 17. The value r * 100 + c makes a transposed or offset
  // grid fail the exact comparison in the round trip.
  for (int r = 0; r <= 24; r++)
    for (int c = 0; c <= 16; c++) p.heights.push_back(float(r * 100 + c));
  p.textures = {PatternTexture(1), PatternTexture(2)};
  // Out of column order on purpose: the writer files them by super-tile column.
  p.items = {Item(300, 40, 5), Item(64, 32, 0, 2), Item(255, 700, 3), Item(256, 10, 4)};

  // A spline with no points or items, to check that empty lists load as empty lists.
  gen::PlayfieldSpline empty;
  gen::PlayfieldSpline path;
  path.points = {{10, 20}, {30, 40}, {50, 60}};
  // Each spline item is placement, type, four parms and a trailing zero; the negative parm checks
  // that signed values survive the trip.
  path.items = {{0.25f, 20, {1, -2, 3, 4}, 0}, {0.75f, 22, {0, 0, 0, 0}, 0}};
  p.splines = {empty, path};

  gen::PlayfieldFence fence;
  fence.type = 2;
  // Nubs are given as x, z pairs in file units.
  fence.nubs = {{100, 200}, {300, 400}, {500, 600}};
  p.fences = {fence};

  WaterDefType water = {};
  water.type = 1;
  water.flags = 1;
  water.height = 0;
  // Only nubs 0 and 2 are set; nub 1 stays zero from the initialiser.
  water.numNubs = 3;
  water.nubs[0][0] = 1, water.nubs[0][1] = 2, water.nubs[2][0] = 5, water.nubs[2][1] = 6;
  water.hotSpotX = 7, water.hotSpotZ = 8;
  p.water = {water};

  // Marker corners are in file units and the loader scales them by 125 / 32, so 32, 64 and 128
  // read back as 125, 250 and 500, and 320 as 1250.
  p.lineMarkers = {{0, 0, {32, 64}, {96, 128}}, {1, 2, {0, 320}, {16, 16}}};
  return p;
}

// The pieces of a playfield file, for damaging one at a time. Counts in the header follow the pieces
// unless a case changes them afterwards.
struct Pieces {
  // Counts the constructor does not set stay 0, so by default there are no splines or markers.
  PlayfieldHeaderType header = {};
  std::vector<int16_t> grid;
  std::vector<float> heights;
  std::vector<TerrainItemEntryType> items;
  std::vector<LineMarkerDefType> markers;
  std::vector<File_SplineDefType> splines;
  gen::Bytes dataFork;
  std::set<ResType> omit;
  // How many bytes of the packed header go into the file; a smaller value cuts the header short, a
  // larger one would pad it with zeros.
  size_t headerBytes = sizeof(PlayfieldHeaderType);

  Pieces() {
    // 8 x 16 tiles is one super-tile wide and two deep, which matches the two grid entries.
    header.mapWidth = 8;
    header.mapDepth = 16;
    header.tileSize = 125;
    header.numUniqueSuperTiles = 1;
    grid = {0, 0};
    // 9 x 17 vertices, each twice its column index, so column 8 holds 16 in every row.
    for (int i = 0; i < 9 * 17; i++) heights.push_back(float(i % 9) * 2);
    items = {Item(64, 32, 0)};
    header.numItems = 1;
    // The data fork holds the single texture that both grid entries name.
    dataFork = gen::BuildPlayfieldDataFork({PatternTexture(9)});
  }

  void Write(gen::DataFolder& data, const std::string& path) const {
    gen::ResourceForkWriter fork;
    // Skips any type the case listed in omit, so the loader finds that resource missing.
    auto add = [&](ResType type, gen::Bytes bytes) {
      if (!omit.count(type)) fork.Add(type, PLAYFIELD_RESOURCE_ID, std::move(bytes));
    };
    gen::Bytes headerBytesPacked = gen::PackRecord(PLAYFIELD_HEADER_FORMAT, header);
    // Cutting or padding the packed header lets a case give the loader a header of the wrong size.
    headerBytesPacked.resize(headerBytes);
    add(PLAYFIELD_HEADER_RESTYPE, headerBytesPacked);
    add(SUPERTILE_GRID_RESTYPE, gen::PackRecords(">h", grid.data(), grid.size()));
    add(HEIGHT_FIELD_RESTYPE, gen::PackRecords(">f", heights.data(), heights.size()));
    add(TERRAIN_ITEMS_RESTYPE, gen::PackRecords(TERRAIN_ITEM_FORMAT, items.data(), items.size()));
    // Markers and splines are written only when present, so a header count with nothing stored
    // leaves the resource absent rather than empty.
    if (!markers.empty())
      add(LINE_MARKERS_RESTYPE, gen::PackRecords(LINE_MARKER_FORMAT, markers.data(), markers.size()));
    if (!splines.empty())
      add(SPLINES_RESTYPE, gen::PackRecords(FILE_SPLINE_FORMAT, splines.data(), splines.size()));
    gen::WriteResourceFile(data, path, fork);
    // The compressed textures go in the data fork, next to the resources.
    data.Write(path, dataFork);
  }
};

class PlayfieldFile : public ::testing::Test {
 protected:
  TempDir dir;
  gen::DataFolder data{dir.Path()};
  FileLayerIn layer{dir.Path()};

  void SetUp() override {
    // Each test starts with no resource files left open by earlier loads, and with the scale of
    // 125 world units per tile that the expected values assume.
    Kesto::Resources::ResetResourceChain();
    SetTerrainScale(125);
  }
  // Frees whatever the last load allocated, so a test never sees an earlier map.
  void TearDown() override { DisposeTerrain(); }

  FSSpec Spec(const std::string& name) {
    FSSpec spec;
    // A relative path into the terrain folder of the temporary directory that FileLayerIn serves.
    FSMakeFSSpec(0, 0, (":terrain:" + name).c_str(), &spec);
    return spec;
  }

  // Loads a playfield; returns everything printed, and whether the load ended the program.
  struct Outcome {
    std::string printed;
    bool quit;
  };
  Outcome Load(const std::string& name) {
    FSSpec spec = Spec(name);
    // Both streams are captured so alerts stay out of the test log; only standard output, where
    // the alerts appear, is returned.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool quit = false;
    // A fatal alert ends the program by throwing QuitRequest; catching it turns the exit into the
    // quit flag and lets the test carry on.
    try {
      LoadPlayfield(&spec);
    } catch (const Kesto::QuitRequest&) {
      quit = true;
    }
    // Standard error is still read back to end its capture, then dropped.
    testing::internal::GetCapturedStderr();
    return {testing::internal::GetCapturedStdout(), quit};
  }
};

}  // namespace

TEST_F(PlayfieldFile, RoundTripThroughTheGamesLoader) {
  const gen::PlayfieldData p = SmallPlayfield();
  gen::WritePlayfield(data, "terrain/small.ter", p);
  Outcome outcome = Load("small.ter");
  ASSERT_FALSE(outcome.quit) << outcome.printed;
  EXPECT_EQ(outcome.printed, "");

  // 2000 = 16 tiles x 125 units, and 2 x 3 super-tiles at 8 tiles each.
  EXPECT_EQ(gTerrainWidthInTiles, 16);
  EXPECT_EQ(gTerrainDepthInTiles, 24);
  EXPECT_EQ(gTerrainWidthInUnits, 2000);
  EXPECT_EQ(gTerrainDepthInUnits, 3000);
  EXPECT_EQ(gSuperTilesWide, 2);
  EXPECT_EQ(gSuperTilesDeep, 3);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 2; c++) EXPECT_EQ(gSuperTileTextureGrid[r][c], p.superTileGrid[r * 2 + c]);
  for (int r = 0; r <= 24; r++)
    for (int c = 0; c <= 16; c++) ASSERT_EQ(gTerrainHeights[r][c], float(r * 100 + c));

  // Items in world units, filed by super-tile row, then column: (64, 32) is (250, 125); 255 and 256
  // straddle the first column's end at 996 and 1000.
  ASSERT_EQ(gNumTerrainItems, 4);
  // Positions scale by 125 / 32 with the fraction dropped: 300 becomes 1171.875, so 1171; 255
  // becomes 996.09, so 996; 256 becomes exactly 1000. The items from (300, 40) and (256, 10) share
  // a super-tile and stay in their input order here.
  const TerrainItemEntryType* items = *gTerrainItemList;
  struct Expected {
    uint32_t x, z;
    uint16_t type;
  } expected[] = {{250, 125, 0}, {1171, 156, 5}, {1000, 39, 4}, {996, 2734, 3}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(items[i].x, expected[i].x) << i;
    EXPECT_EQ(items[i].z, expected[i].z) << i;
    EXPECT_EQ(items[i].type, expected[i].type) << i;
  }
  // parm[0] of 2 belonged to Item(64, 32), so the parms travelled with their item through the
  // re-filing.
  EXPECT_EQ(items[0].parm[0], 2);

  ASSERT_EQ(gNumSplines, 2);
  const SplineDefType& empty = (*gSplineList)[0];
  EXPECT_EQ(empty.numPoints, 0);
  // An empty spline still reports point and item lists of size 0.
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(empty.pointList)), 0);
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(empty.itemList)), 0);
  const SplineDefType& path = (*gSplineList)[1];
  ASSERT_EQ(path.numPoints, 3);
  EXPECT_EQ((*path.pointList)[2].x, 50);  // still file units
  EXPECT_EQ((*path.pointList)[2].z, 60);
  ASSERT_EQ(path.numItems, 2);
  EXPECT_EQ((*path.itemList)[0].placement, 0.25f);
  EXPECT_EQ((*path.itemList)[0].parm[1], -2);
  EXPECT_EQ((*path.itemList)[1].type, 22);
  // The box is derived from the points in file units: 10 is the lowest x and 60 the highest z.
  EXPECT_EQ(path.bBox[0], 10);
  EXPECT_EQ(path.bBox[3], 60);

  ASSERT_EQ(gNumFences, 1);
  EXPECT_EQ(gFenceList[0].type, 2);
  ASSERT_EQ(gFenceList[0].numNubs, 3);
  EXPECT_EQ(gFenceList[0].nubList[1].x, 300);
  // The loader adds a y of 0 to each nub; x and z stay in file units.
  EXPECT_EQ(gFenceList[0].nubList[1].y, 0);
  EXPECT_EQ(gFenceList[0].nubList[1].z, 400);

  ASSERT_EQ(gNumWaterPatches, 1);
  EXPECT_EQ(gWaterList[0].type, 1);
  EXPECT_EQ(gWaterList[0].numNubs, 3);
  // Water records load as written, with no unit conversion.
  EXPECT_EQ(gWaterList[0].nubs[2][1], 6);
  EXPECT_EQ(gWaterList[0].hotSpotZ, 8);

  ASSERT_EQ(gNumLineMarkers, 2);
  EXPECT_FLOAT_EQ(gLineMarkerList[0].x[0], 125);
  EXPECT_FLOAT_EQ(gLineMarkerList[0].x[1], 250);
  EXPECT_FLOAT_EQ(gLineMarkerList[0].z[1], 500);
  EXPECT_FLOAT_EQ(gLineMarkerList[1].x[1], 1250);

  // Both textures arrive byte for byte, in the order the grid numbers them.
  ASSERT_EQ(gNumUniqueSuperTiles, 2);
  for (int t = 0; t < 2; t++)
    EXPECT_EQ(std::memcmp(gSuperTileTexturePixels[t], p.textures[t].data(), SUPERTILE_TEXTURE_BYTES), 0) << t;
  // The loading flag is still raised after LoadPlayfield returns.
  EXPECT_TRUE(gPlayfieldLoading);

  // Loading again replaces everything; disposing empties the map.
  outcome = Load("small.ter");
  EXPECT_FALSE(outcome.quit);
  EXPECT_EQ(gNumSplines, 2);
  // Disposal frees the height grid and texture pixels; with no terrain loaded, a height query
  // returns -10000.
  DisposeTerrain();
  EXPECT_EQ(gTerrainHeights, nullptr);
  EXPECT_EQ(gNumUniqueSuperTiles, 0);
  EXPECT_EQ(gSuperTileTexturePixels[0], nullptr);
  EXPECT_EQ(GetTerrainY(100, 100), -10000);
}

// Heights are rescaled by 125 / header tile size. Column 8 holds 16 in the file, so it reads 16 at
// tile size 125 and 8 at 250.
TEST_F(PlayfieldFile, HeightsFollowTheHeaderTileSize) {
  for (float tileSize : {125.0f, 250.0f}) {
    Pieces pieces;
    pieces.header.tileSize = tileSize;
    pieces.Write(data, "terrain/scaled.ter");
    ASSERT_FALSE(Load("scaled.ter").quit);
    EXPECT_FLOAT_EQ(gTerrainHeights[3][8], 16 * 125 / tileSize) << tileSize;
  }
}

TEST_F(PlayfieldFile, DamagedFilesGiveTheirMessages) {
  struct Case {
    const char* what;
    std::function<void(Pieces&)> damage;
    const char* message;  // the start of the alert's text ("" for none)
    bool fatal;
  };
  // The shared alert for any resource whose size does not match the count and record layout the
  // loader expects.
  const char* const kRescheck = "BYTESWAP_HANDLE: size mismatch!";
  // Builds n zeroed markers, to test the limit of 20 from both sides.
  auto markers = [](int n) { return std::vector<LineMarkerDefType>(size_t(n), LineMarkerDefType{}); };
  const Case cases[] = {
      {"undamaged", [](Pieces&) {}, "", false},
      {"width 100", [](Pieces& p) { p.header.mapWidth = 100; },
       "ReadDataFromPlayfieldFile: terrain width not a supertile multiple", true},
      {"depth 12", [](Pieces& p) { p.header.mapDepth = 12; },
       "ReadDataFromPlayfieldFile: terrain depth not a supertile multiple", true},
      {"negative width", [](Pieces& p) { p.header.mapWidth = -8; },
       "ReadDataFromPlayfieldFile: terrain width -8", true},
      {"huge depth", [](Pieces& p) { p.header.mapDepth = 1 << 24; },
       "ReadDataFromPlayfieldFile: terrain depth 16777216", true},
      {"no header", [](Pieces& p) { p.omit.insert(PLAYFIELD_HEADER_RESTYPE); },
       "ReadDataFromPlayfieldFile: Error reading header resource!", false},
      {"short header", [](Pieces& p) { p.headerBytes = 80; }, kRescheck, true},
      {"no super-tile grid", [](Pieces& p) { p.omit.insert(SUPERTILE_GRID_RESTYPE); },
       "ReadDataFromPlayfieldFile: Error reading supertile rez resource!", true},
      {"texture number past the textures", [](Pieces& p) { p.grid[1] = 1; },
       "ReadDataFromPlayfieldFile: supertile texture number 1 out of range", true},
      {"too many textures", [](Pieces& p) { p.header.numUniqueSuperTiles = 2501; },
       "ReadDataFromPlayfieldFile: 2501 supertile textures out of range", true},
      {"truncated height field", [](Pieces& p) { p.heights.pop_back(); }, kRescheck, true},
      {"no height field", [](Pieces& p) { p.omit.insert(HEIGHT_FIELD_RESTYPE); },
       "ReadDataFromPlayfieldFile: Error reading height data resource!", false},
      {"more items counted than stored", [](Pieces& p) { p.header.numItems = 2; }, kRescheck, true},
      {"negative item count", [](Pieces& p) { p.header.numItems = -1; }, kRescheck, true},
      {"20 line markers", [&](Pieces& p) { p.markers = markers(20), p.header.numLineMarkers = 20; }, "",
       false},
      {"21 line markers", [&](Pieces& p) { p.markers = markers(21), p.header.numLineMarkers = 21; },
       "ReadDataFromPlayfieldFile: gNumLineMarkers > MAX_LINEMARKERS", true},
      {"markers counted, none stored", [](Pieces& p) { p.header.numLineMarkers = 3; }, "", false},
      {"spline points missing",
       [](Pieces& p) {
         // Counts two points but stores none, so the loader cannot find the spline's points.
         File_SplineDefType s = {};
         s.numPoints = 2;
         p.splines = {s};
         p.header.numSplines = 1;
       },
       "ReadDataFromPlayfieldFile: cant get spline points rez", true},
      {"texture expands past its buffer",
       [](Pieces& p) {
         // One byte more than a texture holds, so decoding it would run past the loader's buffer.
         gen::Bytes big(SUPERTILE_TEXTURE_BYTES + 1, 0x55);
         gen::Bytes packed = gen::LzssCompress(big);
         // The fork becomes a 4-byte big-endian length followed by the compressed bytes, the
         // layout the loader reads.
         p.dataFork.assign(4, 0);
         Kesto::WriteBigUInt32(p.dataFork.data(), uint32_t(packed.size()));
         p.dataFork.insert(p.dataFork.end(), packed.begin(), packed.end());
       },
       "ReadDataFromPlayfieldFile:", true},
      {"texture cut short", [](Pieces& p) { p.dataFork.resize(p.dataFork.size() / 2); },
       "ReadDataFromPlayfieldFile:", true},
      {"length word cut short", [](Pieces& p) { p.dataFork.resize(2); },
       "ReadDataFromPlayfieldFile: FSRead failed!", true},
      // Only what the fork holds is read (and allocated): the texture is whole, so it loads.
      {"compressed length past the fork's end",
       [](Pieces& p) { Kesto::WriteBigUInt32(p.dataFork.data(), 0xFFFFFFF0u); }, "", false},
  };

  // Each case gets a new file name, so a case can never load an earlier case's file.
  int n = 0;
  for (const Case& c : cases) {
    Pieces pieces;
    c.damage(pieces);
    const std::string name = "case" + std::to_string(n++) + ".ter";
    pieces.Write(data, "terrain/" + name);
    Outcome outcome = Load(name);
    // Whether the load quit must match the case; the captured output is shown on failure.
    EXPECT_EQ(outcome.quit, c.fatal) << c.what << ": " << outcome.printed;
    if (*c.message) {
      const std::string prefix = c.fatal ? "Varko Dustmere Fatal Alert: " : "Varko Dustmere Alert: ";
      // rfind at position 0 matches only when the output begins with prefix plus message, so an
      // unrelated earlier alert fails the case.
      EXPECT_EQ(outcome.printed.rfind(prefix + c.message, 0), 0u) << c.what << ": " << outcome.printed;
    } else {
      EXPECT_EQ(outcome.printed, "") << c.what;
    }
    // Drops any resource file this case's load left open before the next case.
    Kesto::Resources::ResetResourceChain();
  }

  // The check that the whole texture arrived names the loader and the condition.
  Pieces overrun;
  // One byte short, so the texture decodes to less than its full size and the size check fails.
  overrun.dataFork.resize(overrun.dataFork.size() - 1);
  overrun.Write(data, "terrain/short.ter");
  const std::string printed = Load("short.ter").printed;
  EXPECT_NE(printed.find(": decompressedSize == (size_t)(2 * width * height)\n"), std::string::npos)
      << printed;
}

TEST_F(PlayfieldFile, OptionalPiecesLeaveSafeDefaults) {
  Pieces noHeights;
  noHeights.omit.insert(HEIGHT_FIELD_RESTYPE);
  noHeights.Write(data, "terrain/flat.ter");
  ASSERT_FALSE(Load("flat.ter").quit);
  // With no height resource every vertex is 0, and so is a height query.
  EXPECT_EQ(gTerrainHeights[5][5], 0);
  EXPECT_EQ(GetTerrainY(500, 500), 0);

  // A missing item list reads as no items (with its alert), and a map needs at least one.
  Pieces noItems;
  noItems.omit.insert(TERRAIN_ITEMS_RESTYPE);
  // The header counts 5 items that are not stored; the loader alerts and then treats the list as
  // empty.
  noItems.header.numItems = 5;
  noItems.Write(data, "terrain/empty.ter");
  const Outcome empty = Load("empty.ter");
  EXPECT_TRUE(empty.quit);
  EXPECT_EQ(empty.printed.rfind(
                "Varko Dustmere Alert: ReadDataFromPlayfieldFile: Error reading itemlist resource!", 0),
            0u)
      << empty.printed;
  // The empty list then fails the fatal item check later in the same load, so the output holds
  // both alerts.
  EXPECT_NE(empty.printed.find("Fatal Alert: BuildTerrainItemList: there must be at least 1 terrain item!"),
            std::string::npos)
      << empty.printed;

  Pieces noHeader;
  noHeader.omit.insert(PLAYFIELD_HEADER_RESTYPE);
  noHeader.Write(data, "terrain/headless.ter");
  ASSERT_FALSE(Load("headless.ter").quit);
  // Without a header the map stays empty: no width, no grid, and height queries give the
  // no-terrain value of -10000.
  EXPECT_EQ(gTerrainWidthInTiles, 0);
  EXPECT_EQ(gSuperTileTextureGrid, nullptr);
  EXPECT_EQ(GetTerrainY(10, 10), -10000);

  Pieces noMarkers;
  // A marker count with no marker resource loads as zero markers without quitting.
  noMarkers.header.numLineMarkers = 4;
  noMarkers.Write(data, "terrain/nomarkers.ter");
  ASSERT_FALSE(Load("nomarkers.ter").quit);
  EXPECT_EQ(gNumLineMarkers, 0);

  // A file that was never written fails when its resource file is opened, which is fatal.
  const Outcome missing = Load("nothing.ter");
  EXPECT_TRUE(missing.quit);
  EXPECT_NE(
      missing.printed.find("LoadPlayfield: FSpOpenResFile failed.  You seem to have a corrupt or missing "
                           "file.  Please reinstall the game."),
      std::string::npos);
}

TEST_F(PlayfieldFile, WriterRefusesMapsTheGameCannotLoad) {
  struct Case {
    const char* what;
    std::function<void(gen::PlayfieldData&)> damage;
  } cases[] = {
      {"width 100", [](gen::PlayfieldData& p) { p.widthInTiles = 100; }},
      {"grid size", [](gen::PlayfieldData& p) { p.superTileGrid.pop_back(); }},
      {"heights", [](gen::PlayfieldData& p) { p.heights.pop_back(); }},
      {"no textures", [](gen::PlayfieldData& p) { p.textures.clear(), p.superTileGrid.assign(6, -1); }},
      {"texture number", [](gen::PlayfieldData& p) { p.superTileGrid[0] = 2; }},
      {"no items", [](gen::PlayfieldData& p) { p.items.clear(); }},
      {"21 markers", [](gen::PlayfieldData& p) { p.lineMarkers.resize(21); }},
  };
  // Each damage breaks one rule: a width in whole super-tiles, a grid entry per super-tile, a
  // height per vertex, at least one texture, grid numbers below the texture count, at least one
  // item, and at most 20 markers.
  for (const Case& c : cases) {
    gen::PlayfieldData p = SmallPlayfield();
    c.damage(p);
    EXPECT_THROW(gen::BuildPlayfieldResources(p), std::invalid_argument) << c.what;
  }
  // A texture must have exactly the super-tile pixel count; 100 pixels is refused.
  EXPECT_THROW(gen::BuildPlayfieldDataFork({gen::SuperTileTexture(100)}), std::invalid_argument);
}

TEST(LzssEncoder, RoundTripsThroughTheGamesDecoder) {
  // A fixed seed makes the noise the same on every run.
  gen::Rng rng(7);
  gen::Bytes noise(5000);
  for (auto& b : noise) b = uint8_t(rng.Next());
  gen::Bytes pattern;
  // Eight characters repeated, shifted up by one every 3000 bytes, so matches keep occurring
  // across all 20000 bytes.
  for (int i = 0; i < 20000; i++) pattern.push_back(uint8_t("WESTERN "[i % 8] + (i / 3000)));
  gen::Bytes texture(SUPERTILE_TEXTURE_BYTES);
  const gen::SuperTileTexture painted = gen::ToSuperTileTexture(gen::PaintSuperTile(gen::SuperTileLook{}));
  // The painted texture is stored as big-endian 16-bit pixels, as in a playfield's data fork.
  for (size_t i = 0; i < painted.size(); i++) Kesto::WriteBigUInt16(&texture[i * 2], painted[i]);

  struct Case {
    const char* what;
    gen::Bytes input;
  } cases[] = {
      {"empty", {}},
      {"one byte", {42}},
      {"spaces, as the primed ring", gen::Bytes(300, ' ')},
      {"spaces then text",
       [] {
         gen::Bytes b(40, ' ');
         for (char ch : std::string("hi    ")) b.push_back(uint8_t(ch));
         return b;
       }()},
      {"noise", noise},
      {"repeats across the ring's wrap", pattern},
      {"painted ground", texture},
  };
  for (const Case& c : cases) {
    const gen::Bytes packed = gen::LzssCompress(c.input);
    // Leave junk in the ring positions that carry over: the encoder must never read them.
    gen::Bytes junk(4096);
    const gen::Bytes junkStream = {0xFF, 1,  2,  3,  4,  5,  6,  7,    8,  0xFF, 9,
                                   10,   11, 12, 13, 14, 15, 16, 0x03, 17, 18};
    // Runs the decoder once on an unrelated stream, so the ring state it carries over no longer
    // holds its primed contents when the real stream is decoded.
    LZSSDecode(junkStream.data(), junkStream.size(), junk.data(), junk.size());

    // The limit passed is the input's size; the 32 spare bytes give any overrun somewhere to land,
    // and the returned count must still equal the input size.
    gen::Bytes out(c.input.size() + 32);
    const size_t produced = LZSSDecode(packed.data(), packed.size(), out.data(), c.input.size());
    EXPECT_EQ(produced, c.input.size()) << c.what;
    out.resize(c.input.size());
    EXPECT_EQ(out, c.input) << c.what;
  }
  // Long runs of the priming character must compress well: 300 spaces in under 40 bytes.
  EXPECT_LT(gen::LzssCompress(gen::Bytes(300, ' ')).size(), 40u);
  // A painted texture must shrink by at least a quarter.
  EXPECT_LT(gen::LzssCompress(texture).size(), texture.size() * 3 / 4);
}

TEST(TerrainKit, NeighbouringTexturesJoinWithoutASeam) {
  using gen::Ground;
  using gen::RoadKind;
  // Builds a look from four corner grounds, an optional road kind, its arm bits and a variant.
  auto look = [](Ground a, Ground b, Ground c, Ground d, RoadKind road = RoadKind::None, uint8_t arms = 0,
                 uint8_t variant = 0) {
    gen::SuperTileLook l;
    l.corners[0] = a, l.corners[1] = b, l.corners[2] = c, l.corners[3] = d;
    l.road = road, l.arms = arms, l.variant = variant;
    return l;
  };
  // Average colour step across a vertical seam (left's last column to right's first), against the
  // average step between neighbouring columns inside the two textures.
  auto seamRatio = [](const gen::SuperTileLook& left, const gen::SuperTileLook& right) {
    const gen::Image a = gen::PaintSuperTile(left), b = gen::PaintSuperTile(right);
    // Mean, over rows, of the summed absolute red, green and blue differences between column x0 of
    // p and column x1 of q.
    auto step = [](const gen::Image& p, int x0, const gen::Image& q, int x1) {
      double sum = 0;
      for (int y = 0; y < p.height; y++) {
        gen::Rgb c0 = p.Get(x0, y), c1 = q.Get(x1, y);
        sum += std::fabs(c0.r - c1.r) + std::fabs(c0.g - c1.g) + std::fabs(c0.b - c1.b);
      }
      return sum / p.height;
    };
    double inside = 0;
    // Samples x = 0, 17, …, 238, which is 15 column pairs in each of the two textures, hence the
    // division by 30.
    for (int x = 0; x < 255; x += 17) inside += step(a, x, a, x + 1) + step(b, x, b, x + 1);
    inside /= 2 * 15;
    // Below 1 means crossing the seam changes colour less than stepping between neighbouring
    // columns inside a texture.
    return step(a, 255, b, 0) / inside;
  };
  // Arms at both low and high x, so the street runs straight across the seam.
  const uint8_t eastWest = gen::kArmLowX | gen::kArmHighX;
  struct Pair {
    const char* what;
    gen::SuperTileLook left, right;
  } pairs[] = {
      {"dirt to sand", look(Ground::Dirt, Ground::Sand, Ground::Dirt, Ground::Dirt),
       look(Ground::Sand, Ground::Scrub, Ground::Dirt, Ground::Sand)},
      {"street into a junction",
       look(Ground::Dirt, Ground::Dirt, Ground::Dirt, Ground::Dirt, RoadKind::Street, eastWest, 0),
       look(Ground::Dirt, Ground::Dirt, Ground::Dirt, Ground::Dirt, RoadKind::Street,
            eastWest | gen::kArmHighZ)},
      {"track into a bend",
       look(Ground::Mud, Ground::Moss, Ground::Mud, Ground::Mud, RoadKind::MudTrack, eastWest),
       look(Ground::Moss, Ground::SwampGrass, Ground::Mud, Ground::Mud, RoadKind::MudTrack,
            gen::kArmLowX | gen::kArmLowZ)},
      {"plain variants", look(Ground::Moss, Ground::Moss, Ground::Moss, Ground::Moss, RoadKind::None, 0, 1),
       look(Ground::Moss, Ground::Moss, Ground::Moss, Ground::Moss, RoadKind::None, 0, 2)},
  };
  for (const Pair& p : pairs) EXPECT_LT(seamRatio(p.left, p.right), 1.0) << p.what;

  // The measure does see a real seam: a street that stops dead at the edge.
  EXPECT_GT(
      seamRatio(look(Ground::Dirt, Ground::Dirt, Ground::Dirt, Ground::Dirt, RoadKind::Street, eastWest),
                look(Ground::Dirt, Ground::Dirt, Ground::Dirt, Ground::Dirt)),
      3.0);
}

TEST_F(PlayfieldFile, TheSixPlayfieldsLoad) {
  for (const auto& asset : gen::playfields::AllPlayfields()) {
    const gen::PlayfieldData p = asset.build();
    const std::string name = std::string(asset.name) + ".ter";
    gen::WritePlayfield(data, "terrain/" + name, p);
    const Outcome outcome = Load(name);
    ASSERT_FALSE(outcome.quit) << name << ": " << outcome.printed;
    EXPECT_EQ(outcome.printed, "") << name;

    // Widths come in whole super-tiles of 8 tiles.
    EXPECT_EQ(gTerrainWidthInTiles % 8, 0);
    EXPECT_GE(gNumUniqueSuperTiles, 1) << name;
    EXPECT_LE(gNumUniqueSuperTiles, 100) << name;  // shared textures keep loading quick
    // The start, heading as each mode needs it, on level ground.
    ASSERT_GE(gNumTerrainItems, 1) << name;
    // Takes the first player-start item in the list.
    const TerrainItemEntryType* start = nullptr;
    for (int i = 0; i < gNumTerrainItems && !start; i++)
      if ((*gTerrainItemList)[i].type == TERRAIN_ITEM_PLAYER_START) start = &(*gTerrainItemList)[i];
    ASSERT_NE(start, nullptr) << name;
    EXPECT_EQ(start->flags, 0);
    const bool duel = std::string(asset.name).find("duel") != std::string::npos;
    EXPECT_EQ(start->parm[0], duel ? 6 : 4) << name;
    const float startY = GetTerrainY(float(start->x), float(start->z));
    // The ground must stay within 12 units of the start's height 400 units either way along one
    // axis: x in duels, z otherwise.
    for (float d : {-400.0f, 0.0f, 400.0f}) {
      const float along = duel ? GetTerrainY(float(start->x) + d, float(start->z))
                               : GetTerrainY(float(start->x), float(start->z) + d);
      EXPECT_NEAR(along, startY, 12) << name;
    }
    // The last vertex row and column are at 0, as the game draws them.
    for (int c = 0; c <= gTerrainWidthInTiles; c++)
      EXPECT_EQ(gTerrainHeights[gTerrainDepthInTiles][c], 0) << name;
    for (int r = 0; r <= gTerrainDepthInTiles; r++)
      EXPECT_EQ(gTerrainHeights[r][gTerrainWidthInTiles], 0) << name;
    // Releases this playfield's resource file before the next one is loaded.
    Kesto::Resources::ResetResourceChain();
  }
}

TEST(TerrainKit, VariantsMoveTheStampsButKeepTheEdges) {
  using gen::Ground;
  for (Ground g : {Ground::Scrub, Ground::SwampGrass}) {
    gen::SuperTileLook a, b;
    for (int k = 0; k < 4; k++) a.corners[k] = b.corners[k] = g;
    // Same ground at every corner and only the variant differs, so any difference comes from the
    // stamps.
    a.variant = 1, b.variant = 2;
    const gen::Image pa = gen::PaintSuperTile(a), pb = gen::PaintSuperTile(b);
    auto difference = [&](int x0, int y0, int x1, int y1) {
      double sum = 0;
      for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
          const gen::Rgb c0 = pa.Get(x, y), c1 = pb.Get(x, y);
          sum += std::fabs(c0.r - c1.r) + std::fabs(c0.g - c1.g) + std::fabs(c0.b - c1.b);
        }
      // Mean per-pixel sum of absolute channel differences over the half-open rectangle.
      return sum / double((x1 - x0) * (y1 - y0));
    };
    // The first two rows and the first two columns must nearly match, while the 128 x 128 middle
    // must differ clearly.
    EXPECT_LT(difference(0, 0, 256, 2), 0.002) << int(g) << ": the edge rows";
    EXPECT_LT(difference(0, 0, 2, 256), 0.002) << int(g) << ": the edge columns";
    EXPECT_GT(difference(64, 64, 192, 192), 0.05) << int(g) << ": the insides look alike";
  }
}

TEST(TerrainKit, TheTownIsDesertAndTheSwampIsDarkAndWet) {
  using gen::Ground;
  auto mean = [](Ground g) {
    gen::SuperTileLook look;
    for (int k = 0; k < 4; k++) look.corners[k] = g;
    const gen::Image p = gen::PaintSuperTile(look);
    gen::Rgb sum = {0, 0, 0};
    // Samples every second pixel both ways; for even sizes that is (width / 2) x (height / 2)
    // samples, which is the divisor below.
    for (int y = 0; y < p.height; y += 2)
      for (int x = 0; x < p.width; x += 2) sum = sum + p.Get(x, y);
    return sum * (1.0f / float((p.width / 2) * (p.height / 2)));
  };
  // Sand, dirt and scrub are warm: red over green over blue, never a meadow's green.
  for (Ground g : {Ground::Dirt, Ground::Sand, Ground::Scrub}) {
    const gen::Rgb c = mean(g);
    EXPECT_GT(c.r, c.g * 1.1f) << int(g);
    EXPECT_GT(c.g, c.b * 1.1f) << int(g);
  }
  // Every swamp ground is darker than the town's darkest.
  const gen::Rgb dirt = mean(Ground::Dirt);
  for (Ground g : {Ground::Mud, Ground::Moss, Ground::SwampGrass}) {
    const gen::Rgb c = mean(g);
    // Compared on the sum of channels: each swamp ground must come in under three quarters of
    // dirt's.
    EXPECT_LT(c.r + c.g + c.b, 0.75f * (dirt.r + dirt.g + dirt.b)) << int(g);
  }
}
