// ":terrain:town_shootout.ter" — the walk up the town's main street to the Walker.
//
// 12 x 16 super-tiles. The main street runs along +z through super-tile column 5 (x = 5500) from row 1
// to row 14, with cross streets at rows 5 and 10; hills rise east and west of the town. The hero starts
// at the street's south end facing +z (heading 4), where the walking path begins.
#include "content/playfields/Areas.h"
#include "content/playfields/Playfields.h"

namespace gen::playfields {

namespace {

constexpr int kStreetCol = 5;
constexpr float kStreetX = (kStreetCol + 0.5f) * kSuperTileWorldSize;
constexpr float kStartZ = 1700;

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
  return map.Build();
}

}  // namespace gen::playfields
