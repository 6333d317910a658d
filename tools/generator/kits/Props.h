// The props kit: barrels and spoked wheels, the turned and joined pieces of a frontier town.
#pragma once

#include <initializer_list>

#include "kits/Mesh.h"

namespace gen {

// A barrel standing on the origin: staves lathed with a bulge (texture planks running up and
// down), and iron hoops hugging it at the given heights.
struct BarrelShape {
  float height, endRadius, bellyRadius;
};
Mesh BarrelStaves(const BarrelShape& s, int sides = 12);
float BarrelRadiusAt(const BarrelShape& s, float y);
Mesh BarrelHoops(const BarrelShape& s, std::initializer_list<float> heights, int sides = 12);

// A wagon wheel in the y-z plane (its axle along x) centred on the origin: a rim of `radius`,
// `spokes` spokes and a hub. `width` is the rim's width along x.
struct Wheel {
  Mesh rim, spokes, hub;
};
Wheel SpokedWheel(float radius, float width, int spokes);

}  // namespace gen
