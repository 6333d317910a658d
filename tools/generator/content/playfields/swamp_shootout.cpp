// ":terrain:swamp_shootout.ter" — the winding walk through the swamp, eight stops long.
//
// 12 x 16 super-tiles. A mud track winds from the south (column 3, row 1) north, east, north, west and
// north again to row 14, about 20 super-tiles of walking; the hero starts at its south end facing +z
// (heading 4), where the walking path begins.
#include "content/playfields/Areas.h"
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

}  // namespace

PlayfieldData BuildSwampShootout() {
  TerrainBuilder map(96, 128);
  map.AddRoad(RoadKind::MudTrack, TrackCells());
  map.AddRoad(RoadKind::MudTrack, {{7, 5}, {8, 5}, {9, 5}, {9, 4}, {9, 3}});

  const SwampLand land{22, 22};
  map.SetHeights([&](float x, float z) { return land.Height(map, x, z); });
  map.SetGround([&](float x, float z) { return land.GroundAt(map, x, z); });
  map.SetVariants(3, 0x5D02);

  map.PlacePlayerStart(TerrainBuilder::CellCentre(3), 1700, 4);
  return map.Build();
}

}  // namespace gen::playfields
