// ":models:global.km3d": hats, guns, the bullet, crates and their debris, pickups and props that
// every stage shares. One builder per model, in index order; sizes are in model units at the
// scale the game draws them with (noted where it is not 1).
#include "content/GlobalModels.h"

#include <stdexcept>

#include "System/ModelIndices.h"
#include "content/Content.h"

namespace gen {

namespace {

using namespace palette;

// The textures and materials the models share, made once per run.
struct Looks {
  std::shared_ptr<const Image> pine = Share(WoodPlanks(kPineWood, 4, 101));
  std::shared_ptr<const Image> oldWood = Share(WoodPlanks(kOldWood, 4, 102));
  std::shared_ptr<const Image> darkWood = Share(WoodPlanks(kDarkWood, 4, 103));
  std::shared_ptr<const Image> staves = Share(WoodPlanks(kOldWood, 6, 104));
  std::shared_ptr<const Image> redPaint = Share(WeatheredPaint(kBarnRed, kOldWood, 6, 105));
  std::shared_ptr<const Image> greenPaint = Share(WeatheredPaint(kArmyGreen, kPineWood, 4, 106));
  std::shared_ptr<const Image> iron = Share(Metal(kIron, 107));
  std::shared_ptr<const Image> blued = Share(Metal(kBlued, 108));
  std::shared_ptr<const Image> steel = Share(Metal(kSteel, 109));
  std::shared_ptr<const Image> brass = Share(Metal(kBrass, 110));
  std::shared_ptr<const Image> safe = Share(Metal(kSafeGreen, 111));
  std::shared_ptr<const Image> brownFelt = Share(Cloth(kFeltBrown, 112));
  std::shared_ptr<const Image> blackFelt = Share(Cloth(kFeltBlack, 113));
  std::shared_ptr<const Image> greyFelt = Share(Cloth(kFeltGrey, 114));
  std::shared_ptr<const Image> straw = Share(Cloth(kStraw, 115));
  std::shared_ptr<const Image> clay = Share(Stone(kTerracotta, 116));
  std::shared_ptr<const Image> flint = Share(Stone({0.36f, 0.32f, 0.42f}, 117));
  std::shared_ptr<const Image> label = Share(Paper(kIvory, 118));
};

// ---- Shared shapes --------------------------------------------------------------------------

// A closed ring hugging a lathe surface: from y0 to y1 at radius r, `thick` proud of it.
Mesh Hoop(float r, float y0, float y1, float thick, int sides) {
  return Lathe({{r - 0.5f, y0}, {r + thick, y0}, {r + thick, y1}, {r - 0.5f, y1}, {r - 0.5f, y0}}, sides);
}

struct HatShape {
  std::vector<Vec2> profile;  // (radius, y), brim underside to crown top
  float bandY0, bandY1, bandRadius;
  float depth = 1;      // z scale: brims are a little longer side to side
  float sideCurl = 0;   // how far the brim's sides turn up
  float crease = 0;     // dent along the crown top, front to back
  float brimStart = 0;  // radius where the brim begins
};

// A hat: felt lathed from its profile, the brim curled up at the sides, a band around the crown.
// Origin at the centre of its base.
Model Hat(const char* name, const HatShape& s, Material felt, Material band) {
  Mesh body = Lathe(s.profile, 16);
  float rOut = 0;
  for (Vec2 p : s.profile) rOut = std::max(rOut, p.x);
  float crownTop = s.profile.back().y;
  auto shape = [&](Vec3 p) {
    float r = std::sqrt(p.x * p.x + p.z * p.z);
    if (r > s.brimStart && s.sideCurl > 0) {
      float t = (r - s.brimStart) / (rOut - s.brimStart);
      p.y += s.sideCurl * t * t * (p.x * p.x) / (r * r);
    }
    if (s.crease > 0 && p.y > crownTop - 4 && r < s.brimStart)
      p.y -= s.crease * std::max(0.0f, 1 - std::fabs(p.x) / (s.brimStart * 0.6f));
    return Vec3{p.x, p.y, p.z * s.depth};
  };
  Deform(body, shape);
  Mesh ribbon = Hoop(s.bandRadius, s.bandY0, s.bandY1, 0.4f, 16);
  Deform(ribbon, [&](Vec3 p) { return Vec3{p.x, p.y, p.z * s.depth}; });
  const float base = MeshBounds(body).min.y;
  Translate(body, {0, -base, 0});
  Translate(ribbon, {0, -base, 0});
  Model m(name);
  m.Add(std::move(body), felt).Add(std::move(ribbon), band);
  return m;
}

HatShape CowboyHat() {
  HatShape s;
  s.profile = {{0, 1.5f},  {10.5f, 1.5f}, {18, 2.2f}, {20, 3.6f}, {19.6f, 4.3f}, {12, 3.4f},
               {10.8f, 4}, {10, 10},      {9, 13.5f}, {6, 14.5f}, {0, 13.2f}};
  s.bandY0 = 3.9f, s.bandY1 = 6.2f, s.bandRadius = 10.7f;
  s.depth = 0.88f, s.sideCurl = 4.5f, s.crease = 2.2f, s.brimStart = 11;
  return s;
}

struct RevolverStyle {
  Material metal, grip, trim;
  float bulk = 1;     // frame, cylinder and grip size
  float muzzleX = 0;  // the game fires from (muzzleX, -9.3, -3.3)
  float barrelRadius = 0.7f;
};

// A six-gun pointing down -y with its muzzle at (muzzleX, -9.3, -3.3) and its grip around the
// origin, sloping back towards +z and +y from the frame, as a hand at the gun joint holds it.
// The top of the gun (sights, hammer) is -z.
Model Revolver(const char* name, const RevolverStyle& s) {
  const float b = s.bulk;
  const float axisZ = -3.3f;  // the barrel's axis
  const float drumZ = axisZ + 0.9f * b;
  Mesh metal;
  metal.Append(Moved(RotatedX(Cylinder(s.barrelRadius, 5.4f, 8), kPi), {0, -3.9f, axisZ}));  // barrel
  metal.Append(Moved(Box({0.5f, 0.8f, 0.9f}), {0, -8.8f, axisZ - s.barrelRadius - 0.3f}));   // sight
  metal.Append(Moved(RotatedX(Cylinder(0.35f, 4.2f, 6), kPi), {0, -4, drumZ}));              // ejector rod
  metal.Append(Moved(RotatedX(Cylinder(1.6f * b, 3.0f, 6), kPi), {0, -0.9f, drumZ}));        // cylinder
  metal.Append(Moved(BevelledBox({1.4f * b, 4.4f, 2.0f * b}, 0.3f), {0, -2.1f, axisZ + 0.2f}));  // frame top
  metal.Append(
      Moved(BevelledBox({1.4f * b, 1.6f, 3.4f * b}, 0.3f), {0, -0.1f, axisZ + 1.0f * b}));  // frame rear
  metal.Append(
      Moved(RotatedX(BevelledBox({0.7f, 1.9f, 0.9f}, 0.2f), 0.6f), {0, 0.9f, axisZ - 0.5f * b}));    // hammer
  metal.Append(Moved(RotatedZ(Torus(1.25f, 0.25f, 10, 4), kPi / 2), {0, -1.5f, axisZ + 2.9f * b}));  // guard
  // The grip: a curved handle from the frame's rear, about 110 degrees from the barrel, drawn
  // as an outline in (z, y) and given its thickness across x.
  std::vector<Vec2> outline = {{-1.6f, -0.6f}, {1.0f, -0.2f}, {3.0f, 0.5f}, {4.4f, 1.2f},
                               {4.8f, 2.0f},   {4.5f, 2.9f},  {2.5f, 2.7f}, {0.5f, 2.5f},
                               {-1.0f, 2.3f},  {-2.2f, 1.9f}, {-2.4f, 0.8f}};
  for (Vec2& p : outline) p = {-1.6f + (p.x + 1.6f) * b, -0.6f + (p.y + 0.6f) * b};
  Mesh grip = RotatedY(Extrude(outline, 1.9f * b), -kPi / 2);
  Mesh trim = Moved(RotatedX(Cylinder(1.0f * b, 0.4f, 6), kPi), {0, -3.9f, drumZ});  // cylinder's front ring
  trim.Append(Moved(RotatedX(Box({0.4f, 1.5f, 0.5f}), 0.4f), {0, -1.2f, axisZ + 2.7f * b}));  // trigger
  for (Mesh* m : {&metal, &grip, &trim}) Translate(*m, {s.muzzleX, 0, 0});
  Model m(name);
  m.Add(std::move(metal), s.metal).Add(std::move(grip), s.grip).Add(std::move(trim), s.trim);
  return m;
}

// A barrel standing on the origin: staves lathed with a bulge, hoops around them.
struct BarrelShape {
  float height, endRadius, bellyRadius;
};

Mesh BarrelBody(const BarrelShape& s) {
  std::vector<Vec2> profile = {{0, 0}};
  for (int i = 0; i <= 6; i++) {
    float t = float(i) / 6;
    float r = s.endRadius + (s.bellyRadius - s.endRadius) * std::sin(t * kPi);
    profile.push_back({r, t * s.height});
  }
  profile.push_back({0, s.height});
  Mesh m = Lathe(profile, 12);
  return std::move(SwapUV(m));  // staves run up and down
}

float BarrelRadiusAt(const BarrelShape& s, float y) {
  return s.endRadius + (s.bellyRadius - s.endRadius) * std::sin(y / s.height * kPi);
}

Mesh BarrelHoops(const BarrelShape& s, std::initializer_list<float> heights) {
  Mesh m;
  for (float y : heights) {
    float r = std::max(BarrelRadiusAt(s, y - 1), BarrelRadiusAt(s, y + 1));
    m.Append(Hoop(r, y - 1.1f, y + 1.1f, 0.6f, 12));
  }
  return m;
}

// The four edges of a box face frame and the cube of battens a crate is nailed up with:
// twelve battens along the edges of a cube of side `size`, standing on the origin.
Mesh CrateBattens(float size, float width) {
  Mesh m;
  float o = size / 2 - width / 2;
  for (int axis = 0; axis < 3; axis++)
    for (float s1 : {-1.0f, 1.0f})
      for (float s2 : {-1.0f, 1.0f}) {
        Vec3 dims = {width, width, width};
        dims[axis] = size;
        Vec3 at;
        at[(axis + 1) % 3] = s1 * o;
        at[(axis + 2) % 3] = s2 * o;
        m.Append(Moved(Box(dims), at));
      }
  return std::move(Translate(m, {0, size / 2, 0}));
}

// ---- The models -----------------------------------------------------------------------------

Model PlayerHat(const Looks& l) {
  return Hat("hero hat", CowboyHat(), Textured(l.brownFelt), Colour(kLeather));
}

Model BanditoHat(const Looks& l) {
  HatShape s;  // sombrero, about 60 across
  s.profile = {{0, 1.5f},  {11, 1.5f}, {24, 2.6f}, {29, 5.2f}, {30, 7.4f},    {29, 7.6f}, {25, 4.6f},
               {12, 3.6f}, {10.5f, 5}, {9, 15},    {7, 21},    {4.5f, 23.5f}, {0, 24}};
  s.bandY0 = 4.8f, s.bandY1 = 7.6f, s.bandRadius = 10.3f;
  s.brimStart = 12;
  return Hat("bandito sombrero", s, Textured(l.straw), Colour(kBarnRed));
}

Model RygarHat(const Looks& l) {
  HatShape s;  // flat-brimmed, flat-topped black hat
  s.profile = {{0, 1.5f},     {10, 1.5f},  {19, 1.8f}, {19.4f, 2.6f}, {18.8f, 3.1f},
               {10.4f, 2.8f}, {10.2f, 11}, {9.6f, 12}, {0, 12}};
  s.bandY0 = 3, s.bandY1 = 5, s.bandRadius = 10.3f;
  s.depth = 0.92f, s.brimStart = 10.4f;
  return Hat("rygar hat", s, Textured(l.blackFelt), Colour(kSteel));
}

Model ShortyHat(const Looks& l) {
  HatShape s;  // a tall stovepipe
  s.profile = {{0, 1.5f}, {9, 1.5f}, {15, 2},  {15.4f, 3}, {14.6f, 3.4f},
               {9.4f, 3}, {9, 14},   {10, 27}, {9.6f, 28}, {0, 28}};
  s.bandY0 = 3.2f, s.bandY1 = 7, s.bandRadius = 9.1f;
  s.depth = 0.9f, s.sideCurl = 2.5f, s.brimStart = 9.4f;
  return Hat("shorty stovepipe", s, Textured(l.greyFelt), Colour(kFeltBlack));
}

Model TremorAlienWeapon(const Looks& l) {
  // A flint throwing axe about 30 long; it tumbles about x when thrown, so its blade lies in y-z.
  Mesh handle = Capsule(1.3f, 26, 6, 2);
  Deform(handle, [](Vec3 p) { return Vec3{p.x, p.y, p.z + 0.004f * p.y * p.y}; });
  Mesh blade = Extrude({{0, 6},
                        {5, 4},
                        {10, 1},
                        {13, 5},
                        {14, 11},
                        {12.5f, 17},
                        {9, 19.5f},
                        {5, 15},
                        {0, 13},
                        {-5, 12},
                        {-7, 9.5f},
                        {-4, 8}},
                       3.2f);
  RotateY(blade, kPi / 2);  // the blade's +x becomes -z: cutting edge forward
  Translate(blade, {0, 0, 0});
  Mesh binding;
  for (float y : {5.5f, 7.5f, 13.5f}) binding.Append(Moved(Torus(1.6f, 0.45f, 8, 4), {0, y, 0.1f}));
  Model m("alien axe");
  m.Add(std::move(handle), Colour(kBoneWhite)).Add(std::move(blade), Textured(l.flint));
  m.Add(std::move(binding), Colour(kRope));
  return m;
}

Model Bullet() {
  // A slug 3 x 3 x 10 pointing down -z, centred on the origin.
  Mesh casing = Lathe({{0, 0}, {1.5f, 0}, {1.5f, 6}, {0, 6}}, 8);
  Mesh tip = Lathe({{0, 6}, {1.45f, 6}, {1.3f, 8}, {0.7f, 9.5f}, {0, 10}}, 8, true);
  Model m("bullet");
  for (Mesh* p : {&casing, &tip}) RotateX(Translate(*p, {0, -5, 0}), -kPi / 2);
  m.Add(std::move(casing), Colour(kBrass)).Add(std::move(tip), Colour({0.55f, 0.55f, 0.58f}));
  return m;
}

Model ShootableBarrel(const Looks& l) {
  BarrelShape s{40, 14, 16.5f};
  Model m("barrel");
  m.Add(BarrelBody(s), Textured(l.staves)).Add(BarrelHoops(s, {4, 13, 27, 36}), Textured(l.iron));
  return m;
}

Model PowderKeg(const Looks& l) {
  BarrelShape s{32, 12, 14};
  Mesh fuse = Cylinder(0.5f, 7, 5);
  Deform(fuse, [](Vec3 p) { return Vec3{p.x + 0.08f * p.y * p.y, p.y, p.z}; });
  Translate(fuse, {4, 32, 2});
  Model m("powder keg");
  m.Add(BarrelBody(s), Textured(l.redPaint)).Add(BarrelHoops(s, {3, 29}), Colour(kSoot));
  m.Add(Hoop(BarrelRadiusAt(s, 16), 11, 21, 0.3f, 12), Textured(l.label));
  m.Add(std::move(fuse), Colour(kRope));
  return m;
}

Model FrogmanBomb(const Looks& l) {
  // A round black bomb 20 across, centred on the origin, with a brass fuse cap and a fuse.
  Mesh fuse = Cylinder(0.45f, 6, 5);
  Deform(fuse, [](Vec3 p) { return Vec3{p.x + 0.1f * p.y * p.y, p.y, p.z}; });
  Translate(fuse, {0, 11.5f, 0});
  Model m("bomb");
  m.Add(Sphere(10, 12, 8), Textured(l.iron, {0.35f, 0.35f, 0.38f}));
  m.Add(Moved(Cylinder(2.6f, 3, 8), {0, 8.8f, 0}), Textured(l.brass)).Add(std::move(fuse), Colour(kRope));
  return m;
}

Model Crate(const char* name, std::shared_ptr<const Image> boards, Material battens, bool braces) {
  // A 50 cube standing on the origin: boards inside a frame of edge battens.
  Mesh body = Moved(Box({47, 47, 47}), {0, 25, 0});
  Mesh frame = CrateBattens(50, 6);
  if (braces)
    for (int side = 0; side < 4; side++) {
      Mesh brace = Box({55, 5, 2.4f});
      RotateZ(brace, (side % 2 ? 1 : -1) * kPi / 4);
      Translate(brace, {0, 0, -24.2f});
      RotateY(brace, float(side) * kPi / 2);
      frame.Append(Translate(brace, {0, 25, 0}));
    }
  Model m(name);
  m.Add(std::move(body), Textured(std::move(boards))).Add(std::move(frame), std::move(battens));
  return m;
}

Model IronBoundCrate(const Looks& l) {
  // A 50 cube of old boards with iron edges and two iron straps running all the way round.
  Mesh body = Moved(Box({49.4f, 49.4f, 49.4f}), {0, 24.7f, 0});
  Mesh bands = CrateBattens(50, 7);
  for (float z : {-12.0f, 12.0f}) bands.Append(Moved(Box({50.8f, 50.8f, 5}), {0, 25, z}));
  Mesh rivets;
  for (int side = 0; side < 4; side++)
    for (float x : {-21.5f, 21.5f})
      for (float y : {3.5f, 46.5f})
        rivets.Append(RotatedY(Moved(Sphere(1.2f, 6, 3), {x, y, -25.2f}), side * kPi / 2));
  Model m("iron-bound crate");
  m.Add(std::move(body), Textured(l.oldWood)).Add(std::move(bands), Textured(l.iron));
  m.Add(std::move(rivets), Colour(kSteel));
  return m;
}

Model Strongbox(const Looks& l) {
  // A green steel strongbox 44 x 32 x 30 with a lid seam, corner guards, handles and a brass lock.
  Mesh box = Moved(BevelledBox({44, 24, 30}, 1.2f), {0, 12, 0});
  box.Append(Moved(BevelledBox({45, 8, 31}, 1.2f), {0, 28, 0}));  // lid
  Mesh guards;
  for (float x : {-21.0f, 21.0f})
    for (float z : {-14.0f, 14.0f}) guards.Append(Moved(Box({4, 32.5f, 4}), {x, 16, z}));
  for (float x : {-23.0f, 23.0f})
    guards.Append(Moved(RotatedZ(Torus(3.5f, 0.7f, 10, 4, kPi), x < 0 ? kPi / 2 : -kPi / 2), {x, 18, 0}));
  Mesh lock = Moved(BevelledBox({8, 9, 2}, 0.6f), {0, 24, -15.4f});
  lock.Append(Moved(Box({1.2f, 3, 1}), {0, 22.5f, -16.6f}));
  Model m("strongbox");
  m.Add(std::move(box), Textured(l.safe))
      .Add(std::move(guards), Textured(l.iron))
      .Add(std::move(lock), Textured(l.brass));
  return m;
}

Model LanternPost(const Looks& l) {
  // A wooden post 78 high with an arm, and a lantern hanging from it on the right.
  Mesh wood = Moved(Box({6, 76, 6}), {0, 38, 0});
  wood.Append(Moved(BevelledBox({16, 4, 16}, 1.2f), {0, 2, 0}));
  wood.Append(Moved(Box({22, 4, 4}), {9, 72, 0}));
  wood.Append(Moved(RotatedZ(Box({3, 13, 3}), -kPi / 4), {5, 66, 0}));  // strut
  Mesh frame = Cylinder(4, 1.5f, 8);                                    // base
  frame.Append(Moved(Cone(4.6f, 4, 8), {0, 10.5f, 0}));                 // roof
  for (int i = 0; i < 4; i++)
    frame.Append(Moved(Box({0.8f, 9.5f, 0.8f}),
                       {3.6f * std::sin(i * kPi / 2 + kPi / 4), 6, 3.6f * std::cos(i * kPi / 2 + kPi / 4)}));
  frame.Append(Moved(RotatedX(Torus(1.6f, 0.4f, 8, 4), kPi / 2), {0, 15.5f, 0}));  // ring
  Mesh hook = Moved(Box({0.8f, 3.5f, 0.8f}), {0, 18.5f, 0});
  frame.Append(hook);
  Mesh glass = Moved(Cylinder(3.2f, 9, 8), {0, 1.5f, 0});
  for (Mesh* lamp : {&frame, &glass}) Translate(Scale(*lamp, 1.4f), {16, 43, 0});
  Model m("lantern post");
  m.Add(std::move(wood), Textured(l.oldWood)).Add(std::move(frame), Textured(l.iron));
  m.Add(std::move(glass), Colour(kLampGlow));
  return m;
}

Model WaterBucket(const Looks& l) {
  // A wooden bucket 22 high with water in it and an iron handle; standing on the origin.
  Mesh wood = Lathe({{0, 0}, {10, 0}, {13, 22}, {12, 22}, {9.2f, 1.5f}, {0, 1.5f}}, 12);
  SwapUV(wood);
  Mesh iron = Hoop(10.6f, 3, 5, 0.5f, 12);
  iron.Append(Hoop(12.3f, 17, 19, 0.5f, 12));
  Mesh handle = Torus(13.4f, 0.5f, 12, 4, kPi);
  RotateZ(handle, kPi / 2);  // a bow in the y-z plane over the top
  RotateY(handle, kPi / 2);
  Translate(handle, {0, 21, 0});
  iron.Append(handle);
  Mesh water = Lathe({{0, 16}, {11.2f, 16}, {11.2f, 17.5f}, {0, 17.5f}}, 12);
  Model m("water bucket");
  m.Add(std::move(wood), Textured(l.staves)).Add(std::move(iron), Textured(l.iron));
  m.Add(std::move(water), Colour({0.25f, 0.42f, 0.55f}));
  return m;
}

// Ten pieces of a smashed crate, each centred on its own origin.
Model CrateDebris(const Looks& l, int piece) {
  static const char* const kNames[10] = {"plank 40",  "plank 32",    "plank 24",    "batten 30",
                                         "batten 18", "splinter 28", "splinter 20", "broken plank",
                                         "corner",    "splinter 15"};
  Mesh m;
  std::shared_ptr<const Image> wood = piece % 2 ? l.oldWood : l.pine;
  switch (piece) {
    case 0: m = Box({40, 2.5f, 9}); break;
    case 1: m = Box({32, 2.5f, 9}); break;
    case 2: m = Box({24, 2.5f, 8}); break;
    case 3: m = Box({30, 5, 5}), wood = l.darkWood; break;
    case 4: m = Box({18, 5, 5}), wood = l.darkWood; break;
    case 5:
      m = RotatedX(Extrude({{-14, -1.5f}, {6, -2}, {14, 0.3f}, {4, 1.8f}, {-13, 1.2f}}, 2.2f), kPi / 2);
      break;
    case 6: m = RotatedX(Extrude({{-10, -1}, {10, 0}, {-9, 1.6f}}, 2), kPi / 2); break;
    case 7:
      m = RotatedX(
          Extrude({{-13, -4.5f}, {9, -4.5f}, {13, -2}, {10, 0}, {13, 2.5f}, {8, 4.5f}, {-13, 4.5f}}, 2.5f),
          kPi / 2);
      break;
    case 8:
      m = Extrude({{-10, -10}, {-5, -10}, {-5, 5}, {10, 5}, {10, 10}, {-10, 10}}, 5);
      wood = l.darkWood;
      break;
    case 9: m = RotatedX(Extrude({{-7.5f, -1}, {7.5f, 0.2f}, {-6, 1.5f}}, 1.6f), kPi / 2); break;
  }
  BoxUV(m, {3, 0, 5});
  Bounds b = MeshBounds(m);
  Translate(m, (b.min + b.max) * -0.5f);
  Model model(kNames[piece]);
  model.Add(std::move(m), Textured(wood));
  return model;
}

Model Tumbleweed() {
  // A ball of dry twigs about 70 across: rings of twig at random tilts, centred on the origin.
  Rng rng(29);
  Mesh twigs;
  for (int i = 0; i < 16; i++) {
    float radius = i < 10 ? rng.Range(29, 34) : rng.Range(17, 23);
    Mesh ring = Torus(radius, rng.Range(0.9f, 1.4f), 12, 4);
    Deform(ring, [&](Vec3 p) { return p * (1 + 0.06f * std::sin(p.x * 0.3f + float(i))); });
    RotateX(ring, rng.Range(0, kPi));
    RotateZ(ring, rng.Range(0, kPi));
    RotateY(ring, rng.Range(0, kPi));
    twigs.Append(ring);
  }
  Model m("tumbleweed");
  m.Add(std::move(twigs), Colour(kDryGrass));
  return m;
}

Model AmmoBox(const Looks& l) {
  // An open ammunition box 40 x 25 x 25 on the origin with two rows of cartridges showing.
  Mesh box = Moved(BevelledBox({40, 18, 25}, 1), {0, 9, 0});
  Mesh casings, tips;
  for (int row = 0; row < 2; row++)
    for (int i = 0; i < 5; i++) {
      Vec3 at = {-14 + 7.0f * i, 12, row ? 5.0f : -5.0f};
      casings.Append(Moved(Cylinder(2.1f, 9, 8), at));
      tips.Append(
          Moved(Lathe({{0, 0}, {2.0f, 0}, {1.7f, 1.8f}, {0.9f, 3.4f}, {0, 4}}, 8, true), at + Vec3{0, 9, 0}));
    }
  Model m("ammo box");
  m.Add(std::move(box), Textured(l.greenPaint)).Add(std::move(casings), Textured(l.brass));
  m.Add(std::move(tips), Colour({0.5f, 0.5f, 0.53f}));
  return m;
}

// Gold with a raised five-pointed star and a beaded border, lit from the top left.
Image CoinFace(uint32_t seed) {
  Noise grain(seed, 16);
  auto height = [](float x, float y) {  // x, y in -1..1
    float r = std::sqrt(x * x + y * y), a = std::atan2(x, -y);
    float sector = std::fmod(a + kPi * 2 + kPi / 5, 2 * kPi / 5) - kPi / 5;  // -36°..36°
    float starR = 0.5f * 0.42f / (0.42f * std::cos(sector) + 0.58f * std::fabs(std::sin(sector)) * 1.4f);
    float h = r < starR ? 1.0f : 0.0f;
    if (r > 0.8f && r < 0.9f) {
      float bead = std::fmod(a + 2 * kPi, 2 * kPi / 24) / (2 * kPi / 24);
      if (std::fabs(bead - 0.5f) < 0.28f) h = 0.8f;
    }
    return h;
  };
  return Procedural(kTextureSize, [&](float u, float v) {
    float x = u * 2 - 1, y = v * 2 - 1, d = 2.0f / kTextureSize;
    float h = height(x, y);
    float slope = height(x - d, y - d) - h;  // light from the top left
    float s =
        0.85f + 0.1f * grain.Fractal(u * 16, v * 16, 2) + 0.35f * slope - 0.25f * (height(x + d, y + d) - h);
    if (h > 0) s += 0.08f;
    return kGold * s;
  });
}

Model Coin() {
  // A gold coin 40 across and 5 thick standing in the x-y plane; geometry 0 is its own textured
  // material for the sphere-mapped shine.
  Mesh coin = Lathe(
      {{0, -2}, {16.5f, -2}, {18.3f, -2.5f}, {20, -2.5f}, {20, 2.5f}, {18.3f, 2.5f}, {16.5f, 2}, {0, 2}}, 20);
  RotateX(coin, kPi / 2);  // the axis along z
  PlanarUV(coin, {1, 0, 0}, {0, -1, 0}, {-20, 20, 0});
  Material gold = Textured(Share(CoinFace(131)));
  gold.textureWorldSize = 40;
  gold.own = true;
  Model m("coin");
  m.Add(std::move(coin), gold);
  return m;
}

Model ExtraLife(const Looks& l) {
  // A larger copy of the hero's hat (50 wide) with a gold band, sitting on the origin.
  Model m = Hat("extra life", CowboyHat(), Textured(l.brownFelt), Colour(kGold));
  for (Part& p : m.parts) Scale(p.mesh, 1.25f);
  return m;
}

Model ShieldPickup(const Looks& l) {
  // A heater shield 60 wide and 72 high standing on the origin and facing -z, a star on its face.
  std::vector<Vec2> outline;  // counter-clockwise from the bottom point
  for (int i = 0; i <= 8; i++) {
    float t = float(i) / 8;
    outline.push_back({30 * (1 - (1 - t) * (1 - t)), 40 * t});
  }
  outline.push_back({30, 72});
  outline.push_back({-30, 72});
  for (int i = 8; i >= 1; i--) {
    float t = float(i) / 8;
    outline.push_back({-30 * (1 - (1 - t) * (1 - t)), 40 * t});
  }
  auto scaled = [&](float k, float centreY) {
    std::vector<Vec2> o;
    for (Vec2 p : outline) o.push_back({p.x * k, centreY + (p.y - centreY) * k});
    return o;
  };
  Mesh rim = Extrude(outline, 6);
  Mesh face = Extrude(scaled(0.86f, 42), 8);
  std::vector<Vec2> star;
  for (int i = 0; i < 10; i++) {
    float a = float(i) * kPi / 5, r = i % 2 ? 6.5f : 16;
    star.push_back({-r * std::sin(a), 42 + r * std::cos(a)});
  }
  Mesh emblem = Extrude(star, 10);
  Model m("shield");
  m.Add(std::move(rim), Textured(l.steel)).Add(std::move(face), Colour(kSkyBlue));
  m.Add(std::move(emblem), Textured(l.brass));
  return m;
}

Model ClayJug(const Looks& l) {
  // A clay jug 20 high standing on the origin, with a handle on the right.
  Mesh jug = Lathe({{0, 0},
                    {5, 0},
                    {6.8f, 2.5f},
                    {7.6f, 7},
                    {7, 11},
                    {4.5f, 14.5f},
                    {2.8f, 16.5f},
                    {2.6f, 19},
                    {3.3f, 20},
                    {2.4f, 20},
                    {0, 18.5f}},
                   12);
  Mesh handle = Torus(4, 0.9f, 8, 5, kPi * 1.1f);
  RotateZ(handle, kPi / 2);
  RotateY(handle, kPi / 2);
  RotateX(handle, -0.15f);
  Translate(handle, {5.5f, 12.5f, 0});
  Model m("clay jug");
  m.Add(std::move(jug), Textured(l.clay)).Add(std::move(handle), Textured(l.clay));
  return m;
}

// White hexagons on pale blue, so the spinning shell shows its turn.
Image HexShell() {
  const float root3 = std::sqrt(3.0f);
  return Procedural(kTextureSize, [&](float u, float v) {
    float px = u * 4, py = v * 2 * root3;  // four cells across, two down: tiles
    auto cell = [&](float ox, float oy) {
      float x = std::fmod(px - ox + 100, 1.0f) - 0.5f,
            y = std::fmod(py - oy + 100 * root3, root3) - root3 / 2;
      return Vec2{x, y};
    };
    Vec2 a = cell(0, 0), b = cell(0.5f, root3 / 2);
    Vec2 g = (a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y) ? a : b;
    float hex = std::max(std::fabs(g.x), (std::fabs(g.x) * 0.5f + std::fabs(g.y) * root3 / 2));
    float edge = 0.5f - hex;
    if (edge < 0.04f) return Rgb{1, 1, 1};
    return Mix(Rgb{0.78f, 0.86f, 0.95f}, Rgb{0.45f, 0.55f, 0.7f}, std::min(1.0f, edge * 3));
  });
}

Model ShieldShell() {
  // A closed ellipsoid around the hero (radii 72 x 90 x 72), centred on the origin, facing out.
  Mesh shell = Sphere(1, 20, 12);
  Scale(shell, {72, 90, 72});
  Material hexes = Textured(Share(HexShell()));
  hexes.textureWorldSize = 2 * kPi / 4;  // four repeats around, two from pole to pole
  Model m("shield shell");
  m.Add(std::move(shell), hexes);
  return m;
}

// A glossy chili skin with faint lengthwise streaks.
Image ChiliSkin(uint32_t seed) {
  Noise streak(seed, 2, 32), blotch(seed ^ 5u, 4);
  return Procedural(kTextureSize, [&](float u, float v) {
    float s =
        0.8f + 0.2f * streak.Fractal(u * 2, v * 32, 2) + 0.15f * (blotch.Fractal(u * 4, v * 4, 2) - 0.5f);
    return kChiliRed * s;
  });
}

Model Pepper() {
  // A red chili 25 long lying along x with its tip curling up, centred on the origin;
  // geometry 0 is the body with its own textured material (sphere-mapped), geometry 1 the stem.
  Mesh body = Lathe({{0, 0},
                     {1.2f, 2},
                     {2.6f, 6},
                     {3.6f, 12},
                     {4.2f, 18},
                     {4.3f, 21},
                     {3.8f, 23.5f},
                     {2.4f, 24.8f},
                     {0, 25}},
                    10, true);
  RotateZ(body, -kPi / 2);  // tip at x 0, stem end at x 25
  Translate(body, {-12.5f, 0, 0});
  auto bend = [](Vec3 p) {
    float t = std::max(0.0f, 4 - p.x);
    return Vec3{p.x, p.y + 0.02f * t * t, p.z};
  };
  Deform(body, bend);
  Mesh stem = Lathe({{0, 0}, {3.4f, 0}, {2.2f, 1.4f}, {0.9f, 2}, {0.9f, 5}, {0.6f, 6.5f}, {0, 6.5f}}, 8);
  Deform(stem, [](Vec3 p) { return Vec3{p.x + 0.06f * p.y * p.y, p.y, p.z}; });
  RotateZ(stem, -kPi / 2);
  Translate(stem, {11.6f, 0, 0});
  Material skin = Textured(Share(ChiliSkin(136)));
  skin.textureWorldSize = 16;
  skin.own = true;
  Model m("pepper");
  m.Add(std::move(body), skin).Add(std::move(stem), Colour(kLeafGreen));
  return m;
}

}  // namespace

std::vector<Model> BuildGlobalModels() {
  Looks l;
  std::vector<Model> models(GLOBAL_NUM_MODELS);
  models[GLOBAL_ObjType_PlayerHat] = PlayerHat(l);
  models[GLOBAL_ObjType_PlayerGun] =
      Revolver("hero revolver", {Textured(l.steel), Textured(l.darkWood), Textured(l.blued)});
  models[GLOBAL_ObjType_BanditoGun] =
      Revolver("bandito revolver", {Textured(l.iron), Colour(kIvory), Textured(l.brass), 1.25f, -1, 0.85f});
  models[GLOBAL_ObjType_BanditoHat] = BanditoHat(l);
  models[GLOBAL_ObjType_RygarGun] =
      Revolver("rygar revolver", {Textured(l.blued), Colour(kBoneWhite), Textured(l.steel), 1.05f});
  models[GLOBAL_ObjType_RygarHat] = RygarHat(l);
  models[GLOBAL_ObjType_ShortyGun] =
      Revolver("shorty revolver", {Textured(l.brass), Textured(l.oldWood), Textured(l.iron), 0.95f});
  models[GLOBAL_ObjType_ShortyHat] = ShortyHat(l);
  models[GLOBAL_ObjType_TremorAlienWeapon] = TremorAlienWeapon(l);
  models[GLOBAL_ObjType_Bullet] = Bullet();
  models[GLOBAL_ObjType_ShootableItem] = ShootableBarrel(l);
  models[GLOBAL_ObjType_ExplosiveItem] = PowderKeg(l);
  models[GLOBAL_ObjType_FrogmanBomb] = FrogmanBomb(l);
  models[GLOBAL_ObjType_Crate] = Crate("crate", l.pine, Textured(l.darkWood), false);
  models[GLOBAL_ObjType_Crate1] = Crate("braced crate", l.oldWood, Textured(l.pine), true);
  models[GLOBAL_ObjType_UnbreakableCrate] = IronBoundCrate(l);
  models[GLOBAL_ObjType_UnbreakableCrate1] = Strongbox(l);
  models[GLOBAL_ObjType_ShootableProp] = LanternPost(l);
  models[GLOBAL_ObjType_ShootableProp1] = WaterBucket(l);
  for (int i = 0; i < GLOBAL_NUM_CRATE_DEBRIS; i++)
    models[GLOBAL_ObjType_CrateDebris + i] = CrateDebris(l, i);
  models[GLOBAL_ObjType_RollingProp] = Tumbleweed();
  models[GLOBAL_ObjType_AmmoBox] = AmmoBox(l);
  models[GLOBAL_ObjType_Coin] = Coin();
  models[GLOBAL_ObjType_ExtraLife] = ExtraLife(l);
  models[GLOBAL_ObjType_ShieldPickup] = ShieldPickup(l);
  models[GLOBAL_ObjType_FragileItem] = ClayJug(l);
  models[GLOBAL_ObjType_ShieldShell] = ShieldShell();
  models[GLOBAL_ObjType_Pepper] = Pepper();
  for (const Model& m : models)
    if (m.parts.empty()) throw std::logic_error("global model missing");
  return models;
}

void WriteGlobalModels(DataFolder& data) {
  data.Write("models/global.km3d", WriteModelFile(BuildGlobalModels()));
}

}  // namespace gen
