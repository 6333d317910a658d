// ":models:swamp.km3d": the swamp's sky, trees, stumps, reeds, rocks, shacks and props, in index
// order, laid out like the town's file (the walker's guns and missile are kept as copies so that
// both files hold the same indices). Models drawn scaled are modelled at their drawn size divided
// by that scale, their texture scale divided likewise.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "System/ModelIndices.h"
#include "content/Content.h"
#include "content/WorldModels.h"
#include "formats/Km3dWriter.h"
#include "kits/Building.h"
#include "kits/Nature.h"
#include "kits/Props.h"

namespace gen {

namespace {

using namespace palette;

// Divides the texture's world size by the scale the model will be drawn at, so a texture meant to
// repeat every 100 world units repeats every 50 model units at scale 2, which is 100 again once
// drawn.
Material AtScale(Material m, float drawScale) {
  m.textureWorldSize /= drawScale;
  return m;
}

// Stone with moss growing over it in patches.
Image MossyStone(Rgb stone, uint32_t seed) {
  // The moss image and the patch noise take seeds apart from the rock's, so the moss does not line
  // up with the stone grain.
  Image rock = Stone(stone, seed), moss = Foliage(kMossGreen, seed + 1);
  Noise patches(seed ^ 0xC1u, 4);
  Image out(kTextureSize, kTextureSize);
  for (int y = 0; y < kTextureSize; y++)
    for (int x = 0; x < kTextureSize; x++) {
      // Samples at pixel centres over four noise units across the texture.
      float n = patches.Fractal((x + 0.5f) / kTextureSize * 4, (y + 0.5f) / kTextureSize * 4, 3);
      // Sharpens the noise into patch edges: n at or below 0.5 leaves bare rock, n at or above
      // 0.625 gives full moss, and n = 0.55 gives t = 0.4, a blend.
      float t = std::clamp((n - 0.5f) * 8, 0.0f, 1.0f);
      out.Set(x, y, Mix(rock.Get(x, y), moss.Get(x, y), t));
    }
  return out;
}

// Every texture is built once, when the Looks is made, and shared by pointer among all the models
// that use it. Each has its own fixed seed.
struct Looks {
  std::shared_ptr<const Image> bark = Share(Bark(kCypressBark, 501));
  std::shared_ptr<const Image> deadBark = Share(Bark(kDeadWood, 502));
  std::shared_ptr<const Image> mossyRock = Share(MossyStone({0.46f, 0.46f, 0.42f}, 503));
  std::shared_ptr<const Image> mossyDark = Share(MossyStone({0.36f, 0.35f, 0.33f}, 504));
  std::shared_ptr<const Image> moss = Share(Foliage(kMossGreen, 505));
  std::shared_ptr<const Image> leaves = Share(Foliage(kSwampLeaf, 506));
  std::shared_ptr<const Image> hangingMoss = Share(Foliage(kSpanishMoss, 507));
  std::shared_ptr<const Image> oldWood = Share(WoodPlanks({0.40f, 0.34f, 0.27f}, 4, 508));
  std::shared_ptr<const Image> greyWood = Share(WoodPlanks({0.46f, 0.43f, 0.38f}, 4, 509));
  std::shared_ptr<const Image> darkWood = Share(WoodPlanks(kDarkWood, 4, 510));
  std::shared_ptr<const Image> pine = Share(WoodPlanks(kPineWood, 4, 511));
  std::shared_ptr<const Image> tin = Share(Tin({0.42f, 0.40f, 0.38f}, 512));
  std::shared_ptr<const Image> iron = Share(Metal(kIron, 513));
  std::shared_ptr<const Image> cutWood = Share(Stone({0.60f, 0.50f, 0.36f}, 514));
};

Model SwampSky() {
  SkyLook look;
  look.zenith = {0.40f, 0.46f, 0.44f};
  look.horizon = {0.70f, 0.74f, 0.62f};
  look.land = {0.24f, 0.28f, 0.20f};
  look.hills = {0.26f, 0.32f, 0.24f};  // the far tree line
  look.clouds = {0.78f, 0.80f, 0.74f};
  look.hillHeight = 0.09f;
  look.flatTops = false;
  look.cloudCover = 0.75f;
  look.seed = 520;
  Material sky = SkyMaterial(look);
  Model m("swamp sky");
  m.Add(SkyDome(10, 0.44f, 24, 10), sky);
  return m;
}

// Roots spreading from a trunk's foot: `count` limbs going out and down into the mud.
Mesh Roots(int count, float radius, float reach, float thick, Rng& rng) {
  Mesh m;
  for (int i = 0; i < count; i++) {
    // Spaces roots evenly, then pushes each forward by up to 0.6 of its slot. With count 5 a slot
    // is 72°, so a root can move up to 43.2° but never reaches the next root's start.
    float a = (float(i) + rng.Range(0, 0.6f)) * 2 * kPi / float(count);
    Vec3 out = {std::sin(a), 0, std::cos(a)};
    // Each root starts half a radius inside the trunk at 2.5 thick up, bends out at 0.45 of its
    // reach, and ends thick below ground at radius + reach. Its radius tapers from thick to 0.3
    // thick.
    m.Append(Tube({out * (radius * 0.5f) + Vec3{0, thick * 2.5f, 0},
                   out * (radius + reach * 0.45f) + Vec3{0, thick * 0.6f, 0},
                   out * (radius + reach) + Vec3{0, -thick, 0}},
                  {thick, thick * 0.7f, thick * 0.3f}, 5));
  }
  return m;
}

// A trunk flared at its foot: a lathe with a wobbling outline.
Mesh FlaredTrunk(float radius, float height, float flare, uint32_t seed) {
  Noise wobble(seed, 6, 1);
  // The outline starts 4 below ground at the flared radius and narrows toward `radius` by 0.3 of
  // the height. It ends at 0.8 radius on top, closed on the axis at both ends. With radius 18 and
  // flare 1.7, the foot is 30.6 and 0.12 of the way up it is 18 × 1.245 ≈ 22.4.
  Mesh m = Lathe({{0, -4},
                  {radius * flare, -4},
                  {radius * (1 + (flare - 1) * 0.35f), height * 0.12f},
                  {radius, height * 0.3f},
                  {radius * 0.8f, height},
                  {0, height}},
                 10);
  return std::move(Deform(m, [&](Vec3 p) {
    // Maps each point's angle around the axis to 0–1 and widens or narrows x and z by k = 0.8 +
    // 0.4 × noise, so a noise of 0.5 leaves the point in place.
    float a = std::atan2(p.x, p.z) / (2 * kPi) + 0.5f, k = 0.8f + 0.4f * wobble.Fractal(a * 6, 0.5f, 2);
    return Vec3{p.x * k, p.y, p.z * k};
  }));
}

// A dead stump about 70 tall with a jagged broken top and roots (item 30 at scale 1, scenery at 0.6).
Model DeadStump(const Looks& l) {
  Rng rng(530);
  Noise jag(531, 8, 1);
  Mesh trunk = FlaredTrunk(18, 64, 1.7f, 532);
  // Only points at y 60 or above move, so the foot and roots keep their shape. A top point at 64
  // moves by 26 × (noise − 0.45): noise 0.45 leaves it at 64, and noise 0.95 lifts it 13.
  Deform(trunk, [&](Vec3 p) {  // break the top off unevenly
    if (p.y < 60) return p;
    float a = std::atan2(p.x, p.z) / (2 * kPi) + 0.5f;
    return Vec3{p.x, p.y + 26 * (jag.Fractal(a * 8, 0.5f, 2) - 0.45f), p.z};
  });
  // UVs are wrapped before the roots are appended, so the roots keep their own box mapping.
  CylindricalUV(trunk, 18);
  trunk.Append(BoxMapped(Roots(5, 18, 26, 5, rng)));
  Model m("dead stump");
  m.Add(std::move(trunk), Textured(l.deadBark));
  return m;
}

// `lumps` counts the main rock too, so 1 gives a single rock. Each extra lump is 0.4–0.6 of the
// main size and sits at 0.45 of its width from the centre. It takes its own Rng seeded seed + 7i,
// so changing `lumps` does not change the lumps already there.
Model MossyRock(const Looks& l, const char* name, Vec3 size, uint32_t seed, int lumps) {
  Mesh rock = Rock(size, seed, 1.2f);
  for (int i = 1; i < lumps; i++) {
    Rng rng(seed + 7 * uint32_t(i));
    Vec3 s = size * rng.Range(0.4f, 0.6f);
    float a = rng.Range(0, 2 * kPi);
    rock.Append(Moved(Rock(s, seed + uint32_t(i), 1),
                      {std::sin(a) * size.x * 0.45f, 0, std::cos(a) * size.z * 0.45f}));
  }
  Model m(name);
  // The seed's parity picks the texture: odd seeds such as 621 get mossyRock, even seeds such as
  // 622 get mossyDark.
  m.Add(std::move(rock), AtScale(Textured(seed % 2 ? l.mossyRock : l.mossyDark), 2.5f));
  return m;
}

// Cattails and reeds about 150 tall (scenery, drawn at 0.6).
Model Reeds() {
  Rng rng(540);
  Mesh blades = Blades(24, 150, 40, 3, 0.25f, rng);
  Mesh stems, heads;
  for (int i = 0; i < 6; i++) {
    // Each cattail stands 2–16 from the centre, 120–165 tall, and leans up to 8 in x and half that
    // in z.
    float a = rng.Range(0, 2 * kPi), r = rng.Range(2, 16), h = rng.Range(120, 165), lean = rng.Range(-8, 8);
    Vec3 foot = {r * std::sin(a), 0, r * std::cos(a)}, top = foot + Vec3{lean, h, lean * 0.5f};
    // The stem runs past its top by 16 to a point; the brown head covers the 24 below the top.
    stems.Append(Tube({foot, top, top + Vec3{lean * 0.1f, 16, 0}}, {1.2f, 1, 0}, 4));
    heads.Append(Tube({top - Vec3{lean * 0.1f, 24, 0}, top}, {3.5f, 3.5f}, 6));
  }
  Model m("reeds");
  m.Add(std::move(blades), Colour({0.36f, 0.46f, 0.20f}))
      .Add(BoxMapped(stems), Colour({0.40f, 0.44f, 0.22f}));
  m.Add(BoxMapped(heads), Colour({0.36f, 0.22f, 0.12f}));
  return m;
}

// Breakable and slope props (scale 2 and 2.5).
Model RottenLog(const Looks& l) {
  Rng rng(550);
  // The log runs along x from −22 to 22 and narrows toward +x. The ends are placed at those two
  // points with radii just under the tube's there.
  Mesh log = Tube({{-22, 5, 0}, {-8, 6, 1}, {6, 5.5f, -1}, {22, 4.5f, 0}}, {6, 6.2f, 5.8f, 5.2f}, 9);
  log.Append(Tube({{2, 9, 0}, {6, 15, -3}, {8, 18, -4}}, {2, 1.4f, 0.5f}, 5));  // a broken branch
  Mesh moss;
  for (float x : {-14.0f, 0.0f, 12.0f})
    moss.Append(Moved(Scaled(Sphere(1, 7, 4), {7, 2.2f, 5}), {x, 10.5f, rng.Range(-1, 1)}));
  Mesh ends;  // the pale rotten heartwood at both ends
  ends.Append(Moved(RotatedZ(Cylinder(4.6f, 1, 8), kPi / 2), {-22, 5, 0}));
  ends.Append(Moved(RotatedZ(Cylinder(4, 1, 8), -kPi / 2), {22, 4.5f, 0}));
  Model m("rotten log");
  m.Add(std::move(log), AtScale(Textured(l.bark), 2)).Add(BoxMapped(moss), AtScale(Textured(l.moss), 2));
  m.Add(BoxMapped(ends), AtScale(Textured(l.cutWood), 2));
  return m;
}

Model Toadstools() {
  Rng rng(560);
  Mesh stems, caps, spots;
  // Size factor per toadstool; every length below is multiplied by it.
  const float sizes[5] = {1.0f, 0.75f, 0.6f, 0.85f, 0.5f};
  for (int i = 0; i < 5; i++) {
    // The first toadstool stands at the centre. The ternary skips the Range call for it, so only
    // the other four draw from rng.
    float a = float(i) * 2.2f, r = i == 0 ? 0 : rng.Range(5, 9), k = sizes[i];
    Vec3 at = {r * std::sin(a), 0, r * std::cos(a)};
    stems.Append(Moved(Lathe({{0, 0}, {2.2f * k, 0}, {1.6f * k, 10 * k}, {0, 10 * k}}, 7), at));
    caps.Append(Moved(
        Lathe({{0, 9 * k}, {6 * k, 9 * k}, {6.2f * k, 10.5f * k}, {4.5f * k, 13 * k}, {0, 14 * k}}, 9, true),
        at));
    for (int s = 0; s < 4; s++) {
      float b = float(s) * kPi / 2 + a;
      // Four spots sit 90° apart, turned by the toadstool's own angle, at radius 3.6k and height
      // 12.3k on the cap's upper slope.
      spots.Append(Moved(Sphere(0.8f * k, 4, 3),
                         at + Vec3{3.6f * k * std::sin(b), 12.3f * k, 3.6f * k * std::cos(b)}));
    }
  }
  Model m("toadstools");
  m.Add(std::move(stems), Colour(kIvory)).Add(std::move(caps), Colour({0.62f, 0.30f, 0.14f}));
  m.Add(std::move(spots), Colour(kBoneWhite));
  return m;
}

// A giant dead tree, bare and bleached, about 75 tall (drawn at scale 18: some 1350 in the world).
Model DeadTree(const Looks& l) {
  Rng rng(570);
  Mesh wood = FlaredTrunk(5, 46, 2.0f, 571);
  CylindricalUV(wood, 5);
  wood.Append(BoxMapped(Roots(6, 5, 10, 1.6f, rng)));
  // y is where a bough leaves the trunk, angle its heading in radians, length and radius its size,
  // and lift a quantity passed on to Limb scaled by 0.2.
  struct Bough {
    float y, angle, length, radius, lift;
  };
  for (Bough b :
       {Bough{26, 0.3f, 26, 2.2f, 0.25f}, Bough{32, 2.4f, 24, 2.0f, 0.3f}, Bough{38, 4.3f, 20, 1.7f, 0.35f},
        Bough{44, 1.3f, 22, 1.6f, 0.5f}, Bough{45, 3.4f, 16, 1.3f, 0.45f}}) {
    std::vector<Vec3> path;
    Vec3 dir = {std::sin(b.angle), 0.5f, std::cos(b.angle)};
    // Limb fills `path` with points along the bough. The twigs below read path[2] and path[4], so
    // each path must hold at least five points.
    wood.Append(Limb({0, b.y, 0}, dir, b.length, b.radius, 0.3f, 6, 0.35f, b.lift * 0.2f, rng, 6, &path));
    for (size_t k : {size_t(2), size_t(4)}) {  // twigs off each bough
      // Crossing the bough's heading with up gives a level sideways direction. The twig at point 2
      // goes to one side and the one at point 4 to the other, both tilted up by 0.8 before
      // normalising.
      Vec3 side = Cross(dir, {0, 1, 0});
      Vec3 out = Normalize(side * (k == 2 ? 1.0f : -1.0f) + Vec3{0, 0.8f, 0});
      wood.Append(Limb(path[k], out, b.length * 0.4f, b.radius * 0.45f, 0.15f, 3, 0.4f, 0.1f, rng, 4));
    }
  }
  wood.Append(Limb({0, 45, 0}, {0.1f, 1, 0}, 14, 1.6f, 0.2f, 4, 0.3f, 0.1f, rng, 5));  // the broken crown
  Model m("giant dead tree");
  m.Add(std::move(wood), AtScale(Textured(l.deadBark), 6));
  return m;
}

// Shootable area prop (scale 2): a crooked pole with a lantern hanging from its arm.
Model LanternPole(const Looks& l) {
  // The pole sinks 2 below its origin and wanders in x and z on its way up to 72.
  Mesh pole = Tube({{0, -2, 0}, {1, 30, 0}, {-1.5f, 55, 1}, {0, 72, 0}}, {2.4f, 2.1f, 1.9f, 1.6f}, 6);
  // The arm leaves the pole at 66 and ends at x = 18, where the lamp hangs.
  pole.Append(Tube({{0, 66, 0}, {10, 69, 0}, {18, 68, 0}}, {1.3f, 1.1f, 0.9f}, 5));
  Mesh lamp = Cylinder(3, 1, 8);
  lamp.Append(Moved(Cone(3.6f, 3, 8), {0, 8, 0}));
  lamp.Append(Moved(Box({0.6f, 6, 0.6f}), {0, 12, 0}));
  // Four upright bars stand round the lamp body at 90° apart, turned 0.8 rad from the axes.
  for (int i = 0; i < 4; i++)
    lamp.Append(Moved(Box({0.6f, 7, 0.6f}),
                      {2.6f * std::sin(i * kPi / 2 + 0.8f), 4.5f, 2.6f * std::cos(i * kPi / 2 + 0.8f)}));
  Mesh glow = Moved(Cylinder(2.3f, 7, 8), {0, 1, 0});
  // The lamp and glow are built about the origin, then both move together to hang under the arm's
  // end at x = 18.
  for (Mesh* p : {&lamp, &glow}) Translate(*p, {18, 52, 0});
  Model m("lantern pole");
  m.Add(BoxMapped(pole), AtScale(Textured(l.greyWood), 2)).Add(std::move(lamp), AtScale(Textured(l.iron), 2));
  m.Add(std::move(glow), Colour(kLampGlow));
  return m;
}

// The ghost spawner: a small stone crypt with a dark doorway and a cross on its roof (scale 1).
Model Crypt(const Looks& l) {
  Footprint f{110, 130};
  // The walls rise 110 and the gable adds 40, so the ridge is at 150. Boxes here are centred, as
  // the 14-tall plinth moved up 7 shows, so the cross post spans 145 to 185 with its bar at 170.
  Mesh stone = WallBox(f, 110);
  stone.Append(GableFill(f, 110, 40));
  stone.Append(Moved(Box({130, 14, 150}), {0, 7, 0}));  // the plinth
  stone.Append(Moved(Box({80, 10, 30}), {0, 5, -80}));  // the step
  Mesh roof = GableRoof(f, 110, 40, 8, 8);
  Mesh cross = Moved(Box({8, 40, 8}), {0, 165, -60});
  cross.Append(Moved(Box({26, 8, 8}), {0, 170, -60}));
  Model m("crypt");
  m.Add(BoxMapped(stone), Textured(l.mossyRock)).Add(std::move(roof), Textured(l.mossyDark));
  // The 84-tall doorway is centred at 56, so its foot is at 14, level with the top of the plinth.
  m.Add(OnWall(Panel(50, 84, 2), f, Wall::kFront, 0, 56), Once(Share(DoorwayPicture(580))));
  m.Add(BoxMapped(cross), Textured(l.mossyDark));
  return m;
}

// A shack on stilts over the water, about 220 wide and 240 tall; it stands on its origin with
// its stilts sunk a little below (item 29, scale 1 on the terrain).
Model StiltShack(const Looks& l) {
  Footprint f{180, 130};
  // Height of the deck's underside above the origin; the deck, walls, roof and openings below are
  // all set from it.
  const float floor = 70;
  Mesh stilts;
  for (float x : {-84.0f, -10.0f, 84.0f})
    for (float z : {-96.0f, 60.0f}) stilts.Append(Moved(Box({9, floor + 22, 9}), {x, floor / 2 - 11, z}));
  // The 8-thick deck is centred at floor + 4, spanning 70 to 78. The walls and roof start at floor
  // + 8 on top of it, and the deck reaches further toward −z than the walls.
  Mesh deck = Moved(Box({196, 8, 176}), {0, floor + 4, -20});
  Mesh walls = Moved(WallBox(f, 110), {0, floor + 8, 0});
  Mesh roof = Moved(ShedRoof(f, 130, 105, 16), {0, floor + 8, 0});
  Mesh ladder;
  for (float x : {-12.0f, 12.0f})
    ladder.Append(Moved(RotatedX(Box({4, 92, 4}), 0.3f), {x + 40, floor / 2 - 4, -122}));
  for (int i = 0; i < 6; i++)
    ladder.Append(Moved(Box({28, 3, 3}), {40, 8 + float(i) * 12.5f, -112 - float(i) * 3.8f}));
  Mesh rail = Moved(Railing(190, 36, 20), {0, floor + 8, -106});
  Model m("shack on stilts");
  m.Add(BoxMapped(stilts), Textured(l.darkWood)).Add(BoxMapped(deck), Textured(l.oldWood));
  m.Add(std::move(walls), Textured(l.greyWood)).Add(std::move(roof), Textured(l.tin));
  m.Add(BoxMapped(ladder), Textured(l.oldWood));
  m.Merge(rail, Textured(l.oldWood));
  // The 100-tall door is centred at floor + 58 = 128, so its foot is at 78, on the deck.
  m.Add(OnWall(Panel(60, 100, 2), f, Wall::kFront, -40, floor + 58), Once(Share(DoorwayPicture(590))));
  m.Add(OnWall(Panel(44, 40, 2), f, Wall::kFront, 45, floor + 75),
        Once(Share(WindowPicture(kDarkWood, kSpanishMoss, true, 591))));
  return m;
}

// A bald cypress about 330 tall: flared foot, knees in the mud, crooked boughs carrying clumps of
// leaves and beards of hanging moss (item 33, scale 1 on the terrain).
Model Cypress(const Looks& l) {
  Rng rng(600);
  Mesh wood = FlaredTrunk(16, 210, 2.2f, 601);
  // Bends the trunk sideways by 0.0004 y²: 4 at height 100 and about 17.6 at the top, 210. Bough
  // roots below use the same formula so they start on the bent axis.
  Deform(wood, [](Vec3 p) { return Vec3{p.x + 0.0004f * p.y * p.y, p.y, p.z}; });
  CylindricalUV(wood, 16);
  Mesh boughs, leaves, strands;  // the boughs apart from the trunk: each mesh under 1000 points
  std::vector<Vec3> hangFrom;
  for (int i = 0; i < 5; i++) {
    float a = float(i) * 2 * kPi / 5 + rng.Range(0, 0.6f), y = rng.Range(150, 205);
    std::vector<Vec3> path;
    boughs.Append(Limb({0.0004f * y * y, y, 0}, {std::sin(a), 0.35f, std::cos(a)}, rng.Range(70, 100), 6,
                       1.5f, 5, 0.3f, -0.02f, rng, 5, &path));
    // From the third point of each bough outward, every path point gets a leaf clump lifted 8 and
    // two hang points up to 18 to the side and 2 below. The strands are then built from all hang
    // points in one call.
    for (size_t k = 2; k < path.size(); k++) {
      Mesh clump = Scaled(Sphere(1, 7, 4), {rng.Range(26, 36), rng.Range(10, 15), rng.Range(26, 36)});
      leaves.Append(Translate(clump, path[k] + Vec3{0, 8, 0}));
      for (int s = 0; s < 2; s++)
        hangFrom.push_back(path[k] + Vec3{rng.Signed() * 18, -2, rng.Signed() * 18});
    }
  }
  // The crown clump sits at x = 18, near where the bend carries the trunk's top.
  leaves.Append(Moved(Scaled(Sphere(1, 8, 5), {40, 26, 40}), {18, 228, 0}));  // the crown
  strands = HangingStrands(hangFrom, 70, 5, rng);
  Mesh knees;
  for (int i = 0; i < 5; i++) {
    float a = rng.Range(0, 2 * kPi), r = rng.Range(45, 70);
    // Five knees stand 45–70 from the trunk, sunk 2 into the ground. They are appended to the
    // trunk mesh after its cylindrical UVs, with box mapping of their own.
    knees.Append(Moved(Cone(rng.Range(4, 6), rng.Range(14, 24), 5), {r * std::sin(a), -2, r * std::cos(a)}));
  }
  wood.Append(BoxMapped(knees));
  Model m("moss-hung cypress");
  m.Add(std::move(wood), Textured(l.bark)).Add(std::move(boughs), Textured(l.bark));
  m.Add(BoxMapped(leaves), Textured(l.leaves));
  m.Add(std::move(strands), Textured(l.hangingMoss));
  return m;
}

// A fallen tree with its root plate torn up, about 44 long (item 26, scale 12, tilted).
Model FallenTree(const Looks& l) {
  Rng rng(610);
  Mesh wood =
      Tube({{-18, 3.6f, 0}, {-6, 3.4f, 0.5f}, {8, 3.2f, -0.5f}, {24, 2.8f, 0}}, {3.4f, 3.2f, 2.9f, 2.4f}, 9);
  wood.Append(Tube({{6, 5, 0}, {9, 9, -3}, {12, 12, -4}}, {1.0f, 0.7f, 0.2f}, 5));
  wood.Append(Tube({{16, 4, 1}, {20, 6, 6}, {23, 6.5f, 9}}, {0.9f, 0.6f, 0.2f}, 5));
  // The root plate is a disc thin in x (2.5) and 8 across in y and z. Centred 8 up at the trunk's
  // butt, it stands from the ground to 16.
  Mesh plate = Scaled(Sphere(1, 10, 5), {2.5f, 8, 8});
  Translate(plate, {-20, 8, 0});
  Mesh roots;
  for (int i = 0; i < 7; i++) {
    float a = float(i) * 2 * kPi / 7;
    // Roots radiate in the plate's own plane (y–z), seven at equal angles. Each runs from 5.5 to
    // 8.8 out while stepping 3 back in x.
    Vec3 out = {0, std::cos(a), std::sin(a)};
    roots.Append(Tube({Vec3{-20, 8, 0} + out * 5.5f, Vec3{-23, 8, 0} + out * 8.8f}, {1, 0.2f}, 4));
  }
  plate.Append(roots);
  Model m("fallen tree");
  m.Add(std::move(wood), AtScale(Textured(l.bark), 12))
      .Add(BoxMapped(plate), AtScale(Textured(l.cutWood), 12));
  return m;
}

// Three old pilings lashed together, moss on their heads.
Model Pilings(const Looks& l) {
  Mesh posts, rope, moss;
  const float heights[3] = {62, 54, 46};
  for (int i = 0; i < 3; i++) {
    float a = float(i) * 2 * kPi / 3;
    // The three posts stand 120° apart on a circle of radius 6, sunk 2.
    Vec3 at = {6 * std::sin(a), -2, 6 * std::cos(a)};
    // Tilts run −0.05, 0 and 0.05 rad across the three posts, splaying them.
    posts.Append(Moved(RotatedZ(Cylinder(5, heights[i], 8), 0.05f * float(i - 1)), at));
    moss.Append(Moved(Scaled(Sphere(1, 6, 4), {5.5f, 2, 5.5f}), at + Vec3{0, heights[i], 0}));
  }
  // The rope rings lie at 22 and 40, both below the shortest post's top, 46 − 2 = 44.
  for (float y : {22.0f, 40.0f}) rope.Append(Moved(Torus(11, 1, 12, 4), {0, y, 0}));
  Model m("pilings");
  m.Add(BoxMapped(posts), AtScale(Textured(l.greyWood), 2)).Add(std::move(rope), Colour(kRope));
  m.Add(BoxMapped(moss), AtScale(Textured(l.moss), 2));
  return m;
}

// A flat-bottomed skiff 210 long, bow to -z, with thwarts and a pole (scale 1).
Model Skiff(const Looks& l) {
  std::vector<Vec2> bottom = {{-24, 82}, {-24, -72}, {0, -92}, {24, -72}, {24, 82}};
  std::vector<Vec2> rim = {{-34, 98}, {-34, -86}, {0, -118}, {34, -86}, {34, 98}};
  // The hull is lofted from the narrow flat bottom at height 0 up to the wider rim at 30. The
  // sides flare from ±24 to ±34, and the bow runs from −92 at the bottom to −118 at the rim.
  Mesh hull = Loft(bottom, 0, rim, 30);
  Mesh thwarts;
  // The 4-thick thwarts are centred at 32, spanning 30 to 34, so they rest on the rim.
  for (float z : {-40.0f, 40.0f}) thwarts.Append(Moved(Box({64, 4, 16}), {0, 32, z}));
  // The 240-long pole is turned almost to horizontal, lying along z inside the hull.
  thwarts.Append(Moved(RotatedX(Cylinder(2, 240, 6), kPi / 2 - 0.02f), {12, 35, -110}));  // the pole
  Model m("skiff");
  m.Add(BoxMapped(hull), Textured(l.oldWood)).Add(BoxMapped(thwarts), Textured(l.pine));
  return m;
}

// A squat carved stone head 130 tall, half swallowed by moss (scale 1, on the ground).
Model StoneIdol(const Looks& l) {
  // A block lofted from 84 by 72 at the ground to 68 by 60 at 120, narrowing upward.
  Mesh head = Loft({{-42, -36}, {42, -36}, {42, 36}, {-42, 36}}, 0,
                   {{-34, -30}, {34, -30}, {34, 30}, {-34, 30}}, 120);
  head.Append(Moved(Box({80, 14, 12}), {0, 86, -32}));  // the brow
  head.Append(Moved(Loft({{-9, -6}, {9, -6}, {0, 6}}, 0, {{-4, -4}, {4, -4}, {0, 4}}, 30),
                    {0, 46, -36}));                    // the nose
  // The crown, centred at 127 and 14 tall, caps the head from 120 to 134. The moss lump sits on it
  // at 134.
  head.Append(Moved(Box({96, 14, 84}), {0, 127, 0}));  // a flat crown
  Mesh dark;
  // The eye and mouth boxes stand just proud of the face at z = −36, so they show over the stone.
  for (float x : {-18.0f, 18.0f}) dark.Append(Moved(Box({20, 12, 6}), {x, 72, -33}));
  dark.Append(Moved(Box({40, 8, 6}), {0, 32, -35}));
  Mesh moss = Moved(Scaled(Sphere(1, 9, 4), {52, 10, 46}), {0, 134, 0});
  Model m("stone idol");
  m.Add(BoxMapped(head), Textured(l.mossyDark)).Add(std::move(dark), Colour(kSoot));
  m.Add(BoxMapped(moss), Textured(l.moss));
  return m;
}

// Three crates stacked against each other (scale 1, on the ground).
Model CrateStack(const Looks& l) {
  Mesh boards, battens;
  auto crate = [&](float size, Vec3 at, float turn) {
    // The board block is 3 smaller than the crate, so the frame posts and bands stand out from it.
    Mesh b = Moved(Box({size - 3, size - 3, size - 3}), {0, size / 2, 0});
    Mesh frame;
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f})
        frame.Append(Moved(Box({5, size, 5}), {sx * (size / 2 - 2.5f), size / 2, sz * (size / 2 - 2.5f)}));
    // The top and bottom bands are 0.2 wider than the crate so they cover the post edges.
    for (float y : {2.5f, size - 2.5f}) frame.Append(Moved(Box({size + 0.2f, 5, size + 0.2f}), {0, y, 0}));
    // Boards and frame are turned by the same angle and moved to the same spot, so they stay
    // together.
    boards.Append(Translate(RotateY(b, turn), at)), battens.Append(Translate(RotateY(frame, turn), at));
  };
  crate(50, {-27, 0, 0}, 0.05f);
  crate(46, {25, 0, 4}, -0.2f);
  // The third crate rests at y 50, on top of the 50-tall first crate.
  crate(40, {-4, 50, 2}, 0.4f);
  Model m("crate stack");
  m.Add(BoxMapped(boards), Textured(l.pine)).Add(BoxMapped(battens), Textured(l.darkWood));
  return m;
}

}  // namespace

std::vector<Model> BuildSwampModels() {
  // One Looks for the whole build, so each texture is generated once however many models use it.
  Looks l;
  // Sized from the shared index header; each model is assigned to its named index, so the order of
  // the lines below does not matter.
  std::vector<Model> models(SWAMP_NUM_MODELS);
  models[SWAMP_ObjType_SkyDome] = SwampSky();
  models[SWAMP_ObjType_DeadStump] = DeadStump(l);
  models[SWAMP_ObjType_MossyRock] = MossyRock(l, "mossy boulder", {32, 24, 28}, 621, 1);
  models[SWAMP_ObjType_MossyRock1] = MossyRock(l, "mossy slab", {42, 12, 30}, 622, 1);
  models[SWAMP_ObjType_MossyRock2] = MossyRock(l, "mossy rocks", {26, 20, 24}, 623, 3);
  models[SWAMP_ObjType_MossyRock3] = MossyRock(l, "mossy tor", {22, 36, 22}, 624, 2);
  models[SWAMP_ObjType_Reeds] = Reeds();
  models[SWAMP_ObjType_RottenLog] = RottenLog(l);
  models[SWAMP_ObjType_Toadstools] = Toadstools();
  models[SWAMP_ObjType_DeadTree] = DeadTree(l);
  models[SWAMP_ObjType_LanternPole] = LanternPole(l);
  models[SWAMP_ObjType_Crypt] = Crypt(l);
  models[SWAMP_ObjType_StiltShack] = StiltShack(l);
  models[SWAMP_ObjType_Cypress] = Cypress(l);
  models[SWAMP_ObjType_FallenTree] = FallenTree(l);
  models[SWAMP_ObjType_Pilings] = Pilings(l);
  models[SWAMP_ObjType_Skiff] = Skiff(l);
  models[SWAMP_ObjType_StoneIdol] = StoneIdol(l);
  models[SWAMP_ObjType_CrateStack] = CrateStack(l);
  models[SWAMP_ObjType_WalkerGun1] = WalkerGun("walker gun, left", true);
  models[SWAMP_ObjType_WalkerGun2] = WalkerGun("walker gun, right", false);
  models[SWAMP_ObjType_WalkerMissile] = WalkerMissile();
  // Any model with no parts throws, so the build stops before anything is written.
  for (const Model& m : models)
    if (m.parts.empty()) throw std::logic_error("swamp model missing");
  return models;
}

void WriteSwampModels(DataFolder& data) {
  // The models are built and checked in full before the file is written, so a failed check leaves
  // no file written by this call.
  data.Write("models/swamp.km3d", WriteModelFile(BuildSwampModels()));
}

}  // namespace gen
