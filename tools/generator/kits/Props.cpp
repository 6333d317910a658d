/*
 * Lathes barrel staves and iron hoops around one sine-shaped radius profile, and builds a wagon
 * wheel from a lathed rim, rotated box spokes and a cylinder hub. BarrelRadiusAt is shared by both
 * barrel pieces, so the hoops follow the staves' bulge.
 */
#include "kits/Props.h"

#include <algorithm>
#include <cmath>

namespace gen {

// A sine bulge over the clamped height fraction: with end radius 10, belly radius 12 and height
// 40, y = 20 gives 12, and y = 0 or 40 gives 10.
float BarrelRadiusAt(const BarrelShape& s, float y) {
  return s.endRadius + (s.bellyRadius - s.endRadius) * std::sin(std::clamp(y / s.height, 0.0f, 1.0f) * kPi);
}

Mesh BarrelStaves(const BarrelShape& s, int sides) {
  std::vector<Vec2> profile = {{0, 0}};
  for (int i = 0; i <= 6; i++)
    profile.push_back({BarrelRadiusAt(s, s.height * float(i) / 6), s.height * float(i) / 6});
  profile.push_back({0, s.height});
  Mesh m = Lathe(profile, sides);
  return std::move(SwapUV(m));
}

Mesh BarrelHoops(const BarrelShape& s, std::initializer_list<float> heights, int sides) {
  Mesh m;
  const float band = s.height * 0.03f + 0.3f, thick = s.bellyRadius * 0.04f + 0.1f;
  for (float y : heights) {
    // Takes the larger barrel radius at the band's two edges, less thick, so the ring from r to r
    // + 2 thick straddles the staves.
    float r = std::max(BarrelRadiusAt(s, y - band), BarrelRadiusAt(s, y + band)) - thick;
    m.Append(Lathe(
        {{r, y - band}, {r + 2 * thick, y - band}, {r + 2 * thick, y + band}, {r, y + band}, {r, y - band}},
        sides));
  }
  return m;
}

Wheel SpokedWheel(float radius, float width, int spokes) {
  Wheel w;
  const float rimThick = radius * 0.1f;
  w.rim = Lathe({{radius - rimThick, -width / 2},
                 {radius, -width / 2},
                 {radius, width / 2},
                 {radius - rimThick, width / 2},
                 {radius - rimThick, -width / 2}},
                16);
  RotateZ(w.rim, kPi / 2);  // the axle along x
  for (int i = 0; i < spokes; i++) {
    Mesh spoke = Box({width * 0.5f, radius - rimThick * 0.5f, width * 0.5f});
    Translate(spoke, {0, (radius - rimThick * 0.5f) / 2, 0});
    w.spokes.Append(RotateX(spoke, 2 * kPi * float(i) / float(spokes)));
  }
  w.hub = RotatedZ(Moved(Cylinder(radius * 0.18f, width * 1.8f, 8), {0, -width * 0.9f, 0}), kPi / 2);
  BoxUV(w.spokes);
  return w;
}

}  // namespace gen
