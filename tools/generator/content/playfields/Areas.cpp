/*
 * Works out the height and ground cover of the town and swamp areas from layered world-scale
 * noise, blended by distance from the town rectangle, the roads and the map border. Each GroundAt
 * calls its Height with the border fade off, so cover follows the land as it stands before it is
 * pulled down to 0 at the map's edge.
 */
#include "content/playfields/Areas.h"

#include <algorithm>
#include <cmath>

namespace gen::playfields {

namespace {

// World-scale noise: the lattice repeats every 64 cells, far beyond any map at these scales.
float WorldNoise(uint32_t seed, float x, float z, float cellSize, int octaves) {
  // A fresh Noise is built for every sample, so the result depends only on the seed, the position,
  // the cell size and the octave count.
  Noise noise(seed, 64);
  return noise.Fractal(x / cellSize, z / cellSize, octaves);
}

// Zero anywhere inside the rectangle; outside it, the straight distance to the nearest edge or
// corner, e.g. 30 past maxX and 40 past maxZ gives hypot(30, 40) = 50.
float DistanceOutside(float x, float z, float minX, float minZ, float maxX, float maxZ) {
  float dx = std::max({minX - x, 0.0f, x - maxX});
  float dz = std::max({minZ - z, 0.0f, z - maxZ});
  return std::hypot(dx, dz);
}

}  // namespace

float TownLand::Height(const TerrainBuilder& map, float x, float z, bool fadeAtBorder) const {
  const float outside = DistanceOutside(x, z, townMinX, townMinZ, townMaxX, townMaxZ);
  const float uneven = 6 * (WorldNoise(seed, x, z, 900, 2) - 0.5f);
  const float hills = hillHeight * (0.3f + 0.7f * WorldNoise(seed + 10, x, z, 2600, 3));
  // Inside the town `outside` is 0, so only the small unevenness is left; from 200 to 2600 units
  // out it blends over to the full hills.
  float h = uneven + (hills - uneven) * Smoothstep(200, 2600, outside);
  // Roads run level through everything.
  h *= Smoothstep(450, 950, map.DistanceToRoad(x, z));
  return fadeAtBorder ? h * BorderFade(x, z, map.WidthInUnits(), map.DepthInUnits(), 900) : h;
}

Ground TownLand::GroundAt(const TerrainBuilder& map, float x, float z) const {
  const float h = Height(map, x, z, false);
  // With the default hillHeight of 480, ground above 168 is always scrub; below it, sand drifts
  // come first, then scrub above 72 where the drift noise is low.
  if (h > hillHeight * 0.35f) return Ground::Scrub;
  const float drift = WorldNoise(seed + 20, x, z, 1700, 2);
  if (drift > 0.6f) return Ground::Sand;
  if (h > hillHeight * 0.15f && drift < 0.4f) return Ground::Scrub;
  return Ground::Dirt;
}

float SwampLand::Height(const TerrainBuilder& map, float x, float z, bool fadeAtBorder) const {
  // The 6-unit floor keeps the rolling ground above the hollows' level of 4.
  const float rolling = std::max(6.0f, 20 + 180 * (WorldNoise(seed, x, z, 2200, 3) - 0.35f));
  // Wet hollows sink towards the water line.
  const float hollow = Smoothstep(0.49f, 0.38f, WorldNoise(seed + 10, x, z, 1600, 2));
  float h = rolling + (4 - rolling) * hollow;

  const float fromBorder = std::min({x, z, map.WidthInUnits() - x, map.DepthInUnits() - z});
  // `fromBorder` is the distance to the nearest map edge: the noisy rim gets its full 170-unit
  // weight within 700 units of it and none beyond 2600.
  h += 170 * (1 - Smoothstep(700, 2600, fromBorder)) * WorldNoise(seed + 30, x, z, 800, 2);

  const float toTrack = map.DistanceToRoad(x, z);
  // Applied after the rim, so the causeways hold trackHeight within 350 units of a track even near
  // the border, blending back to the land by 900.
  h = trackHeight + (h - trackHeight) * Smoothstep(350, 900, toTrack);
  return fadeAtBorder ? h * BorderFade(x, z, map.WidthInUnits(), map.DepthInUnits(), 700) : h;
}

Ground SwampLand::GroundAt(const TerrainBuilder& map, float x, float z) const {
  const float h = Height(map, x, z, false);
  const float mix = WorldNoise(seed + 40, x, z, 1400, 2);
  // The cover bands follow the unfaded height: mud below 30, mostly moss up to 60, mostly swamp
  // grass above it.
  if (h < 30) return Ground::Mud;
  if (h < 60) return mix > 0.62f ? Ground::SwampGrass : Ground::Moss;
  return mix < 0.35f ? Ground::Moss : Ground::SwampGrass;
}

}  // namespace gen::playfields
