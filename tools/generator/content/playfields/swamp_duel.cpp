// ":terrain:swamp_duel.ter" — a trodden track through the swamp, where duels 3 to 5 are fought.
//
// 12 x 12 super-tiles. The track runs along +x through super-tile row 5 (z = 5500) on a low causeway
// (height 22) across rolling, wet ground; a side track leaves it to the north. The hero starts on its
// west part and walks along +x (heading 6).
#include "content/playfields/Areas.h"
#include "content/playfields/Playfields.h"

namespace gen::playfields {

namespace {

constexpr int kTrackRow = 5;
constexpr float kTrackZ = (kTrackRow + 0.5f) * kSuperTileWorldSize;
constexpr float kStartX = 3000;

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
  return map.Build();
}

}  // namespace gen::playfields
