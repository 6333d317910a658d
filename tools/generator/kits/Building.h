// The frontier-town building kit: wall boxes, false fronts, gable roofs, porches, balconies and
// railings, and the doors, windows and signs fixed to a wall, with the pictures painted on them.
//
// A building stands on the origin (its base at y 0), faces -z and is built only of closed,
// outward-facing pieces, so that bullets, missiles and line-of-sight tests hit it from any side.
// Sizes are world units: a man is about 150 tall, a door 180, a storey about 230.
#pragma once

#include "kits/Mesh.h"
#include "kits/Model.h"
#include "kits/Texture.h"

namespace gen {

// The main box of a building, centred on the origin in x and z.
struct Footprint {
  float width = 300;  // along x
  float depth = 300;  // along z
};

// The walls of a footprint: front -z, back +z, left -x, right +x (the building's own left and right).
enum class Wall { kFront, kBack, kLeft, kRight };

// Moves a piece modelled in wall space (x to the right of someone looking at the wall, y up, z
// out of the wall, the wall's surface at z 0) onto a wall: `across` from the wall's middle,
// `up` from the ground, `out` beyond the surface.
Mesh OnWall(Mesh piece, const Footprint& f, Wall wall, float across, float up, float out = 0);

// A box w x h standing `thick` out of the wall plane (its back at z 0, centred on x 0, y 0), with
// its front mapped once (u, v 0..1) for a picture: doors, windows, signs, posters.
Mesh Panel(float w, float h, float thick);

// ---- Shapes. Each returns a closed mesh in building space.
// The walls: a box on the ground.
Mesh WallBox(const Footprint& f, float height);
// The triangle of wall between the eaves and the ridge (ridge front to back).
Mesh GableFill(const Footprint& f, float eaves, float rise);
// Two roof slopes over a gable, ridge along z, overhanging the sides and the back by `overhang`
// and the front by `frontOverhang` (negative: the same; 0 stops at a false front).
Mesh GableRoof(const Footprint& f, float eaves, float rise, float overhang, float thick = 5,
               float frontOverhang = -1);
// A roof sloping down from the front wall to the back (a lean-to behind a false front).
Mesh ShedRoof(const Footprint& f, float frontHeight, float backHeight, float overhang, float thick = 5);

// The tall board front that hides the roof of a frontier store.
enum class FrontTop { kFlat, kStepped, kPeaked, kRounded };
Mesh FalseFront(const Footprint& f, float height, FrontTop top, float thick = 6);

// A covered boardwalk across the front: deck, posts and a roof sloping away from the wall.
struct Porch {
  Mesh deck, posts, roof;
};
Porch FrontPorch(const Footprint& f, float depth, float height, int posts, float deckHeight = 12);

// A rail `length` long and `height` high along x, centred, standing on y 0: top rail, bottom
// rail and balusters every `spacing`.
Mesh Railing(float length, float height, float spacing);
// Two posts and a rail for tying horses, `length` long along x, standing on y 0.
Mesh HitchingRail(float length);

// ---- Pictures for panels (widths and heights are powers of two).
// A sash window, 2 x 3 panes, in a frame of `frame`; broken: shot-out dark panes with shards.
Image WindowPicture(Rgb frame, Rgb curtain, bool broken, uint32_t seed);
// A four-panel door; `glass` replaces the upper panels with a glazed one.
Image DoorPicture(Rgb paint, Rgb frame, bool glass, uint32_t seed);
// The dark inside of a building seen through an open door.
Image DoorwayPicture(uint32_t seed);
// A louvred swinging half-door.
Image BatwingPicture(Rgb paint, uint32_t seed);

}  // namespace gen
