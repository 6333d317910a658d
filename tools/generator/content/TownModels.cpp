// ":models:town.km3d": the desert town's sky, plants, rocks and props, in index order. Most of
// them are drawn scaled (noted on each); they are modelled at their drawn size divided by that
// scale, with their texture scale divided likewise, so every texel covers the same ground as on
// the global models. "On the footprint" and "on the terrain" items stand on their origin; "on
// the ground" items sit on their bounding box's bottom.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "System/ModelIndices.h"
#include "content/Content.h"
#include "content/WorldModels.h"
#include "formats/Km3dWriter.h"
#include "kits/Building.h"
#include "kits/Lettering.h"
#include "kits/Nature.h"
#include "kits/Props.h"

namespace gen {

namespace {

using namespace palette;

// A material whose texture keeps the standard texel density on a model drawn at `drawScale`.
Material AtScale(Material m, float drawScale) {
  m.textureWorldSize /= drawScale;
  return m;
}

struct Looks {
  std::shared_ptr<const Image> cactus = Share(CactusSkin(kCactusGreen, 401));
  std::shared_ptr<const Image> sage = Share(Foliage({0.66f, 0.70f, 0.56f}, 402));
  std::shared_ptr<const Image> sandstone = Share(Stone(kSandstone, 403));
  std::shared_ptr<const Image> redRock = Share(Stone({0.66f, 0.40f, 0.28f}, 404));
  std::shared_ptr<const Image> strata = Share(Strata({0.70f, 0.40f, 0.26f}, 405));
  std::shared_ptr<const Image> mesaTop = Share(GroundTexture({0.62f, 0.50f, 0.32f}, kSageGreen, 406));
  std::shared_ptr<const Image> oldWood = Share(WoodPlanks(kOldWood, 4, 407));
  std::shared_ptr<const Image> darkWood = Share(WoodPlanks(kDarkWood, 4, 408));
  std::shared_ptr<const Image> pine = Share(WoodPlanks(kPineWood, 4, 409));
  std::shared_ptr<const Image> staves = Share(WoodPlanks(kOldWood, 6, 410));
  std::shared_ptr<const Image> iron = Share(Metal(kIron, 411));
  std::shared_ptr<const Image> brass = Share(Metal(kBrass, 412));
  std::shared_ptr<const Image> straw = Share(Cloth(kStraw, 413));
  std::shared_ptr<const Image> canvas = Share(Cloth(kIvory, 414));
  std::shared_ptr<const Image> fieldstone = Share(Stone(kGraniteGrey, 415));
  std::shared_ptr<const Image> redPaint = Share(WeatheredPaint(kBarnRed, kOldWood, 4, 416));
  std::shared_ptr<const Image> shingles = Share(Shingles(kOldWood, 417));
  std::shared_ptr<const Image> bone = Share(Stone(kBoneWhite, 418));
};

Model DesertSky() {
  SkyLook look;
  look.zenith = {0.30f, 0.50f, 0.80f};
  look.horizon = {0.86f, 0.80f, 0.70f};
  look.land = {0.74f, 0.60f, 0.42f};
  look.hills = {0.62f, 0.46f, 0.44f};
  look.clouds = {0.98f, 0.96f, 0.92f};
  look.hillHeight = 0.11f;
  look.flatTops = true;
  look.cloudCover = 0.25f;
  look.seed = 420;
  Material sky = SkyMaterial(look);
  Model m("desert sky");
  m.Add(SkyDome(10, 0.44f, 24, 10), sky);
  return m;
}

// A saguaro about 235 tall: a ribbed trunk and two arms that turn upward. Item 30 draws it at
// scale 1 on the terrain, scenery at 0.6.
Model Saguaro(const Looks& l) {
  Mesh body = Tube({{0, -6, 0}, {0, 120, 0}, {0, 205, 0}, {0, 226, 0}, {0, 236, 0}}, {17, 16, 15, 11, 0}, 12);
  body.Append(Tube({{10, 92, 0}, {38, 96, 0}, {48, 112, 0}, {50, 150, 0}, {50, 168, 0}, {50, 176, 0}},
                   {10, 10, 10, 9.5f, 6.5f, 0}, 10));
  body.Append(Tube({{-10, 122, 2}, {-32, 126, 4}, {-40, 140, 4}, {-41, 172, 4}, {-41, 182, 4}, {-41, 189, 4}},
                   {9, 9, 8.5f, 8, 5.5f, 0}, 10));
  Model m("saguaro");
  m.Add(std::move(body), Textured(l.cactus));
  return m;
}

// Grey-green sage: a dome of leafy clumps on a few twigs, about 90 across (scale 0.6).
Model Sagebrush(const Looks& l) {
  Rng rng(430);
  Mesh leaves, twigs;
  for (int i = 0; i < 12; i++) {
    float a = float(i) * 2 * kPi / 11 + rng.Range(0, 0.5f), r = i == 0 ? 0 : rng.Range(16, 34);
    Vec3 at = {r * std::sin(a), rng.Range(30, 46) - r * 0.45f, r * std::cos(a)};
    Mesh clump = Sphere(1, 7, 4);
    Scale(clump, {rng.Range(11, 15), rng.Range(8, 11), rng.Range(11, 15)});
    leaves.Append(Translate(clump, at));
    twigs.Append(Tube({{0, 0, 0}, at * 0.6f}, {3, 2}, 4));
  }
  Model m("sagebrush");
  m.Add(BoxMapped(leaves), AtScale(Textured(l.sage), 2)).Add(BoxMapped(twigs), Colour(kOldWood));
  return m;
}

// A bleached cow skull lying on the sand, horns spread about 100 (scale 0.6).
Model CowSkull(const Looks& l) {
  Mesh bone = Scaled(Sphere(1, 10, 6), {18, 14, 20});
  Translate(bone, {0, 13, 4});
  Mesh snout = Lathe({{0, 0}, {10, 0}, {8, 24}, {5, 34}, {0, 36}}, 8, true);
  Scale(snout, {1, 1, 0.7f});
  RotateX(snout, -kPi / 2 - 0.15f);  // pointing -z, a little down
  bone.Append(Translate(snout, {0, 9, -8}));
  for (float side : {-1.0f, 1.0f})
    bone.Append(Tube({{side * 14, 20, 6}, {side * 34, 22, 8}, {side * 48, 30, 4}, {side * 52, 42, -2}},
                     {5, 4, 2.8f, 0}, 6));
  Mesh sockets;
  for (float side : {-1.0f, 1.0f}) sockets.Append(Moved(Sphere(4.5f, 6, 4), {side * 9, 17, -10}));
  sockets.Append(Moved(Scaled(Sphere(1, 6, 4), {3, 2, 2}), {0, 6, -35}));
  Model m("cow skull");
  m.Add(BoxMapped(bone), AtScale(Textured(l.bone), 0.6f)).Add(std::move(sockets), Colour(kSoot));
  return m;
}

Model GrassTuft() {
  Rng rng(440);
  Model m("grass tuft");
  m.Add(Blades(16, 64, 22, 3.2f, 0.35f, rng), Colour(kDryGrass));
  return m;
}

// A squat ribbed barrel cactus 44 tall with a crown of yellow flowers (scale 0.6).
Model BarrelCactus(const Looks& l) {
  Mesh body = Lathe({{0, -3}, {20, -3}, {25, 12}, {24, 30}, {17, 42}, {6, 46}, {0, 46}}, 14, true);
  Deform(body, [](Vec3 p) {  // ribs
    float a = std::atan2(p.x, p.z), k = 1 + 0.07f * std::cos(a * 14);
    return Vec3{p.x * k, p.y, p.z * k};
  });
  CylindricalUV(body, 22);
  Mesh flowers;
  for (int i = 0; i < 5; i++) {
    float a = float(i) * 2 * kPi / 5;
    flowers.Append(Moved(Scaled(Sphere(1, 6, 4), {4, 3, 4}), {9 * std::sin(a), 45, 9 * std::cos(a)}));
  }
  Model m("barrel cactus");
  m.Add(std::move(body), AtScale(Textured(l.cactus), 0.6f))
      .Add(std::move(flowers), Colour({0.95f, 0.78f, 0.15f}));
  return m;
}

// Breakable props (item 4, scale 2 on the footprint) and slope props (item 24, scale 2.5).
Model HitchingRailProp(const Looks& l) {
  Mesh rail = HitchingRail(130);
  Mesh ring = Moved(RotatedX(Torus(5, 1, 10, 4), kPi / 2), {20, 48, -4});
  for (Mesh* p : {&rail, &ring}) Scale(*p, 0.5f);
  Model m("hitching rail");
  m.Add(std::move(rail), AtScale(Textured(l.oldWood), 2)).Add(std::move(ring), AtScale(Textured(l.iron), 2));
  return m;
}

Model BarrelProp(const Looks& l) {
  BarrelShape s{21, 7.4f, 8.6f};
  Model m("barrel");
  m.Add(BarrelStaves(s), AtScale(Textured(l.staves), 2))
      .Add(BarrelHoops(s, {2, 7, 14, 19}), AtScale(Textured(l.iron), 2));
  return m;
}

Model HayBale(const Looks& l) {
  Mesh bale = BoxMapped(Moved(BevelledBox({30, 16, 18}, 1.5f), {0, 8, 0}));
  Mesh twine;
  for (float x : {-8.0f, 8.0f}) twine.Append(Moved(Box({1.2f, 16.6f, 18.6f}), {x, 8, 0}));
  Model m("hay bale");
  m.Add(std::move(bale), AtScale(Textured(l.straw), 2)).Add(std::move(twine), Colour(kRope));
  return m;
}

// A mesa with banded cliffs over a skirt of scree, and a smaller butte beside it. Drawn at
// scale 18: the mesa is about 2200 long and 1000 high in the world.
Model Mesa(const Looks& l) {
  Noise outline(450, 8, 1);
  auto rugged = [&](float stretch, float seed) {
    return [&, stretch, seed](Vec3 p) {
      float a = std::atan2(p.x, p.z) / (2 * kPi) + 0.5f;
      float k = 0.78f + 0.45f * outline.Fractal(a * 8 + seed, 0.5f, 3);
      return Vec3{p.x * k * stretch, p.y, p.z * k};
    };
  };
  auto build = [&](float r, float h, float stretch, float seed, Vec3 at, Mesh& cliffs, Mesh& tops) {
    Mesh cliff = Lathe(
        {{r * 1.2f, -2}, {r * 1.04f, h * 0.14f}, {r, h * 0.2f}, {r * 0.93f, h * 0.96f}, {r * 0.9f, h}}, 16);
    Mesh top = Lathe({{r * 0.9f, h}, {0, h + 1}}, 16);
    Deform(cliff, rugged(stretch, seed)), Deform(top, rugged(stretch, seed));
    FlatNormals(cliff);
    cliffs.Append(Translate(cliff, at)), tops.Append(Translate(top, at));
  };
  Mesh cliffs, tops;
  build(36, 64, 1.5f, 0, {0, 0, 0}, cliffs, tops);
  build(13, 52, 1.0f, 3.3f, {82, 0, 30}, cliffs, tops);
  // Keep each flat face's UVs running up its cliff: u around, v up (the bands are across v).
  for (size_t i = 0; i < cliffs.points.size(); i++) {
    Vec3 p = cliffs.points[i];
    cliffs.uvs[i] = {std::atan2(p.x, p.z) * 40, -p.y};
  }
  Material bands = Textured(l.strata);
  bands.textureWorldSize = 40;
  Material top = Textured(l.mesaTop);
  top.textureWorldSize = 20;
  Model m("mesa");
  m.Add(std::move(cliffs), bands).Add(BoxMapped(tops), top);
  return m;
}

// Shootable area props (item 6, scale 2 on the footprint).
Model WaterTrough(const Looks& l) {
  Mesh boards = Moved(Box({58, 4, 22}), {0, 6, 0});
  for (float z : {-10.0f, 10.0f}) boards.Append(Moved(Box({58, 20, 2.5f}), {0, 14, z}));
  for (float x : {-28.0f, 28.0f}) boards.Append(Moved(Box({3, 20, 22}), {x, 14, 0}));
  for (float x : {-24.0f, 24.0f}) boards.Append(Moved(Box({5, 6, 24}), {x, 3, 0}));  // feet
  Mesh water = Moved(Box({53, 13, 17.5f}), {0, 14.5f, 0});
  Model m("water trough");
  m.Add(BoxMapped(boards), AtScale(Textured(l.oldWood), 2))
      .Add(std::move(water), Colour({0.28f, 0.42f, 0.46f}));
  return m;
}

// An arrow board `length` long pointing to +x, centred on the origin, lettered on both faces:
// two halves back to back, each mapped from its own side.
Mesh ArrowBoard(float length, float height) {
  const float head = height * 0.8f;
  const std::vector<Vec2> arrow = {{-length / 2, -height / 2},
                                   {length / 2 - head, -height / 2},
                                   {length / 2, 0},
                                   {length / 2 - head, height / 2},
                                   {-length / 2, height / 2}};
  Mesh front = Moved(Extrude(arrow, 0.8f), {0, 0, -0.4f}), back = Moved(Extrude(arrow, 0.8f), {0, 0, 0.4f});
  MapOnce(front, {}, {-1, 0, 0}, {0, 1, 0}, length, height);
  MapOnce(back, {}, {1, 0, 0}, {0, 1, 0}, length, height);
  return std::move(front.Append(back));
}

Model Signpost(const Looks& l) {
  Mesh post = Moved(Box({4, 78, 4}), {0, 39, 0});
  post.Append(Moved(Cone(4, 4, 4), {0, 78, 0}));
  Mesh east = Moved(ArrowBoard(44, 9), {20, 66, -3});
  Mesh west = RotatedY(Moved(ArrowBoard(40, 9), {18, 54, -3}), 2.4f);
  Model m("signpost");
  m.Add(BoxMapped(post), AtScale(Textured(l.darkWood), 2));
  m.Add(std::move(east), Once(Share(SignBoard("DUSTMERE", kIvory, kDarkWood, 256, 64, 455))));
  m.Add(std::move(west), Once(Share(SignBoard("SWAMP", kIvory, kBarnRed, 256, 64, 456))));
  return m;
}

// Rocks (scale 2.5 on the ground; 12 and 13 also scale 1 on the terrain, 14 also scale 12).
Model RockModel(const char* name, const std::vector<Mesh>& pieces, std::shared_ptr<const Image> stone) {
  Mesh all;
  for (const Mesh& p : pieces) all.Append(p);
  Model m(name);
  m.Add(std::move(all), AtScale(Textured(std::move(stone)), 2.5f));
  return m;
}

Model WalkerGunModel(const char* name, bool left, const std::shared_ptr<const Image>& iron,
                     const std::shared_ptr<const Image>& brass) {
  // A six-barrelled gun about 40 long firing down -z from a housing round its mount (the
  // origin); the ammunition drum sits on the outer side. Drawn at the walker's scale 2.
  Mesh barrels;
  for (int i = 0; i < 6; i++) {
    float a = float(i) * kPi / 3;
    barrels.Append(
        Moved(RotatedX(Cylinder(1.3f, 30, 6), -kPi / 2), {3.2f * std::cos(a), 3.2f * std::sin(a), -8}));
  }
  Mesh housing = Moved(RotatedX(Cylinder(6.5f, 14, 10), -kPi / 2), {0, 0, 6});
  housing.Append(Moved(Box({10, 10, 10}), {0, 0, 8}));
  Mesh bands;
  for (float z : {-10.0f, -26.0f})
    bands.Append(Moved(RotatedX(Cylinder(5.2f, 2.5f, 10), -kPi / 2), {0, 0, z}));
  Mesh drum = Moved(RotatedZ(Cylinder(6, 7, 10), kPi / 2), {left ? -5.0f : 12.0f, 2, 6});
  bands.Append(drum);
  Model m(name);
  m.Add(std::move(barrels), Textured(iron))
      .Add(std::move(housing), Textured(iron))
      .Add(std::move(bands), Textured(brass));
  return m;
}

Model Wagon(const Looks& l) {
  // A covered wagon 260 long, its tongue to -z; origin at its base (scale 1).
  Mesh bed = Moved(Box({96, 34, 200}), {0, 84, 10});
  bed.Append(Moved(Box({70, 10, 60}), {0, 74, -150}));  // the footboard and seat
  bed.Append(Moved(Box({70, 24, 10}), {0, 112, -88}));
  Mesh running = Moved(Box({10, 10, 220}), {-30, 62, 10});
  running.Append(Moved(Box({10, 10, 220}), {30, 62, 10}));
  running.Append(Moved(RotatedX(Box({8, 8, 140}), -0.12f), {0, 56, -150}));             // the tongue
  for (float z : {-80.0f, 95.0f}) running.Append(Moved(Box({120, 9, 9}), {0, 56, z}));  // axles
  std::vector<Vec2> arch;
  for (int i = 0; i <= 12; i++) {
    float a = kPi * float(i) / 12;
    arch.push_back({-54 * std::cos(a), 100 + 90 * std::sin(a)});
  }
  Mesh cover = Extrude(arch, 170);
  Translate(cover, {0, 0, 20});
  Mesh hoops;
  for (float z : {-62.0f, 102.0f}) {
    Mesh h = Extrude(arch, 4);
    Scale(h, {1.04f, 1, 1});
    Translate(h, {0, -4, z + 0.0f});
    hoops.Append(h);
  }
  Model m("covered wagon");
  m.Add(BoxMapped(bed), Textured(l.redPaint)).Add(BoxMapped(running), Textured(l.darkWood));
  m.Add(BoxMapped(cover), Textured(l.canvas)).Add(BoxMapped(hoops), Textured(l.oldWood));
  for (auto [x, z, r] : {std::tuple{-58.0f, -80.0f, 38.0f},
                         {58.0f, -80.0f, 38.0f},
                         {-58.0f, 95.0f, 50.0f},
                         {58.0f, 95.0f, 50.0f}}) {
    Wheel w = SpokedWheel(r, 7, 8);
    for (Mesh* p : {&w.rim, &w.spokes, &w.hub}) Translate(*p, {x, r, z});
    m.Merge(w.rim, Textured(l.iron)).Merge(w.spokes, Textured(l.oldWood)).Merge(w.hub, Textured(l.darkWood));
  }
  return m;
}

Model StoneWell(const Looks& l) {
  // A fieldstone well 100 across with a little shingled roof, a crank and a bucket (scale 1).
  Mesh wall = Lathe({{40, 0}, {50, 0}, {50, 50}, {40, 50}, {40, 0}}, 14);
  FlatNormals(wall);
  Mesh water = Moved(Cylinder(41, 36, 14), {0, 0, 0});
  Mesh wood;
  for (float x : {-45.0f, 45.0f}) wood.Append(Moved(Box({8, 130, 8}), {x, 105, 0}));
  wood.Append(Moved(RotatedZ(Cylinder(3, 100, 6), kPi / 2), {50, 128, 0}));  // the windlass
  wood.Append(Moved(Box({4, 18, 4}), {-56, 120, 0}));                        // its crank
  Footprint roofSpan{110, 90};
  Mesh roof = GableRoof(roofSpan, 170, 40, 8, 4);
  Mesh bucket = Moved(Lathe({{0, 0}, {9, 0}, {11, 16}, {0, 16}}, 10), {0, 74, 0});
  Mesh rope = Moved(Cylinder(0.8f, 38, 4), {0, 90, 0});
  Model m("stone well");
  m.Add(BoxMapped(wall), Textured(l.fieldstone)).Add(std::move(water), Colour({0.14f, 0.20f, 0.24f}));
  m.Add(BoxMapped(wood), Textured(l.oldWood)).Add(std::move(roof), Textured(l.shingles));
  m.Add(SwapUV(bucket), Textured(l.staves)).Add(std::move(rope), Colour(kRope));
  return m;
}

Model HandCart(const Looks& l) {
  // A two-wheeled hand cart 150 long with its handles to -z (scale 1).
  Mesh bed = Moved(Box({80, 8, 100}), {0, 42, 15});
  for (float x : {-38.0f, 38.0f}) bed.Append(Moved(Box({4, 26, 100}), {x, 59, 15}));
  for (float z : {-33.0f, 63.0f}) bed.Append(Moved(Box({80, 26, 4}), {0, 59, z}));
  for (float x : {-26.0f, 26.0f}) bed.Append(Moved(RotatedX(Box({5, 5, 70}), -0.3f), {x, 30, -50}));
  bed.Append(Moved(Box({6, 38, 6}), {0, 19, 55}));  // the leg it rests on
  Model m("hand cart");
  m.Add(BoxMapped(bed), Textured(l.pine));
  for (float x : {-48.0f, 48.0f}) {
    Wheel w = SpokedWheel(32, 5, 8);
    for (Mesh* p : {&w.rim, &w.spokes, &w.hub}) Translate(*p, {x, 32, 20});
    m.Merge(w.rim, Textured(l.iron)).Merge(w.spokes, Textured(l.oldWood)).Merge(w.hub, Textured(l.darkWood));
  }
  return m;
}

}  // namespace

Model WalkerGun(const char* name, bool left) {
  return WalkerGunModel(name, left, Share(Metal(kBlued, 490)), Share(Metal(kBrass, 491)));
}

Model WalkerMissile() {
  // A finned rocket 90 long, nose to -z, centred on its origin (drawn at scale 0.5).
  Mesh body = Lathe({{0, 0}, {7, 0}, {7, 62}, {6, 70}, {3.5f, 80}, {0, 90}}, 10, true);
  RotateX(body, -kPi / 2);  // y up becomes -z forward
  Translate(body, {0, 0, 45});
  Mesh fins;
  for (int i = 0; i < 4; i++) {
    Mesh fin = Extrude({{0, 0}, {16, -6}, {16, 10}, {0, 24}}, 1.6f);
    RotateX(fin, kPi / 2);  // the outline's x points out from the body, its y runs along z
    Translate(fin, {0, 0, 20});
    fins.Append(RotateZ(fin, float(i) * kPi / 2 + kPi / 4));
  }
  Mesh nozzle = Moved(RotatedX(Cylinder(4.5f, 6, 8), -kPi / 2), {0, 0, 51});
  Model m("walker missile");
  m.Add(std::move(body), Textured(Share(Metal(kBarnRed, 492))))
      .Add(std::move(fins), Textured(Share(Metal(kBrass, 491))));
  m.Add(std::move(nozzle), Colour(kSoot));
  return m;
}

std::vector<Model> BuildTownModels() {
  Looks l;
  std::vector<Model> models(TOWN_NUM_MODELS);
  models[TOWN_ObjType_SkyDome] = DesertSky();
  models[TOWN_ObjType_Saguaro] = Saguaro(l);
  models[TOWN_ObjType_Sagebrush] = Sagebrush(l);
  models[TOWN_ObjType_CowSkull] = CowSkull(l);
  models[TOWN_ObjType_GrassTuft] = GrassTuft();
  models[TOWN_ObjType_BarrelCactus] = BarrelCactus(l);
  models[TOWN_ObjType_HitchingRail] = HitchingRailProp(l);
  models[TOWN_ObjType_Barrel] = BarrelProp(l);
  models[TOWN_ObjType_HayBale] = HayBale(l);
  models[TOWN_ObjType_Mesa] = Mesa(l);
  models[TOWN_ObjType_WaterTrough] = WaterTrough(l);
  models[TOWN_ObjType_Signpost] = Signpost(l);
  models[TOWN_ObjType_Boulder] = RockModel("boulder", {Rock({34, 26, 30}, 460, 1.5f)}, l.sandstone);
  models[TOWN_ObjType_FlatRock] = RockModel("flat rock", {Rock({44, 13, 32}, 461, 0.5f)}, l.sandstone);
  models[TOWN_ObjType_SplitRock] = RockModel(
      "split rock",
      {Moved(Rock({18, 34, 24}, 462, 1), {-10, 0, 0}), Moved(Rock({16, 28, 22}, 463, 1), {10, 0, 2})},
      l.redRock);
  models[TOWN_ObjType_RockPile] =
      RockModel("rock pile",
                {Rock({24, 18, 22}, 464, 1, 8, 5), Moved(Rock({16, 12, 14}, 465, 1, 7, 4), {17, 0, 6}),
                 Moved(Rock({12, 9, 12}, 466, 1, 7, 4), {-14, 0, -9}),
                 Moved(Rock({12, 10, 10}, 467, 0, 7, 4), {2, 14, 2})},
                l.redRock);
  models[TOWN_ObjType_Wagon] = Wagon(l);
  models[TOWN_ObjType_StoneWell] = StoneWell(l);
  models[TOWN_ObjType_HandCart] = HandCart(l);
  models[TOWN_ObjType_WalkerGun1] = WalkerGun("walker gun, left", true);
  models[TOWN_ObjType_WalkerGun2] = WalkerGun("walker gun, right", false);
  models[TOWN_ObjType_WalkerMissile] = WalkerMissile();
  for (const Model& m : models)
    if (m.parts.empty()) throw std::logic_error("town model missing");
  return models;
}

void WriteTownModels(DataFolder& data) { data.Write("models/town.km3d", WriteModelFile(BuildTownModels())); }

}  // namespace gen
