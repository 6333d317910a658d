// ":terrain:town_duel.ter" — the town's main street, where duels 0 to 2 are fought.
//
// 12 x 12 super-tiles. The main street runs along +x through the middle of super-tile row 5 (z = 5500),
// level at height 0 between dry hills to the north and south; two side streets join it. The hero
// starts on the street's west part and walks along +x towards the outlaws (heading 6 faces +x).
#include "content/playfields/Areas.h"
#include "content/playfields/Playfields.h"

namespace gen::playfields {

namespace {

constexpr int kStreetRow = 5;  // the main street's super-tile row
constexpr float kStreetZ = (kStreetRow + 0.5f) * kSuperTileWorldSize;
constexpr float kStartX = 3000;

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
  return map.Build();
}

}  // namespace gen::playfields
