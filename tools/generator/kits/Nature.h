// The nature kit: rocks, gnarled limbs for trees and roots, blades of grass and reeds, hanging
// moss. Everything is closed and faces outward; every random choice comes from the seed given.
#pragma once

#include <vector>

#include "kits/Mesh.h"
#include "kits/Model.h"
#include "kits/Texture.h"

namespace gen {

// A faceted rock about `size` across, resting on y 0 (its base flattened, `sink` of it below 0 so
// that it beds into uneven ground), with flat normals and box texture coordinates.
Mesh Rock(Vec3 size, uint32_t seed, float sink = 0, int sides = 9, int stacks = 6);

// A limb that wanders from `start` along `direction` for `length`, tapering from `r0` to `r1`:
// `wander` (0..1) is how much each of its `segments` turns; `lift` bends it up (negative: down).
// The path's points come back in `path` when asked for, so that branches can grow from it.
Mesh Limb(Vec3 start, Vec3 direction, float length, float r0, float r1, int segments, float wander,
          float lift, Rng& rng, int sides = 6, std::vector<Vec3>* path = nullptr);

// `count` blades (thin three-sided spikes) fanning out of a clump `spread` across, `height` tall.
Mesh Blades(int count, float height, float spread, float width, float droop, Rng& rng);

// Strands hanging down from the points given, each a thin cone `length` long (varied by rng).
Mesh HangingStrands(const std::vector<Vec3>& from, float length, float radius, Rng& rng);

// A dome of `radius` seen from inside (its triangles face the centre), from `below` radians under
// the horizon up to the zenith, mapped for a SkyPanorama: u once around, v from the zenith (0) to
// the lowest ring (1), so the horizon falls at v = (pi/2) / (pi/2 + below).
Mesh SkyDome(float radius, float below, int sides, int stacks);

// The panorama of `look` as a dome's material: stretched once around, clamped at the zenith and below.
Material SkyMaterial(const SkyLook& look);

}  // namespace gen
