// ":terrain:swamp_shootout.ter" — the winding walk through the swamp, eight stops long.
//
// 12 x 16 super-tiles. A mud track winds from the south (column 3, row 1) north, east, north, west and
// north again to row 14, about 19 super-tiles of walking; the hero starts at its south end facing +z
// (heading 4) and follows the track (spline 0), its corners rounded. Eight stops lie along it; at each,
// outlaws, frogmen, tremor aliens (one flies in along its own spline) or a crypt's ghost wait ahead on
// the causeway and its banks, and clearing the eighth wins the stage. Pools, cypresses, stumps, reeds,
// ruined shrines and a fisher's stilt shack line the way, kept off the lines of fire.
#include <cmath>

#include "content/playfields/Areas.h"
#include "content/playfields/Dressing.h"
#include "content/playfields/Playfields.h"

namespace gen::playfields {

namespace {

// The track's turning cells, joined by straight runs.
const std::vector<Cell> kTrackCorners = {{3, 1}, {3, 5}, {7, 5}, {7, 9}, {4, 9}, {4, 14}};

std::vector<Cell> TrackCells() {
  std::vector<Cell> cells = {kTrackCorners.front()};
  for (size_t i = 1; i < kTrackCorners.size(); i++) {
    Cell at = cells.back();
    const Cell to = kTrackCorners[i];
    while (at.col != to.col || at.row != to.row) {
      if (at.col != to.col)
        at.col += to.col > at.col ? 1 : -1;
      else
        at.row += to.row > at.row ? 1 : -1;
      cells.push_back(at);
    }
  }
  return cells;
}

// The walking path: the track's centre line from the start, its corners rounded (radius about 400).
std::vector<Point> WalkThrough() {
  std::vector<Point> through = {{3500, 1700}};
  const float r = 400;
  for (size_t i = 1; i + 1 < kTrackCorners.size(); i++) {
    const Point prev = {TerrainBuilder::CellCentre(kTrackCorners[i - 1].col),
                        TerrainBuilder::CellCentre(kTrackCorners[i - 1].row)};
    const Point at = {TerrainBuilder::CellCentre(kTrackCorners[i].col),
                      TerrainBuilder::CellCentre(kTrackCorners[i].row)};
    const Point next = {TerrainBuilder::CellCentre(kTrackCorners[i + 1].col),
                        TerrainBuilder::CellCentre(kTrackCorners[i + 1].row)};
    auto toward = [&](Point a, Point b, float d) {
      const float l = std::hypot(b.x - a.x, b.z - a.z);
      return Point{a.x + (b.x - a.x) / l * d, a.z + (b.z - a.z) / l * d};
    };
    const Point in = toward(at, prev, r), out = toward(at, next, r);
    through.push_back(toward(at, prev, 2 * r));
    through.push_back(in);
    through.push_back({(in.x + out.x) / 2 * 0.6f + at.x * 0.4f, (in.z + out.z) / 2 * 0.6f + at.z * 0.4f});
    through.push_back(out);
    through.push_back(toward(at, next, 2 * r));
  }
  through.push_back({4500, 14400});
  return through;
}

// Where the hero stops, in world units along his path, and what waits ahead of each stop: forward and
// sideways (positive to the hero's right) from where he stands.
constexpr float kStops[] = {300, 1900, 4100, 5500, 7900, 9300, 11900, 15000};

struct Foe {
  UInt16 type;
  int stop;
  float ahead, right;
  int variant = 0;
};
const Foe kFoes[] = {
    {kItemBandito, 0, 900, -250, 0},    {kItemShorty, 0, 1300, 200, 0},    {kItemBandito, 0, 1700, -100, 1},
    {kItemFrogman, 1, 1000, 300},       {kItemBandito, 1, 800, -300, 0},   {kItemTremorAlien, 2, 1200, -200},
    {kItemShorty, 2, 900, 250, 1},      {kItemGhostSpawner, 3, 1100, 450}, {kItemBandito, 3, 1300, -200, 0},
    {kItemBandito, 4, 700, -200, 2},    {kItemFrogman, 5, 1100, -300},     {kItemTremorAlien, 6, 1000, 300},
    {kItemGhostSpawner, 6, 1400, -450}, {kItemFrogman, 7, 1200, 0},        {kItemShorty, 7, 800, 300, 2},
    {kItemBandito, 7, 900, -300, 0},
};

struct Frame {
  Point at, forward, right;
  Point Offset(float ahead, float side) const {
    return {at.x + forward.x * ahead + right.x * side, at.z + forward.z * ahead + right.z * side};
  }
};

Frame FrameAt(const Dresser& d, int path, float along) {
  const Point at = d.SplinePoint(path, along), f = d.SplineDirection(path, along);
  return {at, f, {-f.z, f.x}};  // facing +z, the right hand is -x
}

void PlaceFoes(Dresser& d, int path) {
  for (const Foe& foe : kFoes) {
    const Frame frame = FrameAt(d, path, kStops[foe.stop]);
    const Point p = frame.Offset(foe.ahead, foe.right);
    const int facing = Facing45(p, frame.at);
    switch (foe.type) {
      case kItemFrogman: d.Item(foe.type, p.x, p.z, foe.stop, facing); break;
      case kItemGhostSpawner: d.Item(foe.type, p.x, p.z, facing, foe.stop); break;
      case kItemTremorAlien: d.Item(foe.type, p.x, p.z, foe.stop, 0, facing); break;
      default: d.Item(foe.type, p.x, p.z, foe.stop, foe.variant, facing); break;
    }
  }
  // A tremor alien flies in from the pools on the left at stop 4 and hovers ahead of the hero.
  const Frame s4 = FrameAt(d, path, kStops[4]);
  const int flight =
      d.Spline({s4.Offset(2000, -1700), s4.Offset(1700, -900), s4.Offset(1200, -400), s4.Offset(1000, -150)});
  d.SplineItem(flight, 0, kSplineTremorAlien, 4);
}

struct Spot {
  UInt16 type;
  float ahead, right;
  int p0 = 0, p1 = 0, p2 = 0;
};

// The banks of the track, laid out by distance along the path and side, away from the lines of fire.
void DressBanks(Dresser& d, int path) {
  const Spot spots[] = {
      {kItemAreaProp13, 200, 800},
      {kItemAreaProp13, 1100, -900},
      {kItemAreaProp1, 1500, 700, 2},
      {kItemScenery, 2600, -650, 5},
      {kItemScenery, 2700, 600, 5, 3},
      {kItemAreaProp13, 3200, 900},
      {kItemRock, 3900, -700, 1, 2},
      {kItemAreaProp1, 4700, -800, 5},
      {kItemScenery, 5000, 650, 5, 1},
      {kItemAreaProp13, 6200, -950},
      {kItemSturdyProp, 6600, 800, 3},
      {kItemAreaProp12, 7300, 1200, 6},
      {kItemShootoutProp, 7500, 700},
      {kItemScenery, 8500, -650, 5, 2},
      {kItemAreaProp13, 8800, -900},
      {kItemRock, 9900, 700, 3, 0},
      {kItemSlopeProp, 10200, -800, 1},
      {kItemAreaProp1, 10800, 850, 4},
      {kItemScenery, 11900, -700, 14},
      {kItemScenery, 12000, -760, 14},
      {kItemWeakProp, 12300, 800, 2},
      {kItemAreaProp13, 12900, -900},
      {kItemBigBreakable, 13500, -1100, 5},
      {kItemScenery, 15300, 650, 5, 6},
      {kItemAreaProp13, 15900, -850},
      {kItemSturdyProp, 16300, 800, 6},
      {kItemAreaProp1, 17100, -700, 1},
      {kItemAreaProp13, 17800, 900},
      {kItemBreakable, 2200, 420, 1},
      {kItemBreakable, 9700, -420, 1},
      {kItemShootableAreaProp, 3500, 450},
      {kItemShootableAreaProp, 8000, -450},
      {kItemShootableAreaProp, 13000, 450},
      // Ammunition on the causeway's edge between stops.
      {kItemCrate, 1200, 420, 0, 1, kCrateAmmo6},
      {kItemCrate, 5200, -430, 1, 3, kCrateAmmo12},
      {kItemCrate, 10300, 430, 0, 0, kCrateAmmo6},
      {kItemCrate, 13800, -420, 0, 2, kCrateAmmo12},
      {kItemCrate, 8600, 430, 1, 5, kCrateShield},
      {kItemShootableItem, 6000, 450, 1},
      {kItemCoin, 3000, 0},
      {kItemCoin, 12600, 0},
      {kItemExtraLife, 16200, -300},
  };
  for (const Spot& s : spots) {
    const Frame f = FrameAt(d, path, s.ahead);
    const Point p = f.Offset(0, s.right);
    d.Item(s.type, p.x, p.z, s.p0, s.p1, s.p2);
  }
}

void DressSwamp(Dresser& d) {
  // Pools in the hollows between the track's legs, and the fisher's shack by the biggest.
  const Dresser::Pool pools[] = {{0, 4600, 2000, 6400, 3900},   {1, 1200, 6500, 2600, 8200},
                                 {0, 5000, 6600, 6700, 8400},   {1, 8400, 10600, 10000, 12200},
                                 {0, 1300, 10600, 3000, 12600}, {2, 8600, 2400, 9800, 3600}};
  d.Pools(pools);
  d.Item(kItemAreaProp12, 5900, 8800, 4);
  d.Item(kItemSmoke, 6000, 8950, 0);
  d.Item(kItemScenery, 5200, 6450, 5);
  d.Item(kItemScenery, 6500, 6500, 5, 3);
  d.Item(kItemLargeScenery, 1500, 3200);
  d.Item(kItemLargeScenery, 10200, 7600);
  d.Item(kItemLargeScenery, 2200, 14800);
  d.Item(kItemLargeScenery, 9600, 14300);
  // Cypresses, stumps, reeds, rocks, logs and toadstools over the rest of the swamp, well off the
  // track (and so off every line of fire) and out of the pools.
  TerrainBuilder& map = d.Map();
  d.Scatter(Dresser::GroundCover(Area::Swamp), 90, 22, 400, 400, 11600, 15600, 300, [&](float x, float z) {
    return !Dresser::NearPool(pools, x, z, 100) && map.DistanceToRoad(x, z) > 800;
  });
  d.Fence(4, {{4700, 1900}, {5600, 1750}, {6500, 1900}});
  d.Fence(4, {{8500, 12300}, {9300, 12450}, {10100, 12300}});
}

}  // namespace

PlayfieldData BuildSwampShootout() {
  TerrainBuilder map(96, 128);
  map.AddRoad(RoadKind::MudTrack, TrackCells());
  map.AddRoad(RoadKind::MudTrack, {{7, 5}, {8, 5}, {9, 5}, {9, 4}, {9, 3}});

  const SwampLand land{22, 22};
  map.SetHeights([&](float x, float z) { return land.Height(map, x, z); });
  map.SetGround([&](float x, float z) { return land.GroundAt(map, x, z); });
  map.SetVariants(2, 0x5D02);  // many mixed super-tiles already: two paints keep the textures under 100

  map.PlacePlayerStart(TerrainBuilder::CellCentre(3), 1700, 4);
  Dresser d(map, Area::Swamp);
  const int path = d.Spline(WalkThrough());
  for (float along : kStops) d.MarkerAcross(path, along, 700);
  PlaceFoes(d, path);
  DressBanks(d, path);
  DressSwamp(d);
  return map.Build();
}

}  // namespace gen::playfields
