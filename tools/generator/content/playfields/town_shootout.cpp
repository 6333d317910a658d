// ":terrain:town_shootout.ter" — the walk up the town's main street to the Walker.
//
// 12 x 16 super-tiles. The main street runs along +z through super-tile column 5 (x = 5500) from row 1
// to row 14, with cross streets at rows 5 and 10; hills rise east and west of the town. The hero starts
// at the street's south end facing +z (heading 4) and walks up the middle of the street (spline 0),
// stopping at six markers. Outlaws wait ahead of each stop in the street and at the cross streets'
// corners; the saloon on the west side at the third and fourth stops is the shot-up one. The street
// opens at its north end into a plaza where the Walker patrols a loop in front of the church, seen
// from the last stop.
#include <cmath>

#include "System/ModelIndices.h"
#include "content/playfields/Areas.h"
#include "content/playfields/Dressing.h"
#include "content/playfields/Playfields.h"

namespace gen::playfields {

namespace {

constexpr int kStreetCol = 5;
constexpr float kStreetX = (kStreetCol + 0.5f) * kSuperTileWorldSize;
constexpr float kStartZ = 1700;
constexpr float kWestFronts = kStreetX - 310, kEastFronts = kStreetX + 310;
// Where the hero stops (z of each marker across the street); the last is the Walker's.
constexpr float kStops[] = {2600, 4200, 6300, 8000, 9900, 11800};
constexpr int kWalkerStop = 5;

struct Spot {
  UInt16 type;
  float x, z;
  int p0 = 0, p1 = 0, p2 = 0;
};

void DressStreet(Dresser& d) {
  // The cross streets (z 5500 and 10500) stay open.
  const std::vector<Dresser::Range> crossings = {{5150, 5850}, {10150, 10850}};
  d.BuildingRow(
      {BUILDING_ObjType_Jail, BUILDING_ObjType_GeneralStore, BUILDING_ObjType_Barber, BUILDING_ObjType_Bank,
       BUILDING_ObjType_Hotel, BUILDING_ObjType_PostOffice, BUILDING_ObjType_Undertaker,
       BUILDING_ObjType_SheriffsOffice, BUILDING_ObjType_LiveryStable, BUILDING_ObjType_Saloon,
       BUILDING_ObjType_Blacksmith, BUILDING_ObjType_Barber, BUILDING_ObjType_Bank},
      false, 1200, 12100, kEastFronts, 1, 50, crossings);
  // West side: the swapping saloon just past the first cross street, where the hero sees it from his
  // third and fourth stops.
  d.BuildingRow({BUILDING_ObjType_LiveryStable, BUILDING_ObjType_Blacksmith, BUILDING_ObjType_Bank,
                 BUILDING_ObjType_Jail, BUILDING_ObjType_PostOffice, BUILDING_ObjType_Undertaker,
                 BUILDING_ObjType_SheriffsOffice, BUILDING_ObjType_Barber},
                false, 1200, 5150, kWestFronts, 3, 50, crossings);
  d.Item(kItemSwappingBuilding, kWestFronts - 364, 6130, 3);
  d.BuildingRow({BUILDING_ObjType_Hotel, BUILDING_ObjType_GeneralStore, BUILDING_ObjType_Jail,
                 BUILDING_ObjType_Bank, BUILDING_ObjType_Barber, BUILDING_ObjType_Undertaker,
                 BUILDING_ObjType_PostOffice, BUILDING_ObjType_Barber, BUILDING_ObjType_LiveryStable},
                false, 6420, 12100, kWestFronts, 3, 50, crossings);
  // The plaza: the church closes the street's north end, the depot and the water tower flank it.
  d.Building(BUILDING_ObjType_Church, kStreetX, 15000, 0);
  d.Building(BUILDING_ObjType_Depot, 3500, 13800, 3);
  d.Building(BUILDING_ObjType_WaterTower, 7700, 14300, 0);
  d.Building(BUILDING_ObjType_Windmill, 8200, 11600, 1);
  for (float z : {2500.0f, 4300.0f, 8200.0f}) d.Building(BUILDING_ObjType_Outhouse, 6700, z, 1);
  for (float z : {3300.0f, 9300.0f}) d.Building(BUILDING_ObjType_Outhouse, 4300, z, 3);

  const Spot props[] = {
      // On the boardwalks, against the fronts: rails, troughs, barrels, crates.
      {kItemBreakable, kWestFronts + 85, 2100, 0},
      {kItemBreakable, kEastFronts - 85, 3500, 0},
      {kItemBreakable, kWestFronts + 85, 7700, 0},
      {kItemBreakable, kEastFronts - 85, 9000, 0},
      {kItemShootableAreaProp, kEastFronts - 85, 2300, 0, 2},
      {kItemShootableAreaProp, kWestFronts + 85, 9600, 0, 6},
      {kItemShootableItem, kWestFronts + 85, 3050, 0},
      {kItemShootableItem, kWestFronts + 120, 3130, 0},
      {kItemShootableItem, kEastFronts - 85, 6100, 1},  // a powder keg
      {kItemShootableItem, kEastFronts - 85, 8700, 0},
      {kItemShootableGlobalProp, kWestFronts + 85, 4700, 0, 6},
      {kItemShootableGlobalProp, kEastFronts - 85, 7300, 1, 0},
      {kItemFragile, kEastFronts - 85, 4500, 0, 0},
      // Ammunition, one crate on each stretch of boardwalk the hero passes.
      {kItemCrate, kWestFronts + 85, 3900, 0, 1, kCrateAmmo6},
      {kItemCrate, kEastFronts - 85, 7600, 0, 3, kCrateAmmo12},
      {kItemCrate, kWestFronts + 85, 10900, 1, 0, kCrateAmmo6},
      {kItemCrate, kEastFronts - 85, 9500, 1, 2, kCrateShield},
      {kItemCrate, kWestFronts + 85, 1800, 2, 0, kCrateEmpty},
      // In the cross streets.
      {kItemShootoutProp, 7200, 5500},  // a covered wagon
      {kItemWeakProp, 3900, 5650, 2},
      {kItemSturdyProp, 4200, 10500, 0},
      {kItemShootoutProp, 7000, 10350},
      // The corral at the plaza's east side, with its cow.
      {kItemKangaCowProp, 7400, 12700},
      {kItemBreakable, 6950, 12300, 2},
      {kItemCoin, 5500, 7150},
      {kItemExtraLife, 3600, 5500},
  };
  for (const Spot& s : props) d.Item(s.type, s.x, s.z, s.p0, s.p1, s.p2);
  d.Fence(0, {{6800, 12100}, {8000, 12100}, {8000, 13300}, {6800, 13300}, {6800, 12500}});
  d.Fence(1, {{2500, 12000}, {2500, 13000}, {3000, 13200}});
  d.Fence(6, {{3300, 1300}, {4700, 1300}});
  d.Fence(6, {{6300, 1300}, {7700, 1300}});
}

void DressOutskirts(Dresser& d) {
  const Spot spots[] = {
      {kItemAreaProp1, 1500, 4000, 0},     {kItemAreaProp1, 9800, 6600, 3},
      {kItemAreaProp1, 1800, 9200, 5},     {kItemAreaProp1, 10300, 11800, 1},
      {kItemScenery, 2000, 2400, 1, 0},    {kItemScenery, 9300, 3000, 1, 5},
      {kItemScenery, 2600, 7300, 2, 1},    {kItemScenery, 9400, 9400, 3, 0},
      {kItemScenery, 1700, 11400, 4, 0},   {kItemRock, 1200, 6300, 0, 1},
      {kItemRock, 10600, 4100, 1, 0},      {kItemRock, 10100, 8400, 2, 3},
      {kItemRock, 1000, 13700, 3, 2},      {kItemAreaProp12, 10400, 13900, 2},
      {kItemAreaProp13, 1400, 1400},       {kItemTumbledProp, 3000, 9900},
      {kItemTumbledProp, 8600, 2300},      {kItemLargeScenery, 900, 8000},
      {kItemLargeScenery, 11000, 2000},    {kItemLargeScenery, 10800, 15200},
      {kItemBigBreakable, 2000, 15100, 3},
  };
  for (const Spot& s : spots) d.Item(s.type, s.x, s.z, s.p0, s.p1, s.p2);

  // Behind the rows and out on the hills: sage, tufts, cactus, skulls and rocks, off the streets.
  TerrainBuilder& map = d.Map();
  d.Scatter(Dresser::GroundCover(Area::Town), 80, 12, 400, 400, 11600, 15600, 350, [&](float x, float z) {
    const bool plaza = z > 11800 && std::fabs(x - kStreetX) < 2800;
    return std::fabs(x - kStreetX) > 1400 && !plaza && map.DistanceToRoad(x, z) > 600;
  });
}

// The outlaws of each stop, ahead of it in the street or at the corners of the cross streets.
void PlaceOutlaws(Dresser& d) {
  struct Outlaw {
    UInt16 type;
    int stop;
    float x, z;
    int variant;
  };
  const Outlaw outlaws[] = {
      {kItemBandito, 0, 5330, 3600, 0},  {kItemShorty, 0, 5680, 3900, 0},   {kItemBandito, 0, 5380, 4500, 1},
      {kItemBandito, 1, 5380, 5350, 0},  {kItemShorty, 1, 5950, 5650, 2},   {kItemBandito, 2, 5620, 7400, 0},
      {kItemBandito, 2, 5350, 7900, 2},  {kItemShorty, 2, 5700, 8300, 1},   {kItemShorty, 3, 5400, 9000, 0},
      {kItemBandito, 3, 5650, 9600, 0},  {kItemBandito, 4, 4900, 10550, 0}, {kItemShorty, 4, 5600, 11000, 2},
      {kItemBandito, 4, 5350, 11350, 1},
  };
  // They turn to the hero when he arrives; until then they face down the street (-z).
  for (const Outlaw& o : outlaws) d.Item(o.type, o.x, o.z, o.stop, o.variant, 0);
}

}  // namespace

PlayfieldData BuildTownShootout() {
  TerrainBuilder map(96, 128);

  std::vector<Cell> mainStreet;
  for (int row = 1; row <= 14; row++) mainStreet.push_back({kStreetCol, row});
  map.AddRoad(RoadKind::Street, mainStreet);
  std::vector<Cell> south, north;
  for (int col = 2; col <= 9; col++) south.push_back({col, 5});
  for (int col = 3; col <= 8; col++) north.push_back({col, 10});
  map.AddRoad(RoadKind::Street, south);
  map.AddRoad(RoadKind::Street, north);
  map.AddRoad(RoadKind::Street, {{9, 5}, {10, 5}, {10, 6}, {10, 7}, {11, 7}}, true);

  const TownLand land{2200, 800, 9800, 15200, 520, 12};
  map.SetHeights([&](float x, float z) { return land.Height(map, x, z); });
  map.SetGround([&](float x, float z) { return land.GroundAt(map, x, z); });
  map.SetVariants(3, 0x70D2);

  map.PlacePlayerStart(kStreetX, kStartZ, 4);
  Dresser d(map, Area::Town);
  // The hero's path: up the middle of the street, a gentle sway round the cross streets, ending in
  // the plaza past the last stop.
  const int path = d.Spline({{kStreetX, kStartZ},
                             {kStreetX, 4000},
                             {kStreetX - 60, 6300},
                             {kStreetX, 8500},
                             {kStreetX + 40, 10500},
                             {kStreetX, 12400}});
  for (float z : kStops) d.MarkerAcross(path, z - kStartZ, 700);
  PlaceOutlaws(d);
  // The Walker's loop in the plaza, in front of the church.
  // Near enough to the last stop (700 to 1800 units) for the hero's shots to find it as it walks.
  const int loop = d.Spline({{kStreetX, 12500},
                             {kStreetX + 800, 12900},
                             {kStreetX + 600, 13600},
                             {kStreetX - 600, 13600},
                             {kStreetX - 800, 12900}},
                            true);
  d.SplineItem(loop, 0.1f, kSplineWalker, kWalkerStop);
  DressStreet(d);
  DressOutskirts(d);
  return map.Build();
}

}  // namespace gen::playfields
