// ":models:targetpractice.km3d": the two shooting-gallery arenas and the targets thrown up in
// them, in index order.
//
// An arena is drawn unlit at scale 895.5, kept centred on the camera (700 above the ground) and
// turning slowly; there is no terrain, so its floor is part of it: a disc at model y -0.78 (world
// y 0), inside a dome of radius 10 seen from within. Everything in it faces the centre. Targets
// are drawn at scale 3.5 to 6, centred on their origin (they spin in the air), and shatter, so
// they are coloured by material or texture only.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "System/ModelIndices.h"
#include "content/Content.h"
#include "content/WorldModels.h"
#include "formats/Km3dWriter.h"
#include "kits/Lettering.h"
#include "kits/Nature.h"
#include "kits/Props.h"

namespace gen {

namespace {

using namespace palette;

constexpr float kArenaScale = 895.5f;          // model units to world units
constexpr float kFloorY = -700 / kArenaScale;  // world y 0 seen from the camera's height

// A material for an arena piece: its texture repeats every `worldSize` world units.
Material ArenaMaterial(std::shared_ptr<const Image> texture, float worldSize, Rgb tint = {1, 1, 1}) {
  Material m = Textured(std::move(texture), tint);
  m.textureWorldSize = worldSize / kArenaScale;
  return m;
}

// The ground inside the dome, facing up, with a few rings so it is not one huge fan.
Mesh ArenaFloor() {
  Mesh floor = Lathe({{9.9f, kFloorY}, {6, kFloorY}, {3, kFloorY}, {1, kFloorY}, {0, kFloorY}}, 24);
  return std::move(PlanarUV(floor, {1, 0, 0}, {0, 0, 1}));
}

// A round bullseye painted on a board.
Image Bullseye() {
  return Procedural(64, [](float u, float v) {
    float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
    if (r > 0.95f) return kOldWood * 0.9f;
    int ring = int(r * 5);
    return ring % 2 ? kWhitewash : kBarnRed;
  });
}

// Objects standing round the arena at `radius`, each turned to face the centre.
// The piece is modelled facing -z, as every model is.
Mesh FacingCentre(Mesh piece, float radius, float angle) {
  RotateY(piece, kPi);
  Translate(piece, {0, 0, -radius});
  return std::move(RotateY(piece, angle));
}

Model TownArena() {
  SkyLook look;
  look.zenith = {0.32f, 0.52f, 0.82f};
  look.horizon = {0.88f, 0.82f, 0.70f};
  look.land = {0.74f, 0.60f, 0.42f};
  look.hills = {0.64f, 0.46f, 0.42f};
  look.clouds = {0.98f, 0.96f, 0.92f};
  look.hillHeight = 0.08f, look.flatTops = true, look.cloudCover = 0.3f, look.seed = 701;
  // A ring of fence round the gallery with bullseyes on it, and false fronts of the town beyond.
  const float fenceR = 3.6f, post = 0.016f, fenceH = 0.2f;
  Mesh posts, rails, fronts, roofs;
  const int kPosts = 96;
  for (int i = 0; i < kPosts; i++) {
    float a = float(i) * 2 * kPi / float(kPosts);
    posts.Append(FacingCentre(Moved(Box({post, fenceH, post}), {0, kFloorY + fenceH / 2, 0}), fenceR, a));
    const float span = 2 * kPi * fenceR / float(kPosts);
    for (float y : {0.05f, 0.15f})
      rails.Append(FacingCentre(Moved(Box({span, 0.024f, 0.008f}), {span / 2, kFloorY + y, 0}), fenceR, a));
  }
  Mesh boards;
  for (int i = 4; i < kPosts; i += 8) {
    float a = float(i) * 2 * kPi / float(kPosts);
    Mesh b = Box({0.16f, 0.16f, 0.006f});
    MapOnce(b, {}, {-1, 0, 0}, {0, 1, 0}, 0.16f, 0.16f);
    boards.Append(FacingCentre(Moved(b, {0, kFloorY + fenceH * 0.55f, -0.012f}), fenceR, a));
  }
  const float buildingR = 6.5f;
  Rng rng(702);
  for (int i = 0; i < 9; i++) {
    float a = float(i) * 2 * kPi / 9 + rng.Range(-0.15f, 0.15f), w = rng.Range(0.3f, 0.5f),
          h = rng.Range(0.28f, 0.45f);
    fronts.Append(FacingCentre(Moved(Box({w, h, 0.3f}), {0, kFloorY + h / 2, 0.15f}), buildingR, a));
    roofs.Append(
        FacingCentre(Moved(Box({w * 0.9f, 0.05f, 0.32f}), {0, kFloorY + h * 0.75f, 0.3f}), buildingR, a));
  }
  Model m("town arena");
  m.Add(SkyDome(10, 0.3f, 24, 10), SkyMaterial(look));
  m.Add(ArenaFloor(), ArenaMaterial(Share(GroundTexture(kDesertSand, {0.62f, 0.50f, 0.36f}, 703)), 500));
  m.Add(BoxMapped(posts), ArenaMaterial(Share(WoodPlanks(kDarkWood, 4, 704)), 150));
  m.Add(BoxMapped(rails), ArenaMaterial(Share(WoodPlanks(kPineWood, 4, 705)), 150));
  m.Add(std::move(boards), Once(Share(Bullseye())));
  m.Add(BoxMapped(fronts), ArenaMaterial(Share(WeatheredPaint(kOchre, kOldWood, 4, 706)), 200));
  m.Add(BoxMapped(roofs), ArenaMaterial(Share(Shingles({0.42f, 0.34f, 0.28f}, 707)), 200));
  return m;
}

Model SwampArena() {
  SkyLook look;
  look.zenith = {0.38f, 0.44f, 0.42f};
  look.horizon = {0.70f, 0.74f, 0.62f};
  look.land = {0.22f, 0.26f, 0.18f};
  look.hills = {0.24f, 0.30f, 0.22f};
  look.clouds = {0.78f, 0.80f, 0.74f};
  look.hillHeight = 0.1f, look.flatTops = false, look.cloudCover = 0.8f, look.seed = 711;
  // Dead trees and reed beds round a murky pool.
  Rng rng(712);
  Mesh wood, reeds;
  for (int i = 0; i < 14; i++) {
    float a = float(i) * 2 * kPi / 14 + rng.Range(-0.1f, 0.1f), r = rng.Range(3.8f, 6.5f),
          h = rng.Range(0.35f, 0.6f);
    Vec3 foot = {r * std::sin(a), kFloorY - 0.01f, -r * std::cos(a)};
    std::vector<Vec3> path;
    wood.Append(Limb(foot, {0, 1, 0}, h, 0.025f, 0.008f, 4, 0.15f, 0.05f, rng, 5, &path));
    for (size_t k : {size_t(2), size_t(3)}) {
      float b = rng.Range(0, 2 * kPi);
      wood.Append(
          Limb(path[k], {std::sin(b), 0.7f, std::cos(b)}, h * 0.4f, 0.01f, 0.003f, 3, 0.3f, 0.05f, rng, 4));
    }
  }
  for (int i = 0; i < 40; i++) {
    float a = rng.Range(0, 2 * kPi), r = rng.Range(3.2f, 4.2f);
    Mesh clump = Blades(6, rng.Range(0.06f, 0.1f), 0.05f, 0.004f, 0.3f, rng);
    reeds.Append(Translate(clump, {r * std::sin(a), kFloorY, r * std::cos(a)}));
  }
  const Noise ripple(713, 8), slick(714, 4);
  Image water = Procedural(kTextureSize, [&](float u, float v) {
    float s = 0.8f + 0.3f * ripple.Fractal(u * 8, v * 8, 3) + 0.2f * (slick.Fractal(u * 4, v * 4, 2) - 0.5f);
    return Mix(kSwampWater, kMossGreen, slick.At(u * 4, v * 4) > 0.62f ? 0.6f : 0.0f) * s;
  });
  Model m("swamp arena");
  m.Add(SkyDome(10, 0.3f, 24, 10), SkyMaterial(look));
  m.Add(ArenaFloor(), ArenaMaterial(Share(std::move(water)), 500));
  m.Add(BoxMapped(wood), ArenaMaterial(Share(Bark(kDeadWood, 715)), 120));
  m.Add(std::move(reeds), Colour({0.30f, 0.40f, 0.18f}));
  return m;
}

// ---- Targets ---------------------------------------------------------------------------------

// One face of a target crate: boards in a frame of battens, with a mark painted in the middle.
enum class Mark { kNone, kBolt, kTnt };

Image CrateFace(Rgb wood, Mark mark, uint32_t seed) {
  Image img = WoodPlanks(wood, 4, seed);
  const int n = img.width, batten = n / 8;
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      int edge = std::min({x, y, n - 1 - x, n - 1 - y});
      if (edge < batten) img.Set(x, y, img.Get(y, x) * (edge < 2 ? 0.5f : 0.75f));  // battens, grain turned
      float u = (x + 0.5f) / n - 0.5f, v = (y + 0.5f) / n - 0.5f;
      if (mark == Mark::kBolt) {
        // A zig-zag lightning bolt (even-odd point in polygon), on a blue panel.
        static const float kBolt[][2] = {{0.10f, -0.40f}, {-0.17f, 0.05f}, {0.0f, 0.05f},  {-0.10f, 0.40f},
                                         {0.19f, -0.07f}, {0.02f, -0.07f}, {0.14f, -0.40f}};
        bool inBolt = false;
        for (size_t i = 0, j = std::size(kBolt) - 1; i < std::size(kBolt); j = i++)
          if ((kBolt[i][1] > v) != (kBolt[j][1] > v) &&
              u < kBolt[i][0] + (kBolt[j][0] - kBolt[i][0]) * (v - kBolt[i][1]) / (kBolt[j][1] - kBolt[i][1]))
            inBolt = !inBolt;
        if (inBolt)
          img.Set(x, y, {0.98f, 0.82f, 0.12f});
        else if (edge >= batten && std::max(std::fabs(u), std::fabs(v)) < 0.36f)
          img.Set(x, y, kDustyBlue * 0.7f);
      }
    }
  if (mark == Mark::kTnt)
    PaintText(img, "TNT", (n - TextWidth("TNT", 8)) / 2, (n - TextHeight(8)) / 2, 8, kIvory);
  return img;
}

// A 30 cube centred on the origin with the picture on every face.
Model TargetCrate(const char* name, Image face) {
  Mesh box = BevelledBox({30, 30, 30}, 1);
  BoxUV(box, {15, -15, 15});  // each face spans one whole repeat
  Material m = Textured(Share(std::move(face)));
  m.textureWorldSize = 30;
  Model model(name);
  model.Add(std::move(box), m);
  return model;
}

Model TntKeg() {
  BarrelShape s{34, 12, 14};
  Mesh staves = BarrelStaves(s), hoops = BarrelHoops(s, {3, 31});
  const float r = BarrelRadiusAt(s, 17) + 0.1f;
  Mesh label = Lathe({{r - 0.4f, 10}, {r + 0.3f, 10}, {r + 0.3f, 24}, {r - 0.4f, 24}, {r - 0.4f, 10}}, 12);
  CylindricalUV(label, r);
  ScaleUV(label, {1 / (kPi * r), 1 / 14.0f}, {0, 24 / 14.0f});  // twice round, once up
  Mesh fuse = Tube({{3, 33, 2}, {4, 38, 2}, {8, 41, 2}}, {0.7f, 0.6f, 0.5f}, 4);
  Model m("TNT keg");
  Image tnt = SignBoard("TNT", kIvory, kBarnRed, 128, 64, 720);
  Material labelMat = Textured(Share(std::move(tnt)));
  labelMat.textureWorldSize = 1;
  for (Mesh* p : {&staves, &hoops, &label, &fuse}) Translate(*p, {0, -17, 0});
  m.Add(std::move(staves), Textured(Share(WeatheredPaint(kBarnRed, kOldWood, 6, 721))));
  m.Add(std::move(hoops), Colour(kSoot)).Add(std::move(label), labelMat).Add(std::move(fuse), Colour(kRope));
  return m;
}

Model Hourglass() {
  // An hourglass 36 tall: wooden ends, three posts, a glass waist with sand in its lower bulb.
  Mesh glass =
      Lathe({{0, -13}, {8, -13}, {9, -8}, {6, -3}, {1.5f, 0}, {6, 3}, {9, 8}, {8, 13}, {0, 13}}, 12, true);
  Mesh sand = Lathe({{0, -12.5f}, {7.6f, -12.5f}, {8, -8}, {5, -4}, {0, -2}}, 12, true);
  sand.Append(Lathe({{0, 6}, {6.5f, 6}, {8.4f, 9}, {7.6f, 12.4f}, {0, 12.4f}}, 12, true));
  Mesh wood = Moved(Cylinder(12, 4, 12), {0, -18, 0});
  wood.Append(Moved(Cylinder(12, 4, 12), {0, 14, 0}));
  for (int i = 0; i < 3; i++) {
    float a = float(i) * 2 * kPi / 3;
    wood.Append(Moved(Cylinder(1.4f, 28, 6), {10 * std::sin(a), -14, 10 * std::cos(a)}));
  }
  Model m("hourglass");
  m.Add(std::move(wood), Textured(Share(WoodPlanks(kDarkWood, 4, 730))));
  m.Add(std::move(sand), Colour(kStraw));
  Material clear = Colour({0.75f, 0.88f, 0.92f});
  clear.alpha = 0.45f;
  m.Add(std::move(glass), clear);
  return m;
}

// Bone with a little grime in its hollows.
Image BoneTexture(uint32_t seed) {
  Noise grime(seed, 4), pores(seed ^ 7u, 32);
  return Procedural(kTextureSize, [&](float u, float v) {
    float s = 0.9f + 0.12f * pores.At(u * 32, v * 32) -
              0.25f * std::max(0.0f, grime.Fractal(u * 4, v * 4, 3) - 0.55f);
    return Rgb{0.96f, 0.94f, 0.88f} * s;
  });
}

Model DeathSkull() {
  // A white skull about 40 high facing -z, centred on its origin. Geometry 0 (the bone) has its
  // own textured material: the game lays a sphere-mapped shine over it. What makes it read as a
  // skull rather than a ball with holes: a cranium wider than the face, temples pinched in, a brow
  // ridge hooding deep sockets, cheekbones, a nose hole, and two rows of teeth on a narrower,
  // separate lower jaw.
  Mesh bone = Sphere(1, 16, 10);
  Deform(bone, [](Vec3 p) {
    const float cheeks = p.y < -0.2f ? 0.8f : 1.0f;
    const float temples = 1 - 0.12f * std::exp(-std::pow((p.y + 0.05f) * 4, 2.0f)) * std::max(0.0f, -p.z);
    const float face = p.z < -0.75f ? -0.75f - (-0.75f - p.z) * 0.4f : p.z;  // a flatter face
    return Vec3{p.x * 15 * cheeks * temples, p.y * 16 + 4, face * 19 + 1};
  });
  Mesh brow =
      Tube({{-11.5f, 8, -9.5f}, {-6, 8.6f, -13.2f}, {0, 8, -14.2f}, {6, 8.6f, -13.2f}, {11.5f, 8, -9.5f}},
           {0.9f, 1.8f, 1.4f, 1.8f, 0.9f}, 8);
  bone.Append(brow);
  for (float side : {-1.0f, 1.0f})
    bone.Append(Moved(Scaled(Sphere(1, 8, 5), {3.4f, 2.4f, 4}), {10 * side, -3.5f, -10}));  // cheekbones
  bone.Append(Moved(BevelledBox({17, 6, 11}, 2.5f), {0, -8.5f, -11.5f}));                   // upper jaw
  Mesh jaw = Moved(BevelledBox({19, 5, 15}, 2.5f), {0, -16.5f, -7.5f});
  Deform(jaw, [](Vec3 p) { return Vec3{p.x * (1 - 0.03f * std::max(0.0f, -p.z)), p.y, p.z}; });
  bone.Append(jaw);
  for (int i = 0; i < 6; i++) {
    const float x = -6.25f + 2.5f * float(i);
    bone.Append(Moved(BevelledBox({2.2f, 3.6f, 2}, 0.4f), {x, -12.1f, -16.6f}));         // upper teeth
    bone.Append(Moved(BevelledBox({2.2f, 3.2f, 2}, 0.4f), {x * 0.9f, -16.1f, -15.6f}));  // lower teeth
  }
  SmoothNormals(bone);
  PlanarUV(bone, {1, 0, 0}, {0, -1, 0});
  Mesh holes;
  for (float x : {-6.4f, 6.4f})
    holes.Append(Moved(Scaled(Sphere(1, 10, 6), {4.3f, 4.6f, 2.4f}), {x, 2.6f, -13.8f}));
  holes.Append(Moved(Extrude({{-2.3f, -0.5f}, {0, -5.5f}, {2.3f, -0.5f}}, 2), {0, 0, -15.6f}));  // nose
  holes.Append(Moved(Box({13, 1.2f, 2}), {0, -14.2f, -15.6f}));  // the gap between the teeth
  Material white = Textured(Share(BoneTexture(740)));
  white.textureWorldSize = 16;
  white.own = true;
  Model m("death skull");
  m.Add(std::move(bone), white).Add(std::move(holes), Colour(kSoot));
  return m;
}

// Green bottle glass with a lighter streak where it catches the light.
Image BottleGlass(uint32_t seed) {
  Noise bubbles(seed, 16);
  return Procedural(kTextureSize, [&](float u, float v) {
    float streak = std::exp(-std::pow((u - 0.3f) * 12, 2.0f));
    return Mix(Rgb{0.16f, 0.45f, 0.20f} * (0.9f + 0.15f * bubbles.At(u * 16, v * 16)), Rgb{0.7f, 0.9f, 0.7f},
               streak * 0.5f);
  });
}

Model GlassBottle() {
  // A green bottle 36 tall, centred on its origin; geometry 0 is the glass, its own see-through
  // material (the game adds a sphere-mapped shine).
  Mesh glass = Lathe({{0, 0},
                      {6.5f, 0},
                      {7, 1},
                      {7, 19},
                      {5.5f, 23},
                      {2.4f, 26},
                      {2.2f, 32},
                      {2.8f, 33},
                      {2.8f, 34.5f},
                      {0, 34.5f}},
                     12, true);
  CylindricalUV(glass, 7);
  Mesh cork = Moved(Cylinder(2, 3.5f, 8), {0, 34.5f, 0});
  Mesh label = Lathe({{6.9f, 7}, {7.25f, 7}, {7.25f, 16}, {6.9f, 16}, {6.9f, 7}}, 12);
  CylindricalUV(label, 7.25f);
  ScaleUV(label, {1 / (2 * kPi * 7.25f), 1 / 9.0f}, {0.5f, 16 / 9.0f});
  for (Mesh* p : {&glass, &cork, &label}) Translate(*p, {0, -17.5f, 0});
  Material green = Textured(Share(BottleGlass(750)));
  green.textureWorldSize = 20;
  green.alpha = 0.8f;
  green.own = true;
  Model m("glass bottle");
  m.Add(std::move(glass), green).Add(std::move(cork), Colour(kFeltBrown));
  m.Add(std::move(label), Textured(Share(SignBoard("XXX", kIvory, kBarnRed, 64, 64, 751))));
  m.parts.back().material.textureWorldSize = 1;
  return m;
}

}  // namespace

std::vector<Model> BuildTargetPracticeModels() {
  std::vector<Model> models(TARGET_NUM_MODELS);
  models[TARGET_ObjType_TownArena] = TownArena();
  models[TARGET_ObjType_SwampArena] = SwampArena();
  models[TARGET_ObjType_Explosive] = TntKeg();
  models[TARGET_ObjType_Crate] = TargetCrate("target crate", CrateFace(kPineWood, Mark::kNone, 760));
  models[TARGET_ObjType_TimeBonus] = Hourglass();
  models[TARGET_ObjType_RapidFire] = TargetCrate("rapid-fire crate", CrateFace(kOldWood, Mark::kBolt, 761));
  models[TARGET_ObjType_DeathSkull] = DeathSkull();
  models[TARGET_ObjType_Glass] = GlassBottle();
  for (const Model& m : models)
    if (m.parts.empty()) throw std::logic_error("target practice model missing");
  return models;
}

void WriteTargetPracticeModels(DataFolder& data) {
  data.Write("models/targetpractice.km3d", WriteModelFile(BuildTargetPracticeModels()));
}

}  // namespace gen
