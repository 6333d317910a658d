// ":terrain:swamp_duel.ter" — a trodden track through the swamp, where duels 3 to 5 are fought.
//
// 12 x 12 super-tiles. The track runs along +x through super-tile row 5 (z = 5500) on a low causeway
// (height 22) across rolling, wet ground; a side track leaves it to the north. The hero starts on its
// west part and walks along +x (heading 6), stops at the marker 4 s later and faces the outlaws on the
// causeway. Pools of still water lie in the hollows either side; moss-hung cypresses, dead stumps and
// reeds frame the track, with a ruined chapel yard of idols and pilings to the south and a fisher's
// shack on stilts by the northern pools.
#include "content/playfields/Areas.h"
#include "content/playfields/Dressing.h"
#include "content/playfields/Playfields.h"

namespace gen::playfields {

namespace {

constexpr int kTrackRow = 5;
constexpr float kTrackZ = (kTrackRow + 0.5f) * kSuperTileWorldSize;
constexpr float kStartX = 3000;
constexpr float kMarkerX = kStartX + 360;  // 4 s of walking at 90 units per second

struct Spot {
  UInt16 type;
  float x, z;
  int p0, p1, p2 = 0;
};

void DressSwamp(Dresser& d) {
  // Pools in the low ground either side of the causeway.
  const Dresser::Pool pools[] = {{0, 1800, 6300, 3000, 7100},
                                 {1, 4300, 6500, 5600, 7600},
                                 {0, 6200, 3600, 7600, 4600},
                                 {1, 2200, 3300, 3400, 4400},
                                 {0, 8600, 6400, 9800, 7300}};
  d.Pools(pools);

  const Spot spots[] = {
      // Cypresses and dead stumps along both sides of the causeway.
      {kItemAreaProp13, 1700, 5950, 0, 0},
      {kItemAreaProp13, 2600, 4950, 0, 0},
      {kItemAreaProp13, 4700, 6150, 0, 0},
      {kItemAreaProp13, 5300, 4800, 0, 0},
      {kItemAreaProp13, 6900, 6200, 0, 0},
      {kItemAreaProp13, 8300, 4850, 0, 0},
      {kItemAreaProp13, 9900, 6000, 0, 0},
      {kItemAreaProp1, 2200, 6000, 3, 0},
      {kItemAreaProp1, 4100, 4950, 6, 0},
      {kItemAreaProp1, 6200, 6050, 1, 0},
      {kItemAreaProp1, 9300, 5000, 2, 0},
      // Reeds at the water's edges (area model 6) and toadstools.
      {kItemScenery, 3100, 6400, 5, 0},
      {kItemScenery, 1700, 6250, 5, 3},
      {kItemScenery, 4250, 6450, 5, 1},
      {kItemScenery, 5700, 7000, 5, 6},
      {kItemScenery, 6100, 4650, 5, 2},
      {kItemScenery, 7700, 4100, 5, 0},
      {kItemScenery, 3500, 4300, 5, 5},
      {kItemScenery, 9700, 6300, 5, 4},
      {kItemBreakable, 5000, 5950, 1, 0},
      {kItemBreakable, 7400, 5050, 1, 0},
      // The ruined chapel yard to the south: idols, pilings, a crate stack and the fallen tree.
      {kItemSturdyProp, 4500, 3500, 1, 0},
      {kItemSturdyProp, 5300, 3300, 7, 0},
      {kItemScenery, 4800, 3000, 14, 0},
      {kItemScenery, 5000, 3000, 14, 0},
      {kItemScenery, 5200, 3000, 14, 0},
      {kItemWeakProp, 5800, 3900, 2, 0},
      {kItemBigBreakable, 3900, 2600, 2, 0},
      // The fisher's shack on stilts by the northern pool, his skiff pulled up beside it.
      {kItemAreaProp12, 5000, 8000, 4, 0},
      {kItemShootoutProp, 5900, 7900, 0, 0},
      {kItemShootableAreaProp, 4300, 7800, 0, 0},  // a lantern pole
      {kItemShootableAreaProp, 3300, 5900, 0, 0},
      {kItemShootableAreaProp, 7800, 5100, 0, 0},
      // Rocks, logs and stumps scattered over the rises.
      {kItemRock, 1500, 4100, 0, 2},
      {kItemRock, 7000, 7600, 1, 0},
      {kItemRock, 9000, 3800, 2, 5},
      {kItemRock, 2900, 8200, 3, 1},
      {kItemSlopeProp, 6600, 8400, 3, 0},
      {kItemSlopeProp, 8800, 2900, 6, 0},
      {kItemBreakable, 10300, 4300, 0, 0},
      {kItemShootableItem, 5900, 4100, 0, 0},
      {kItemCrate, 6000, 4250, 1, 2, 5},
      // Great dead trees on the far rims.
      {kItemLargeScenery, 1400, 9800, 0, 0},
      {kItemLargeScenery, 10300, 9300, 0, 0},
      {kItemLargeScenery, 9000, 1400, 0, 0},
      {kItemLargeScenery, 2200, 1500, 0, 0},
      {kItemSmoke, 5150, 8250, 0, 0},  // smoke from the shack's stove
  };
  for (const Spot& s : spots) d.Item(s.type, s.x, s.z, s.p0, s.p1, s.p2);
  // Cypresses, stumps, reeds, rocks, logs and toadstools over the rest of the swamp, off the tracks
  // and out of the pools.
  TerrainBuilder& map = d.Map();
  d.Scatter(Dresser::GroundCover(Area::Swamp), 75, 21, 400, 400, 11600, 11600, 300, [&](float x, float z) {
    return !Dresser::NearPool(pools, x, z, 100) && map.DistanceToRoad(x, z) > 700;
  });
  d.Fence(4, {{1500, 6700}, {1900, 7300}, {2600, 7400}});
  d.Fence(4, {{6000, 3500}, {6600, 3300}, {7500, 3400}});
}

}  // namespace

PlayfieldData BuildSwampDuel() {
  TerrainBuilder map(96, 96);

  std::vector<Cell> track;
  for (int col = 1; col <= 10; col++) track.push_back({col, kTrackRow});
  map.AddRoad(RoadKind::MudTrack, track);
  map.AddRoad(RoadKind::MudTrack, {{8, kTrackRow}, {8, 6}, {8, 7}, {9, 7}, {9, 8}});

  const SwampLand land{22, 21};
  map.SetHeights([&](float x, float z) { return land.Height(map, x, z); });
  map.SetGround([&](float x, float z) { return land.GroundAt(map, x, z); });
  map.SetVariants(3, 0x5D01);

  map.PlacePlayerStart(kStartX, kTrackZ, 6);
  Dresser d(map, Area::Swamp);
  d.Marker({kMarkerX, kTrackZ - 450}, {kMarkerX, kTrackZ + 450});
  // Dueler 0 ahead, 1 on the hero's left (-z), 2 on his right (+z), all facing him (-x).
  d.Item(kItemDueler, kMarkerX + 600, kTrackZ, 0, 2);
  d.Item(kItemDueler, kMarkerX + 560, kTrackZ - 220, 1, 2);
  d.Item(kItemDueler, kMarkerX + 560, kTrackZ + 220, 2, 2);
  DressSwamp(d);
  return map.Build();
}

}  // namespace gen::playfields
