// ":terrain:town_duel.ter" — the town's main street, where duels 0 to 2 are fought.
//
// 12 x 12 super-tiles. The main street runs along +x through the middle of super-tile row 5 (z = 5500),
// level at height 0 between dry hills to the north and south; two side streets join it. The hero
// starts on the street's west part and walks along +x towards the outlaws (heading 6 faces +x), stops
// at the marker 4 s later and faces them in the middle of the street: the bandito straight ahead,
// the other two a little to either side. Both sides of the street are lined with false-fronted
// buildings, porches facing the street; barrels, troughs and hitching rails stand on the boardwalks,
// corrals and outhouses behind, mesas on the hills.
#include "System/ModelIndices.h"
#include "content/playfields/Areas.h"
#include "content/playfields/Dressing.h"
#include "content/playfields/Playfields.h"

namespace gen::playfields {

namespace {

constexpr int kStreetRow = 5;  // the main street's super-tile row
constexpr float kStreetZ = (kStreetRow + 0.5f) * kSuperTileWorldSize;
constexpr float kStartX = 3000;
constexpr float kMarkerX = kStartX + 360;  // 4 s of walking at 90 units per second
constexpr float kNorthFronts = kStreetZ + 310, kSouthFronts = kStreetZ - 310;

void DressStreet(Dresser& d) {
  // North side, fronts facing the street (-z); the side street north at x 7500 stays open.
  d.BuildingRow({BUILDING_ObjType_Hotel, BUILDING_ObjType_Bank, BUILDING_ObjType_GeneralStore,
                 BUILDING_ObjType_Saloon, BUILDING_ObjType_Barber, BUILDING_ObjType_SheriffsOffice,
                 BUILDING_ObjType_PostOffice, BUILDING_ObjType_Undertaker, BUILDING_ObjType_Jail},
                true, 1500, 10500, kNorthFronts, 0, 40, {{7150, 7850}});
  // South side, fronts facing +z; the side street south at x 3500 stays open.
  d.BuildingRow(
      {BUILDING_ObjType_LiveryStable, BUILDING_ObjType_Jail, BUILDING_ObjType_Blacksmith,
       BUILDING_ObjType_Church, BUILDING_ObjType_Saloon, BUILDING_ObjType_Bank, BUILDING_ObjType_GeneralStore,
       BUILDING_ObjType_Barber, BUILDING_ObjType_Hotel, BUILDING_ObjType_PostOffice},
      true, 1600, 10400, kSouthFronts, 2, 60, {{3150, 3850}});
  // Landmarks behind the rows, seen down the street and over the roofs.
  d.Building(BUILDING_ObjType_WaterTower, 8600, 7000, 0);
  d.Building(BUILDING_ObjType_Windmill, 2400, 4000, 2);
  d.Building(BUILDING_ObjType_Depot, 11000, 4200, 3);
  for (float x : {2200.0f, 4100.0f, 6200.0f}) d.Building(BUILDING_ObjType_Outhouse, x, 6900, 0);
  d.Building(BUILDING_ObjType_Outhouse, 5200, 4200, 2);

  // On the boardwalks, out of the way of the walk and the duelers.
  struct Prop {
    UInt16 type;
    float x, z;
    int p0, p1;
  };
  const Prop props[] = {
      {kItemBreakable, 1900, kNorthFronts - 85, 0, 0},  // hitching rails
      {kItemBreakable, 4700, kNorthFronts - 85, 0, 0},
      {kItemBreakable, 6300, kSouthFronts + 85, 0, 0},
      {kItemBreakable, 8600, kSouthFronts + 85, 0, 0},
      {kItemShootableAreaProp, 2500, kNorthFronts - 85, 0, 0},
      {kItemShootableAreaProp, 5600, kSouthFronts + 85, 0, 4},  // water troughs
      {kItemShootableItem, 2150, kSouthFronts + 85, 0, 0},      // barrels
      {kItemShootableItem, 2230, kSouthFronts + 120, 0, 0},
      {kItemShootableItem, 5000, kNorthFronts - 85, 1, 0},
      {kItemShootableItem, 8200, kNorthFronts - 85, 0, 0},
      {kItemCrate, 4500, kSouthFronts + 85, 0, 1},
      {kItemCrate, 4560, kSouthFronts + 140, 1, 3},
      {kItemCrate, 9300, kNorthFronts - 85, 2, 0},
      {kItemShootableGlobalProp, 3300, kNorthFronts - 85, 0, 2},  // lantern post by the marker
      {kItemShootableGlobalProp, 6900, kNorthFronts - 85, 1, 0},  // water bucket
      {kItemSturdyProp, 7500, 6600, 0, 0},                        // the well up the side street
      {kItemWeakProp, 3500, 4500, 2, 0},                          // a hand cart down the south street
      {kItemShootoutProp, 10700, 5500, 0, 0},                     // a wagon at the east end
      {kItemFragile, 6050, kSouthFronts + 85, 0, 0},              // a jug on the boardwalk
  };
  for (const Prop& p : props) d.Item(p.type, p.x, p.z, p.p0, p.p1);

  // Corrals behind the north row.
  d.Fence(0, {{3300, 7000}, {4900, 7000}, {4900, 7600}, {3300, 7600}, {3300, 7000}});
  d.Fence(6, {{8900, 6300}, {10300, 6300}, {10300, 7200}});
  d.Fence(1, {{1400, 4300}, {1400, 3700}, {3000, 3700}});
  d.Item(kItemBreakable, 3700, 7300, 2);  // hay bales in the corral
  d.Item(kItemBreakable, 4200, 7250, 2);
}

void DressOutskirts(Dresser& d) {
  // Cactus, sage and skulls on the level edges; rocks and mesas up on the hills.
  struct Spot {
    UInt16 type;
    float x, z;
    int p0, p1;
  };
  const Spot spots[] = {
      {kItemAreaProp1, 1300, 6600, 0, 0},     {kItemAreaProp1, 11000, 5100, 3, 0},
      {kItemAreaProp1, 900, 4700, 5, 0},      {kItemScenery, 1200, 5400, 1, 0},
      {kItemScenery, 10900, 5800, 1, 3},      {kItemScenery, 6700, 4300, 2, 2},
      {kItemScenery, 1700, 7300, 3, 0},       {kItemScenery, 9800, 4300, 4, 1},
      {kItemScenery, 11200, 6500, 3, 0},      {kItemTumbledProp, 8300, 5750, 0, 0},
      {kItemTumbledProp, 2700, 5280, 0, 0},   {kItemRock, 3000, 8600, 0, 1},
      {kItemRock, 6500, 8800, 1, 0},          {kItemRock, 9300, 8300, 2, 3},
      {kItemRock, 5200, 2600, 3, 2},          {kItemRock, 8200, 2400, 0, 5},
      {kItemAreaProp12, 2000, 2600, 2, 0},    {kItemAreaProp13, 7200, 2900, 0, 0},
      {kItemBigBreakable, 4200, 9400, 1, 0},  {kItemLargeScenery, 2500, 10400, 0, 0},
      {kItemLargeScenery, 8600, 10300, 0, 0}, {kItemLargeScenery, 6000, 1000, 0, 0},
      {kItemSlopeProp, 10200, 8000, 2, 0},    {kItemCoin, 3700, 5650, 0, 0},
  };
  for (const Spot& s : spots) d.Item(s.type, s.x, s.z, s.p0, s.p1);

  // The dry land around the town: sage, tufts, cactus, skulls and rocks, off the roads.
  TerrainBuilder& map = d.Map();
  d.Scatter(Dresser::GroundCover(Area::Town), 70, 11, 400, 400, 11600, 11600, 350, [&](float x, float z) {
    const bool inTown = x > 1300 && x < 10700 && z > 3400 && z < 7600;
    return !inTown && map.DistanceToRoad(x, z) > 500;
  });
}

}  // namespace

PlayfieldData BuildTownDuel() {
  TerrainBuilder map(96, 96);

  std::vector<Cell> mainStreet;
  for (int col = 1; col <= 10; col++) mainStreet.push_back({col, kStreetRow});
  map.AddRoad(RoadKind::Street, mainStreet);
  map.AddRoad(RoadKind::Street, {{7, kStreetRow}, {7, 6}, {7, 7}, {7, 8}});
  map.AddRoad(RoadKind::Street, {{3, kStreetRow}, {3, 4}, {3, 3}, {3, 2}});

  const TownLand land{1500, 3600, 10500, 7400, 480, 11};
  map.SetHeights([&](float x, float z) { return land.Height(map, x, z); });
  map.SetGround([&](float x, float z) { return land.GroundAt(map, x, z); });
  map.SetVariants(3, 0x70D1);

  map.PlacePlayerStart(kStartX, kStreetZ, 6);
  Dresser d(map, Area::Town);
  d.Marker({kMarkerX, kStreetZ - 450}, {kMarkerX, kStreetZ + 450});
  // Dueler 0 ahead, 1 on the hero's left (-z), 2 on his right (+z), all facing him (-x).
  d.Item(kItemDueler, kMarkerX + 600, kStreetZ, 0, 2);
  d.Item(kItemDueler, kMarkerX + 560, kStreetZ - 220, 1, 2);
  d.Item(kItemDueler, kMarkerX + 560, kStreetZ + 220, 2, 2);
  DressStreet(d);
  DressOutskirts(d);
  return map.Build();
}

}  // namespace gen::playfields
