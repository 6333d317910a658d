// ":models:buildings.km3d": the town's buildings, one model each, in index order. Every building
// stands on the origin (its base at y 0), faces -z, and is made of closed, outward-facing pieces:
// bullets, missiles and the walker's line of sight must hit its walls from any side. Sizes are
// world units (the buildings are drawn at scale 1): a man is about 150 tall, a storey about 230.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "System/ModelIndices.h"
#include "content/Content.h"
#include "content/WorldModels.h"
#include "formats/Km3dWriter.h"
#include "kits/Building.h"
#include "kits/Lettering.h"
#include "kits/Props.h"

namespace gen {

namespace {

using namespace palette;

// The textures and materials the buildings share, made once per run.
struct Looks {
  // Each surface texture takes its own seed, 301 to 323; oldWood and deck share a colour and
  // differ only in the second argument and the seed.
  Material pine = Textured(Share(WoodPlanks(kPineWood, 4, 301)));
  Material oldWood = Textured(Share(WoodPlanks(kOldWood, 4, 302)));
  Material darkWood = Textured(Share(WoodPlanks(kDarkWood, 4, 303)));
  Material deck = Textured(Share(WoodPlanks(kOldWood, 5, 304)));
  Material redSiding = Textured(Share(WeatheredPaint(kBarnRed, kOldWood, 4, 305)));
  Material whiteSiding = Textured(Share(WeatheredPaint(kWhitewash, {0.62f, 0.58f, 0.52f}, 4, 306)));
  Material ochreSiding = Textured(Share(WeatheredPaint(kOchre, kOldWood, 4, 307)));
  Material sageSiding = Textured(Share(WeatheredPaint(kSageGreen, kPineWood, 4, 308)));
  Material blueSiding = Textured(Share(WeatheredPaint(kDustyBlue, kOldWood, 4, 309)));
  Material mustardSiding = Textured(Share(WeatheredPaint(kMustard, kOldWood, 4, 310)));
  Material blackSiding = Textured(Share(WeatheredPaint({0.20f, 0.20f, 0.22f}, kOldWood, 4, 311)));
  Material greenSiding = Textured(Share(WeatheredPaint(kArmyGreen, kOldWood, 4, 312)));
  Material whiteTrim = Textured(Share(WeatheredPaint(kWhitewash, {0.66f, 0.62f, 0.55f}, 2, 313)));
  Material brownTrim = Textured(Share(WeatheredPaint(kDarkWood, kOldWood, 2, 314)));
  Material shingles = Textured(Share(Shingles(kOldWood, 315)));
  Material greyShingles = Textured(Share(Shingles({0.42f, 0.40f, 0.38f}, 316)));
  Material tin = Textured(Share(Tin(kIron, 317)));
  Material bricks = Textured(Share(Bricks(kBrick, kMortar, 318)));
  Material stone = Textured(Share(Stone(kGraniteGrey, 319)));
  Material sandstone = Textured(Share(Stone(kSandstone, 320)));
  Material iron = Textured(Share(Metal(kIron, 321)));
  Material brass = Textured(Share(Metal(kBrass, 322)));
  Material soot = Colour(kSoot);
  Material tar = Textured(Share(Stone({0.22f, 0.21f, 0.20f}, 323)));

  // Window and door pictures go through Once rather than Textured; windowBroken differs from
  // window only in the true flag and its seed, so the shot-up saloon can swap one for the other.
  Material window = Once(Share(WindowPicture(kWhitewash, kBarnRed, false, 330)));
  Material windowGreen = Once(Share(WindowPicture(kArmyGreen, kMustard, false, 331)));
  Material windowDark = Once(Share(WindowPicture(kDarkWood, kIvory, false, 332)));
  Material windowBroken = Once(Share(WindowPicture(kWhitewash, kBarnRed, true, 333)));
  Material doorRed = Once(Share(DoorPicture(kBarnRed, kWhitewash, false, 334)));
  Material doorGreen = Once(Share(DoorPicture(kArmyGreen, kDarkWood, true, 335)));
  Material doorBrown = Once(Share(DoorPicture(kOldWood, kDarkWood, false, 336)));
  Material doorBlack = Once(Share(DoorPicture({0.16f, 0.16f, 0.18f}, kSteel, true, 337)));
  Material doorway = Once(Share(DoorwayPicture(338)));
  Material batwing = Once(Share(BatwingPicture(kWhitewash, 339)));
};

// A painted signboard texture sized to the board's shape.
Material SignMaterial(const std::string& text, Rgb board, Rgb ink, float w, float h, uint32_t seed) {
  // The width doubles from 64 while twice it stays within 1.3 times the board's aspect scaled to
  // 64 rows, up to 512: for the saloon's 290-by-70 board the limit is about 344.6, so 64 becomes
  // 128, then 256, giving a 256-by-64 texture.
  int height = 64, width = 64;
  while (width < 512 && float(width * 2) <= 64 * w / h * 1.3f) width *= 2;
  if (text.find('\n') != std::string::npos) height = 128, width = std::min(512, width * 2);
  return Once(Share(SignBoard(text, board, ink, width, height, seed)));
}

// One building lot: the model being built and the helpers that fix things to its walls.
struct Lot {
  Model model;
  Footprint f;
  // Front() sets it to 6 and Church to its tower's depth; Out() hands it only to front-wall
  // pieces, so windows, doors and signs there stand out by that much.
  float frontOut = 0;  // how far the false front stands out of the front wall

  Lot(const char* name, float width, float depth) : model(name), f{width, depth} {}

  void Add(const Mesh& m, const Material& mat) { model.Merge(m, mat); }

  float Out(Wall wall) const { return wall == Wall::kFront ? frontOut : 0; }

  void Walls(const Material& siding, float eaves) { Add(WallBox(f, eaves), siding); }

  // After Front(), if the building has one.
  void Gable(const Material& siding, const Material& roof, float eaves, float rise, float overhang = 18) {
    // Gable must come after Front because the roof's front overhang is read from frontOut: with a
    // false front it is 0, otherwise it matches the other edges. Church raises frontOut only after
    // its Gable, so its roof keeps the front overhang.
    Add(GableFill(f, eaves, rise), siding);
    // Behind a false front the roof stops at it.
    Add(GableRoof(f, eaves, rise, overhang, 5, frontOut > 0 ? 0.0f : overhang), roof);
  }

  // A board front with a cornice along its top edge.
  void Front(const Material& siding, const Material& trim, float height, FrontTop top) {
    // frontOut is set after the front mesh, and every front-wall helper called later pushes its
    // piece out by it.
    Add(FalseFront(f, height, top), siding);
    frontOut = 6;
    // Only flat and stepped tops get a cornice, centred 5 below the top edge and 5 before the
    // wall: the full width plus 14 for flat, 58 percent of it plus 14 for stepped, so 246 for the
    // 400-wide saloon.
    if (top == FrontTop::kFlat || top == FrontTop::kStepped)
      Add(Moved(Box({f.width * (top == FrontTop::kFlat ? 1.0f : 0.58f) + 14, 10, 14}),
                {0, height - 5, -f.depth / 2 - 5}),
          trim);
  }

  void Porch(const Material& deck, const Material& posts, const Material& roof, float depth, float height,
             int count) {
    gen::Porch p = FrontPorch(f, depth, height, count);
    Add(p.deck, deck), Add(p.posts, posts), Add(p.roof, roof);
  }

  // A flat porch roof that is also a balcony with a railing.
  void Balcony(const Material& deck, const Material& posts, const Material& rail, float depth, float height,
               int count) {
    gen::Porch p = FrontPorch(f, depth, height, count);
    Add(p.deck, deck), Add(p.posts, posts);
    // w is the footprint width plus 16 and z the middle of the porch in front of the wall: for the
    // saloon, w is 416 and z is -210 - 55 = -265.
    const float w = f.width + 16, z = -f.depth / 2 - depth / 2;
    // The slab is 8 wider than w and 6 deeper than the porch, shifted 3 further out, with its top
    // at height + 8, where the railings are placed.
    Add(BoxMapped(Moved(Box({w + 8, 8, depth + 6}), {0, height + 4, z - 3})), deck);
    Mesh r = Moved(Railing(w + 4, 45, 14), {0, height + 8, -f.depth / 2 - depth + 2});
    // The side railings are turned a quarter turn to run along the porch depth and stand at w / 2
    // + 1 either side, 3 inside the slab's edges at w / 2 + 4.
    for (float side : {-1.0f, 1.0f})
      r.Append(Moved(RotatedY(Railing(depth, 45, 14), kPi / 2), {side * (w / 2 + 1), height + 8, z}));
    Add(r, rail);
  }

  // The glass is centred h / 2 above up, so up is the sill height; the cap at h + 3 and the sill
  // at -2 share that origin and the same OnWall call, so the frame lines up with the glass.
  void Window(Wall wall, float across, float up, const Material& glass, const Material& trim, float w = 54,
              float h = 96) {
    Add(OnWall(Panel(w, h, 3), f, wall, across, up + h / 2, Out(wall)), glass);
    Mesh frame = Moved(Box({w + 12, 6, 7}), {0, h + 3, 3.5f});  // the cap
    frame.Append(Moved(Box({w + 8, 4, 8}), {0, -2, 4}));        // the sill
    Add(BoxMapped(OnWall(frame, f, wall, across, up, Out(wall))), trim);
  }

  // The panel is centred at up + h / 2, so up is the door's bottom: the saloon's balcony door with
  // up 250 and h 164 spans 250 to 414.
  void Door(Wall wall, float across, const Material& door, float w = 80, float h = 184, float up = 12) {
    Add(OnWall(Panel(w, h, 3), f, wall, across, up + h / 2, Out(wall)), door);
  }

  // Two doors side by side.
  void DoubleDoor(Wall wall, float across, const Material& door, float w = 120, float h = 190,
                  float up = 12) {
    // Each leaf is half the total width, centred a quarter width either side of across: w 120 at
    // across 0 gives two 60-wide leaves at -30 and 30 meeting in the middle.
    Door(wall, across - w / 4, door, w / 2, h, up);
    Door(wall, across + w / 4, door, w / 2, h, up);
  }

  void Sign(Wall wall, float across, float up, float w, float h, const std::string& text, Rgb board, Rgb ink,
            uint32_t seed, float tilt = 0) {
    // Unlike Window and Door, up is passed straight through, so it is the sign's centre height;
    // the tilt turns the panel about z before it goes on the wall.
    Mesh m = Panel(w, h, 4);
    RotateZ(m, tilt);
    Add(OnWall(m, f, wall, across, up, Out(wall)), SignMaterial(text, board, ink, w, h, seed));
  }
};

// ---- The buildings -------------------------------------------------------------------------

// The saloon: two storeys behind a stepped false front, a balcony over the boardwalk, swinging
// doors. The shot-up copy (the Shootout's other state) keeps every piece's place and size.
Model Saloon(const Looks& l, bool shotUp) {
  Lot lot(shotUp ? "saloon, shot up" : "saloon", 400, 420);
  const float eaves = 430;
  lot.Walls(l.redSiding, eaves);
  lot.Front(l.redSiding, l.whiteTrim, 560, FrontTop::kStepped);
  lot.Gable(l.redSiding, l.shingles, eaves, 60);
  // The balcony slab, one storey (230) up, has its top at 238, below the balcony door's bottom at
  // 250 and the upper windows at 285.
  lot.Balcony(l.deck, l.whiteTrim, l.whiteTrim, 110, 230, 5);
  const Material& glass = shotUp ? l.windowBroken : l.window;
  for (float x : {-150.0f, -90.0f, 90.0f, 150.0f}) lot.Window(Wall::kFront, x, 60, glass, l.whiteTrim);
  for (float x : {-120.0f, 120.0f}) lot.Window(Wall::kFront, x, 285, glass, l.whiteTrim);
  lot.Door(Wall::kFront, 0, shotUp ? l.doorway : l.doorRed, 70, 164, 250);  // the balcony door
  lot.Door(Wall::kFront, 0, l.doorway, 100, 190);
  // The swinging doors: closed, or one torn off and one hanging open.
  if (!shotUp) {
    for (float x : {-25.0f, 25.0f}) lot.Door(Wall::kFront, x, l.batwing, 48, 70, 70 + 3);
  } else {
    // Shifting the panel by 24, half its width, puts one edge on the axis, so RotateY swings it
    // about that edge; at -49, the left leaf's outer edge, and 108, the closed leaves' centre
    // height, it hangs from the doorway side.
    Mesh hanging = Panel(48, 70, 3);
    Translate(hanging, {24, 0, 0});
    RotateY(hanging, -1.1f);  // swung outward on its hinge
    lot.Add(OnWall(hanging, lot.f, Wall::kFront, -49, 108, 3), l.batwing);
  }
  for (float z : {-120.0f, 0.0f, 120.0f}) {
    lot.Window(Wall::kLeft, z, 60, glass, l.whiteTrim);
    lot.Window(Wall::kRight, -z, 285, glass, l.whiteTrim);
  }
  lot.Sign(Wall::kFront, 0, 470, 290, 70, "SALOON", kIvory, kBarnRed, 340, shotUp ? -0.09f : 0);
  // In both states, so that the two share one footprint.
  lot.Add(Moved(HitchingRail(160), {0, 0, -210 - 110 - 40}), l.oldWood);
  return lot.model;
}

Model Bank(const Looks& l) {
  Lot lot("bank", 360, 380);
  const float eaves = 320;
  lot.Walls(l.bricks, eaves);
  // The cornice spans eaves to eaves + 14, overhanging 8; the parapet rises from there to eaves +
  // 40; the tar roof is inset 16 overall and centred at eaves + 41.
  lot.Add(Moved(Box({lot.f.width + 16, 14, lot.f.depth + 16}), {0, eaves + 7, 0}), l.sandstone);  // cornice
  lot.Add(Moved(Box({lot.f.width + 4, 26, lot.f.depth + 4}), {0, eaves + 27, 0}), l.bricks);      // parapet
  lot.Add(Moved(Box({lot.f.width - 16, 4, lot.f.depth - 16}), {0, eaves + 41, 0}), l.tar);        // roof
  // Each pilaster moves 11 toward the middle, so its outer edge lies at 176, 4 inside the 180
  // half-width; z -196 with depth 12 sets its back on the front wall at -190.
  for (float x : {-176.0f, 176.0f})
    lot.Add(Moved(Box({22, eaves, 12}), {x - (x > 0 ? 11 : -11), eaves / 2, -196}),
            l.sandstone);                                         // pilasters
  // Two steps against the front wall at -190: this one 50 deep up to 10, the next 28 deep from 10
  // to 20, which is why the bank's doors start at 20.
  lot.Add(Moved(Box({170, 10, 50}), {0, 5, -215}), l.sandstone);  // steps
  lot.Add(Moved(Box({130, 10, 28}), {0, 15, -204}), l.sandstone);
  lot.DoubleDoor(Wall::kFront, 0, l.doorGreen, 120, 196, 20);
  for (float x : {-120.0f, 120.0f}) lot.Window(Wall::kFront, x, 70, l.windowGreen, l.sandstone, 62, 130);
  for (float z : {-100.0f, 100.0f}) {
    lot.Window(Wall::kLeft, z, 80, l.windowGreen, l.sandstone, 54, 110);
    lot.Window(Wall::kRight, z, 80, l.windowGreen, l.sandstone, 54, 110);
  }
  lot.Sign(Wall::kFront, 0, 262, 200, 56, "BANK", kSafeGreen, kGold, 341);
  return lot.model;
}

Model GeneralStore(const Looks& l) {
  Lot lot("general store", 440, 380);
  const float eaves = 250;
  lot.Walls(l.ochreSiding, eaves);
  lot.Front(l.ochreSiding, l.brownTrim, 360, FrontTop::kStepped);
  lot.Gable(l.ochreSiding, l.shingles, eaves, 80);
  lot.Porch(l.deck, l.brownTrim, l.tin, 100, 210, 5);
  lot.DoubleDoor(Wall::kFront, 0, l.doorGreen, 110, 186);
  for (float x : {-140.0f, 140.0f}) lot.Window(Wall::kFront, x, 45, l.windowDark, l.brownTrim, 120, 120);
  for (float z : {-90.0f, 90.0f}) lot.Window(Wall::kRight, z, 60, l.windowDark, l.brownTrim);
  lot.Window(Wall::kLeft, 0, 60, l.windowDark, l.brownTrim);
  lot.Sign(Wall::kFront, 0, 290, 380, 64, "GENERAL STORE", kIvory, kDarkWood, 342);
  // Wares on the boardwalk: a barrel and a stack of crates.
  BarrelShape keg{44, 15, 18};
  lot.Add(Moved(BarrelStaves(keg), {-95, 12, -255}), Textured(l.oldWood.texture));
  lot.Add(Moved(BarrelHoops(keg, {5, 39}), {-95, 12, -255}), l.iron);
  // The lower crate spans 12 to 52, level with the barrel's lift of 12; the upper one, 32 tall at
  // 68, rests on it from 52 to 84.
  lot.Add(Moved(Box({44, 40, 40}), {185, 32, -250}), l.pine);
  lot.Add(Moved(Box({36, 32, 36}), {180, 68, -248}), l.pine);
  return lot.model;
}

// A five-pointed star plaque facing -z, `r` across the points.
Mesh Star(float r, float thick) {
  // Ten corners alternate between distance r and 0.42 r from the centre, 36 degrees apart; i = 0
  // gives the top tip at (0, r), and each step turns toward negative x.
  std::vector<Vec2> star;
  for (int i = 0; i < 10; i++) {
    float a = float(i) * kPi / 5, k = i % 2 ? 0.42f * r : r;
    star.push_back({-k * std::sin(a), k * std::cos(a)});
  }
  return Extrude(star, thick);
}

Model SheriffsOffice(const Looks& l) {
  Lot lot("sheriff's office", 320, 320);
  const float eaves = 235;
  lot.Walls(l.sageSiding, eaves);
  lot.Front(l.sageSiding, l.whiteTrim, 340, FrontTop::kPeaked);
  lot.Gable(l.sageSiding, l.shingles, eaves, 70);
  lot.Porch(l.deck, l.whiteTrim, l.shingles, 90, 205, 3);
  lot.Door(Wall::kFront, -60, l.doorBrown);
  lot.Window(Wall::kFront, 70, 60, l.window, l.whiteTrim, 70, 96);
  lot.Window(Wall::kLeft, 0, 60, l.window, l.whiteTrim);
  lot.Window(Wall::kRight, 40, 60, l.window, l.whiteTrim);
  lot.Sign(Wall::kFront, 0, 255, 250, 54, "SHERIFF", kIvory, kDarkWood, 343);
  // The star, centred at 303 on the 340-high peaked front, stands 8 before the front wall, past
  // the 6 of the false front.
  lot.Add(Moved(Star(22, 4), {0, 303, -lot.f.depth / 2 - 8}), l.brass);
  lot.Add(Moved(HitchingRail(140), {0, 0, -160 - 90 - 40}), l.oldWood);
  return lot.model;
}

// A small barred window: dark glass behind iron bars.
void BarredWindow(Lot& lot, const Looks& l, Wall wall, float across, float up) {
  // The opening is a 50-square panel centred 25 above up; the four bars at -15, -5, 5 and 15 are
  // 54 tall, passing it by 2 at top and bottom, where the rails at 52 and -2 cross them.
  lot.Add(OnWall(Panel(50, 50, 2), lot.f, wall, across, up + 25, lot.Out(wall)), l.doorway);
  Mesh bars;
  for (int i = 0; i < 4; i++) bars.Append(Moved(Box({3, 54, 3}), {-15.0f + 10 * float(i), 25, 3.5f}));
  bars.Append(Moved(Box({56, 4, 4}), {0, 52, 3.5f}));
  bars.Append(Moved(Box({56, 4, 4}), {0, -2, 3.5f}));
  lot.Add(OnWall(bars, lot.f, wall, across, up, lot.Out(wall)), l.iron);
}

Model Jail(const Looks& l) {
  Lot lot("jail", 320, 300);
  const float eaves = 230;
  lot.Walls(l.stone, eaves);
  // As on the bank: a cornice overhanging 6 a side from eaves to eaves + 12, a stone cap up to
  // eaves + 30, then a tar slab inset 12 a side.
  lot.Add(Moved(Box({lot.f.width + 12, 12, lot.f.depth + 12}), {0, eaves + 6, 0}), l.sandstone);
  lot.Add(Moved(Box({lot.f.width - 8, 18, lot.f.depth - 8}), {0, eaves + 21, 0}), l.stone);
  lot.Add(Moved(Box({lot.f.width - 24, 4, lot.f.depth - 24}), {0, eaves + 31, 0}), l.tar);
  lot.Door(Wall::kFront, -70, l.doorBlack, 84, 184, 0);
  // The lintel's box is centred on its origin, so at 190 it spans 184 to 196 and covers the top of
  // the 184-high door that starts at the ground.
  lot.Add(OnWall(Moved(Box({100, 12, 8}), {0, 0, 4}), lot.f, Wall::kFront, -70, 190), l.sandstone);  // lintel
  BarredWindow(lot, l, Wall::kFront, 80, 110);
  for (float z : {-80.0f, 80.0f}) {
    BarredWindow(lot, l, Wall::kLeft, z, 120);
    BarredWindow(lot, l, Wall::kRight, z, 120);
  }
  lot.Sign(Wall::kFront, 0, 214, 150, 40, "JAIL", {0.25f, 0.22f, 0.2f}, kIvory, 344);
  return lot.model;
}

Model Hotel(const Looks& l) {
  Lot lot("hotel", 460, 400);
  const float eaves = 450;
  lot.Walls(l.blueSiding, eaves);
  lot.Front(l.blueSiding, l.whiteTrim, 570, FrontTop::kRounded);
  lot.Gable(l.blueSiding, l.greyShingles, eaves, 60);
  lot.Balcony(l.deck, l.whiteTrim, l.whiteTrim, 110, 235, 6);
  lot.DoubleDoor(Wall::kFront, 0, l.doorRed, 120, 190);
  for (float x : {-170.0f, -100.0f, 100.0f, 170.0f}) lot.Window(Wall::kFront, x, 60, l.window, l.whiteTrim);
  for (float x : {-170.0f, -60.0f, 60.0f, 170.0f}) lot.Window(Wall::kFront, x, 285, l.window, l.whiteTrim);
  for (float z : {-110.0f, 0.0f, 110.0f})
    for (float up : {60.0f, 285.0f}) {
      lot.Window(Wall::kLeft, z, up, l.window, l.whiteTrim);
      lot.Window(Wall::kRight, z, up, l.window, l.whiteTrim);
    }
  lot.Sign(Wall::kFront, 0, 470, 300, 70, "HOTEL", kWhitewash, kDustyBlue * 0.6f, 345);
  return lot.model;
}

// Barn doors with a Z brace, a hayloft door above and a beam for the hay hoist.
Model LiveryStable(const Looks& l) {
  Lot lot("livery stable", 420, 460);
  const float eaves = 270, rise = 150;
  lot.Walls(l.redSiding, eaves);
  lot.Gable(l.redSiding, l.shingles, eaves, rise, 24);
  // Two 96-wide barn doors at -50 and 50 meet across the middle; side * 0.95 mirrors the diagonal
  // brace between them.
  for (float side : {-1.0f, 1.0f}) {
    Mesh door = Panel(96, 210, 4);
    lot.Add(OnWall(door, lot.f, Wall::kFront, side * 50, 105), l.oldWood);
    Mesh brace = Moved(Box({96, 10, 3}), {0, 0, 5.5f});
    brace.Append(Moved(RotatedZ(Box({120, 9, 3}), side * 0.95f), {0, 0, 5.5f}));
    brace.Append(Moved(Box({96, 10, 3}), {0, 95, 5.5f}));
    brace.Append(Moved(Box({96, 10, 3}), {0, -95, 5.5f}));
    lot.Add(BoxMapped(OnWall(brace, lot.f, Wall::kFront, side * 50, 105)), l.whiteTrim);
  }
  // Centred at eaves + 35, the 90-high hayloft door spans 260 to 350, inside the gable that rises
  // from 270 to 420.
  lot.Add(OnWall(Panel(80, 90, 3), lot.f, Wall::kFront, 0, eaves + 35), l.doorway);  // hayloft
  // The beam is moved 30 along its 60 length so it runs from the wall outward, at 390, 30 below
  // the ridge.
  lot.Add(OnWall(Moved(Box({12, 12, 60}), {0, 0, 30}), lot.f, Wall::kFront, 0, eaves + rise - 30),
          l.darkWood);
  lot.Sign(Wall::kFront, 0, 236, 220, 44, "LIVERY", kIvory, kBarnRed, 346);
  for (float z : {-140.0f, 0.0f, 140.0f}) {
    lot.Add(OnWall(Panel(60, 50, 3), lot.f, Wall::kLeft, z, 170), l.doorway);
    lot.Add(OnWall(Panel(60, 50, 3), lot.f, Wall::kRight, z, 170), l.doorway);
  }
  lot.Add(Moved(Box({40, 30, 56}), {-150, 15, -262}), Textured(Share(Cloth(kStraw, 347))));  // a hay bale
  return lot.model;
}

// A pointed-arch window outline `w` wide and `h` tall, for extruding.
std::vector<Vec2> PointedArch(float w, float h) {
  // The outline goes bottom-left, bottom-right and up the right side to h - 0.8 w, where the arch
  // starts; four points then curve in and up to the apex at (0, h). For w 50 and h 130 the sides
  // end at 90 and the arch rises 40.
  std::vector<Vec2> o = {{-w / 2, 0}, {w / 2, 0}, {w / 2, h - w * 0.8f}};
  for (int i = 1; i < 5; i++) {
    float t = float(i) / 5;
    o.push_back({w / 2 * (1 - t * t * 0.6f - t * 0.4f), h - w * 0.8f + w * 0.8f * std::sin(t * kPi / 2)});
  }
  o.push_back({0, h});
  size_t n = o.size();
  // Mirrors the right-hand points from the one below the apex back to index 2, the arch start, so
  // the outline comes down the left side; the apex is not repeated and the first point closes the
  // loop.
  for (size_t i = n - 2; i >= 2; i--) o.push_back({-o[i].x, o[i].y});
  return o;
}

Model Church(const Looks& l) {
  Lot lot("church", 300, 480);
  const float eaves = 270, rise = 150;
  lot.Walls(l.whiteSiding, eaves);
  lot.Gable(l.whiteSiding, l.greyShingles, eaves, rise, 16);
  // The steeple: a square tower through the front, a belfry and a spire with a cross.
  const float tz = -lot.f.depth / 2 - 30;
  // The tower, 120 deep at tz = -270, spans -330 to -210 and so passes through the front wall at
  // -240; stacked up, tower 0 to 440, trim to 454, belfry to 544, trim to 554, where the spire
  // starts.
  lot.Add(Moved(Box({120, 440, 120}), {0, 220, tz}), l.whiteSiding);
  lot.Add(Moved(Box({134, 14, 134}), {0, 447, tz}), l.whiteTrim);
  lot.Add(Moved(Box({104, 90, 104}), {0, 499, tz}), l.whiteSiding);
  lot.Add(Moved(Box({120, 10, 120}), {0, 549, tz}), l.whiteTrim);
  for (int side = 0; side < 4; side++)
    lot.Add(Moved(RotatedY(Moved(Panel(44, 64, 2), {0, 502, 52}), float(side) * kPi / 2), {0, 0, tz}),
            l.doorway);
  Mesh spire = RotatedY(Cone(84, 170, 4), kPi / 4);
  lot.Add(BoxUV(Translate(spire, {0, 554, tz})), l.greyShingles);
  // The spire rises from 554 to 724, so the 50-tall upright centred at 749 starts at its tip; the
  // arm crosses at 758.
  Mesh cross = Moved(Box({6, 50, 6}), {0, 749, tz});
  cross.Append(Moved(Box({30, 6, 6}), {0, 758, tz}));
  lot.Add(cross, Textured(Share(Metal(kGold, 348))));
  // The door and a window on the steeple's front, which stands 90 before the front wall.
  const float towerFront = -tz + 60 - lot.f.depth / 2;
  lot.frontOut = towerFront;
  lot.DoubleDoor(Wall::kFront, 0, l.doorBrown, 90, 170, 0);
  // Pointed windows down both sides and over the door.
  Material glass = Once(Share(WindowPicture(kDustyBlue * 0.8f, kBarnRed, false, 349)));
  for (float z : {-140.0f, -20.0f, 100.0f, 200.0f}) {
    if (z > 190) continue;
    for (Wall wall : {Wall::kLeft, Wall::kRight}) {
      Mesh pane = Extrude(PointedArch(50, 130), 3);
      Translate(pane, {0, 0, 1.5f});
      MapOnce(pane, {0, 65, 3}, {1, 0, 0}, {0, 1, 0}, 50, 130);
      lot.Add(OnWall(pane, lot.f, wall, wall == Wall::kLeft ? z : -z, 80), glass);
    }
  }
  Mesh rose = Extrude(PointedArch(40, 90), 3);
  MapOnce(Translate(rose, {0, 0, 1.5f}), {0, 45, 3}, {1, 0, 0}, {0, 1, 0}, 40, 90);
  // The window over the door takes towerFront as its outward offset, so it sits on the steeple's
  // face, not the wall behind it.
  lot.Add(OnWall(rose, lot.f, Wall::kFront, 0, 260, towerFront), glass);
  lot.Add(Moved(Box({140, 10, 40}), {0, 5, tz - 70}), l.deck);  // the step
  return lot.model;
}

Model Blacksmith(const Looks& l) {
  Lot lot("blacksmith", 380, 340);
  const float eaves = 240;
  lot.Walls(l.oldWood, eaves);
  lot.Gable(l.oldWood, l.tin, eaves, 70, 30);
  // The 210-wide opening at -40 spans -145 to 65; the posts at -150 and 70 frame it, and the
  // 240-wide header at 207 spans -160 to 80 and 200 to 214, covering both posts.
  lot.Add(OnWall(Panel(210, 200, 3), lot.f, Wall::kFront, -40, 100), l.doorway);  // the open forge
  for (float x : {-150.0f, 70.0f})
    lot.Add(OnWall(Moved(Box({14, 210, 8}), {0, 105, 4}), lot.f, Wall::kFront, x, 0), l.darkWood);
  lot.Add(OnWall(Moved(Box({240, 14, 8}), {0, 0, 4}), lot.f, Wall::kFront, -40, 207), l.darkWood);
  lot.Window(Wall::kFront, 130, 70, l.windowDark, l.darkWood);
  // A brick chimney up the right wall, smoke-blackened at the top.
  lot.Add(Moved(Box({60, 380, 60}), {lot.f.width / 2 + 30, 190, 40}), l.bricks);
  lot.Add(Moved(Box({70, 16, 70}), {lot.f.width / 2 + 30, 388, 40}), l.soot);
  // The anvil on its stump before the door.
  Mesh stump = Cylinder(20, 40, 8);
  lot.Add(Moved(stump, {-40, 0, -220}), l.darkWood);
  Mesh anvil = Moved(Box({44, 14, 20}), {-40, 47, -220});
  anvil.Append(Moved(Box({22, 10, 14}), {-40, 40, -220}));
  anvil.Append(Moved(RotatedZ(Cone(7, 20, 4), -kPi / 2), {-18, 49, -220}));
  lot.Add(anvil, l.iron);
  lot.Sign(Wall::kFront, 0, 258, 300, 50, "BLACKSMITH", kSoot * 2.5f, kIvory, 350);
  return lot.model;
}

// A striped pole: a cylinder with red, white and blue bands wound round it.
Image BarberStripes() {
  return Procedural(64, [](float u, float v) {
    // t = u + v runs diagonally, so round the cylinder the bands wind as a helix; band is the
    // fractional part of 3t, three repeats per tile: for u + v = 0.5, 3t is 1.5, band 0.5, and the
    // colour is blue.
    float t = u + v;  // a helix
    float band = t * 3 - std::floor(t * 3);
    if (band < 0.33f) return kBarnRed;
    if (band < 0.5f) return kWhitewash;
    if (band < 0.83f) return kDustyBlue * 0.8f;
    return kWhitewash;
  });
}

Model Barber(const Looks& l) {
  Lot lot("barber", 240, 280);
  const float eaves = 225;
  lot.Walls(l.blueSiding, eaves);
  lot.Front(l.blueSiding, l.whiteTrim, 310, FrontTop::kRounded);
  lot.Gable(l.blueSiding, l.shingles, eaves, 60);
  lot.Door(Wall::kFront, -50, l.doorRed);
  lot.Window(Wall::kFront, 55, 55, l.window, l.whiteTrim, 80, 100);
  lot.Window(Wall::kRight, 0, 60, l.window, l.whiteTrim);
  lot.Sign(Wall::kFront, 0, 255, 190, 46, "BARBER", kWhitewash, kBarnRed, 351);
  Material stripes = Textured(Share(BarberStripes()));
  stripes.textureWorldSize = 40;
  Mesh pole = Cylinder(7, 90, 10);
  CylindricalUV(pole, 7);
  lot.Add(Moved(pole, {-110, 60, -150}), stripes);
  Mesh caps = Moved(Sphere(9, 8, 5), {-110, 156, -150});
  caps.Append(Moved(Cylinder(9, 8, 8), {-110, 52, -150}));
  lot.Add(caps, l.brass);
  // At -143 the 16-deep bracket spans -151 to -135, from the pole at -150 to the front wall at
  // -140 and a little into it.
  lot.Add(Moved(Box({6, 20, 16}), {-110, 110, -143}), l.iron);  // the bracket to the wall
  return lot.model;
}

// A coffin outline: wide at the shoulders, narrow at the feet.
Mesh Coffin() {
  Mesh c = Extrude({{-14, 0}, {14, 0}, {22, 120}, {16, 170}, {-16, 170}, {-22, 120}}, 20);
  return std::move(BoxUV(c));
}

Model Undertaker(const Looks& l) {
  Lot lot("undertaker", 280, 320);
  const float eaves = 235;
  lot.Walls(l.blackSiding, eaves);
  lot.Front(l.blackSiding, l.whiteTrim, 330, FrontTop::kPeaked);
  lot.Gable(l.blackSiding, l.greyShingles, eaves, 70);
  lot.Door(Wall::kFront, -55, l.doorBlack);
  lot.Window(Wall::kFront, 60, 60, l.windowDark, l.whiteTrim, 70, 100);
  lot.Window(Wall::kLeft, 0, 60, l.windowDark, l.whiteTrim);
  lot.Sign(Wall::kFront, 0, 258, 240, 50, "UNDERTAKER", kSoot * 2, kWhitewash, 352);
  Mesh coffin = Coffin();
  RotateX(coffin, -0.16f);  // leaning against the wall
  // Half the depth is 160, so the coffin stands 26 before the front wall at z -186, lifted 2.
  lot.Add(Moved(coffin, {118, 2, -lot.f.depth / 2 - 26}), l.darkWood);
  return lot.model;
}

// A wooden tank on four splayed legs with a conical roof and a ladder.
Model WaterTower(const Looks& l) {
  Model m("water tower");
  const float legTop = 230, spread = 110, top = 80;
  Mesh legs;
  for (int i = 0; i < 4; i++) {
    // i % 2 chooses the x side and i / 2 the z side, so the four values of i reach all four
    // corners; each leg leans in from 110 at the ground to 80 at its top.
    float sx = i % 2 ? 1.0f : -1.0f, sz = i / 2 ? 1.0f : -1.0f;
    Vec3 bottom = {sx * spread, 0, sz * spread}, upper = {sx * top, legTop, sz * top};
    legs.Append(Tube({bottom, upper}, {7, 6}, 4));
  }
  for (float y : {60.0f, 150.0f})  // cross braces around the legs
    for (int side = 0; side < 4; side++) {
      // r follows the legs' lean linearly with height, so each brace meets them: at y 60, r = 110
      // - 30 * 60 / 230, about 102.2.
      float r = spread + (top - spread) * y / legTop;
      Mesh brace = Moved(Box({2 * r, 6, 5}), {0, y, -r});
      legs.Append(RotateY(brace, float(side) * kPi / 2));
    }
  BoxUV(legs);
  m.Merge(legs, Textured(Share(WoodPlanks(kDarkWood, 4, 360))));
  Mesh deck = Moved(Box({2 * top + 30, 10, 2 * top + 30}), {0, legTop + 5, 0});
  m.Merge(BoxUV(deck), Textured(Share(WoodPlanks(kOldWood, 5, 361))));
  BarrelShape tank{120, 88, 90};
  Material staves = Textured(Share(WoodPlanks(kPineWood, 6, 362)));
  m.Merge(Moved(BarrelStaves(tank, 16), {0, legTop + 10, 0}), staves);
  m.Merge(Moved(BarrelHoops(tank, {12, 45, 80, 110}, 16), {0, legTop + 10, 0}), l.iron);
  m.Merge(BoxMapped(Moved(Cone(104, 60, 16), {0, legTop + 128, 0})), l.shingles);
  Mesh ladder;
  for (float x : {-14.0f, 14.0f})
    ladder.Append(Tube({{x, 0, -spread - 6}, {x, legTop + 10, -top - 16}}, {2.5f, 2.5f}, 4));
  for (int i = 1; i < 12; i++) {
    float t = float(i) / 12;
    // Rungs follow the rails: at t = i / 12 the height is t times 240 and z moves from -116 toward
    // -96 along the same line; i from 1 to 11 leaves both ends bare.
    ladder.Append(Moved(Box({28, 3, 3}), {0, t * (legTop + 10), -spread - 6 + t * (spread - top - 10)}));
  }
  m.Merge(BoxUV(ladder), l.oldWood);
  Mesh board = RotatedY(Panel(110, 30, 4), kPi);  // on the tank's front, facing -z
  m.Merge(Translate(board, {0, legTop + 62, -86}), SignMaterial("WATER", kIvory, kDarkWood, 110, 30, 363));
  return m;
}

Model Windmill(const Looks& l) {
  Model m("windmill");
  const float height = 330;
  Mesh tower;
  for (int i = 0; i < 4; i++) {
    float sx = i % 2 ? 1.0f : -1.0f, sz = i / 2 ? 1.0f : -1.0f;
    tower.Append(Tube({{sx * 70, 0, sz * 70}, {sx * 16, height, sz * 16}}, {5, 4}, 4));
  }
  for (float y : {80.0f, 170.0f, 250.0f})
    for (int side = 0; side < 4; side++) {
      float r = 70 + (16 - 70) * y / height;
      tower.Append(RotatedY(Moved(Box({2 * r, 5, 4}), {0, y, -r}), float(side) * kPi / 2));
      // The diagonal is 0.9 times the hypotenuse of the 2r face width and an 80 rise, tilted by
      // atan2(80, 2r) and centred 40 below its brace.
      Mesh diag = Box({std::sqrt(2 * r * 2 * r + 80 * 80.0f) * 0.9f, 3, 3});
      RotateZ(diag, std::atan2(80.0f, 2 * r));
      tower.Append(RotatedY(Moved(diag, {0, y - 40, -r}), float(side) * kPi / 2));
    }
  m.Merge(BoxUV(tower), l.darkWood);
  // The wheel: blades fanned round a hub facing -z, a tail vane behind.
  Mesh blades;
  // Each blade lies 20 to 90 out from the hub along y, is twisted 0.35 about its own length, then
  // fanned to one of 16 angles 22.5 degrees apart.
  for (int i = 0; i < 16; i++) {
    Mesh blade = Moved(Box({14, 70, 2}), {0, 55, 0});
    RotateY(blade, 0.35f);
    blades.Append(RotateZ(blade, float(i) * 2 * kPi / 16));
  }
  Translate(blades, {0, height + 20, -34});
  m.Merge(BoxUV(blades), l.whiteTrim);
  Mesh works = Moved(RotatedX(Cylinder(10, 60, 8), kPi / 2), {0, height + 20, -40});
  works.Append(Moved(Box({36, 22, 30}), {0, height + 12, -10}));
  m.Merge(works, l.iron);
  // The boom spans z -5 to 105 and the vane plate 75 to 145, behind the tower, opposite the wheel
  // at -34.
  Mesh vane = Moved(Box({4, 8, 110}), {0, height + 20, 50});
  vane.Append(Moved(Box({3, 60, 70}), {0, height + 30, 110}));
  m.Merge(BoxUV(vane), l.redSiding);
  m.Merge(Moved(Box({60, 8, 60}), {0, height - 4, 0}), l.deck);
  // A water trough at its foot.
  m.Merge(Moved(Box({120, 40, 50}), {0, 20, -110}), l.darkWood);
  return m;
}

Model Depot(const Looks& l) {
  // A long station house with its ridge along x and a deep canopy over the platform.
  Lot lot("depot", 560, 260);
  const float eaves = 240;
  lot.Walls(l.mustardSiding, eaves);
  // The gable pieces are built on the footprint with width and depth swapped, 260 by 560, then
  // turned a quarter turn to fit the real 560-by-260 walls.
  Footprint turned{lot.f.depth, lot.f.width};
  lot.Add(RotatedY(GableFill(turned, eaves, 80), kPi / 2), l.mustardSiding);
  lot.Add(BoxMapped(RotatedY(GableRoof(turned, eaves, 80, 20), kPi / 2)), l.greyShingles);
  Mesh canopy = Box({600, 6, 110});
  RotateX(canopy, -0.18f);
  // Tilted by -0.18, the 110-deep canopy centred 55 before the front wall at -130 reaches out to
  // about -240, at 228.
  lot.Add(BoxMapped(Moved(canopy, {0, eaves - 12, -lot.f.depth / 2 - 55})), l.greyShingles);
  Mesh brackets;
  for (float x : {-270.0f, -90.0f, 90.0f, 270.0f})
    brackets.Append(Moved(Box({8, 230, 8}), {x, 115, -lot.f.depth / 2 - 100}));
  lot.Add(BoxUV(brackets), l.brownTrim);
  // The platform spans z -260 to -120 and rises to 16, which is why the depot door starts at 16.
  lot.Add(Moved(Box({620, 16, 140}), {0, 8, -lot.f.depth / 2 - 60}), l.deck);  // the platform
  lot.DoubleDoor(Wall::kFront, -80, l.doorGreen, 110, 186, 16);
  lot.Window(Wall::kFront, 60, 70, l.windowGreen, l.brownTrim, 70, 90);  // the ticket window
  for (float x : {-220.0f, 180.0f, 240.0f}) lot.Window(Wall::kFront, x, 70, l.windowGreen, l.brownTrim);
  for (float z : {-50.0f, 50.0f}) {
    lot.Window(Wall::kLeft, z, 70, l.windowGreen, l.brownTrim);
    lot.Window(Wall::kRight, z, 70, l.windowGreen, l.brownTrim);
  }
  lot.Sign(Wall::kFront, 0, 200, 200, 40, "DEPOT", kIvory, kDarkWood, 364);
  return lot.model;
}

Image CrescentDoor(uint32_t seed) {
  Image img = DoorPicture(kOldWood, kDarkWood, false, seed);
  for (int y = 0; y < img.height; y++)
    for (int x = 0; x < img.width; x++) {
      // A pixel turns dark when within radius 10 of (32, 24) but outside radius 8 of (36, 22); the
      // cut-out circle lies toward +x, so the crescent's horns point that way.
      float dx = float(x) - 32, dy = float(y) - 24;
      bool moon = dx * dx + dy * dy < 100 && (dx - 4) * (dx - 4) + (dy + 2) * (dy + 2) > 64;
      if (moon) img.Set(x, y, {0.05f, 0.04f, 0.03f});
    }
  return img;
}

Model Outhouse(const Looks& l) {
  Lot lot("outhouse", 80, 80);
  lot.Walls(l.oldWood, 190);
  lot.Add(ShedRoof(lot.f, 205, 180, 10), l.tin);
  lot.Door(Wall::kFront, 0, Once(Share(CrescentDoor(370))), 60, 170, 4);
  return lot.model;
}

Model PostOffice(const Looks& l) {
  Lot lot("post office", 300, 320);
  const float eaves = 235;
  lot.Walls(l.mustardSiding, eaves);
  lot.Front(l.mustardSiding, l.brownTrim, 320, FrontTop::kFlat);
  lot.Gable(l.mustardSiding, l.shingles, eaves, 70);
  lot.Porch(l.deck, l.brownTrim, l.tin, 90, 205, 4);
  lot.Door(Wall::kFront, 0, l.doorGreen);
  for (float x : {-95.0f, 95.0f}) lot.Window(Wall::kFront, x, 60, l.windowGreen, l.brownTrim);
  lot.Window(Wall::kLeft, 0, 60, l.windowGreen, l.brownTrim);
  lot.Sign(Wall::kFront, 0, 262, 270, 60, "POST OFFICE", kIvory, kSafeGreen, 371);
  // A telegraph pole at the corner with its crossarm and insulators.
  Mesh pole = Cylinder(6, 380, 6);
  pole.Append(Moved(Box({90, 8, 8}), {0, 350, 0}));
  lot.Add(Moved(pole, {175, 0, -200}), l.darkWood);
  Mesh glass;
  for (float x : {-38.0f, -14.0f, 14.0f, 38.0f}) glass.Append(Moved(Cylinder(3, 9, 6), {175 + x, 354, -200}));
  lot.Add(glass, Colour({0.35f, 0.55f, 0.45f}));
  return lot.model;
}

}  // namespace

std::vector<Model> BuildBuildingModels() {
  Looks l;
  // Slots are filled by index constant rather than call order, so each model's place in the vector
  // matches its index; one Looks serves every building.
  std::vector<Model> models(BUILDING_NUM_MODELS);
  models[BUILDING_ObjType_Saloon] = Saloon(l, false);
  models[BUILDING_ObjType_Bank] = Bank(l);
  models[BUILDING_ObjType_GeneralStore] = GeneralStore(l);
  models[BUILDING_ObjType_SheriffsOffice] = SheriffsOffice(l);
  models[BUILDING_ObjType_Jail] = Jail(l);
  models[BUILDING_ObjType_Hotel] = Hotel(l);
  models[BUILDING_ObjType_LiveryStable] = LiveryStable(l);
  models[BUILDING_ObjType_Church] = Church(l);
  models[BUILDING_ObjType_Blacksmith] = Blacksmith(l);
  models[BUILDING_ObjType_Barber] = Barber(l);
  models[BUILDING_ObjType_Undertaker] = Undertaker(l);
  models[BUILDING_ObjType_WaterTower] = WaterTower(l);
  models[BUILDING_ObjType_Windmill] = Windmill(l);
  models[BUILDING_ObjType_Depot] = Depot(l);
  models[BUILDING_ObjType_Outhouse] = Outhouse(l);
  models[BUILDING_ObjType_PostOffice] = PostOffice(l);
  models[BUILDING_ObjType_SaloonShotUp] = Saloon(l, true);
  for (Model& m : models) {
    // A slot with no parts, such as one left unassigned, throws here, which main reports and
    // answers with exit code 1.
    if (m.parts.empty()) throw std::logic_error("building model missing");
    // Buildings sit on their bottom; splayed legs and the like must not reach below y 0.
    Mesh all;
    for (const Part& p : m.parts) all.Append(p.mesh);
    const float bottom = MeshBounds(all).min.y;
    for (Part& p : m.parts) Translate(p.mesh, {0, -bottom, 0});
  }
  return models;
}

void WriteBuildingModels(DataFolder& data) {
  data.Write("models/buildings.km3d", WriteModelFile(BuildBuildingModels()));
}

}  // namespace gen
