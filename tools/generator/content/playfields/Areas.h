// The two areas' ground, shared by their playfields: how the land rises and what covers it.
#pragma once

#include <cstdint>

#include "kits/Terrain.h"
#include "kits/Texture.h"

namespace gen::playfields {

// The town: level ground (a few units of unevenness) over the built-up rectangle and along every
// road, dry grassy hills rising around it, sand drifts between, down to 0 at the map's border.
struct TownLand {
  float townMinX, townMinZ, townMaxX, townMaxZ;  // the level, built-up part (world units)
  float hillHeight = 480;
  uint32_t seed = 1;

  // `fadeAtBorder` brings the ground down to 0 at the border, as the map needs; the ground cover is
  // chosen from the land as it would be without that.
  float Height(const TerrainBuilder& map, float x, float z, bool fadeAtBorder = true) const;
  Ground GroundAt(const TerrainBuilder& map, float x, float z) const;
};

// The swamp: low rolling ground with wet hollows, moss on the middle slopes and reeds on the rises,
// a raised rim near the border, and its tracks on gently built-up causeways.
struct SwampLand {
  float trackHeight = 22;  // height of the ground along the tracks
  uint32_t seed = 2;

  // `fadeAtBorder` brings the ground down to 0 at the border, as the map needs; the ground cover is
  // chosen from the land as it would be without that.
  float Height(const TerrainBuilder& map, float x, float z, bool fadeAtBorder = true) const;
  Ground GroundAt(const TerrainBuilder& map, float x, float z) const;
};

}  // namespace gen::playfields
