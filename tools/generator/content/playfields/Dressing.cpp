/*
 * Writes a playfield's dressing into the map: terrain items, water rectangles, fences, line
 * markers and splines, each converted from world units to file units by 32/125. Footprints of
 * placed items come from tables of model extents: FindItemModel maps an item type to a row of
 * kItemModels, FindExtent picks the extent of the model that row and the item's parms select, and
 * ItemFootprint scales and turns it. BuildingRow uses those footprints to lay buildings end to
 * end. Spline resamples a curve to points one world unit apart, which SplinePoint,
 * SplineDirection, SplineLength and MarkerAcross then index by distance.
 */
#include "content/playfields/Dressing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "System/ModelIndices.h"
#include "kits/Texture.h"

namespace gen::playfields {

namespace {

constexpr float kPi = 3.14159265f;

// A model's extent at scale 1 (model space: front towards -z), rounded outwards from the models the
// generator writes. A test compares them with the models.
struct Extent {
  // Model-space bounds in x and z, and height upwards from the model's base.
  float minX, maxX, minZ, maxZ, height;
};

// The row index is the model number within the area file, so rows must stay in model order; the
// static_asserts check only the counts.
const Extent kTownModels[] = {
    {-10, 10, -10, 10, 10},     // sky dome
    {-49, 60, -17, 17, 236},    // saguaro
    {-39, 34, -40, 42, 51},     // sagebrush
    {-52, 52, -44, 24, 42},     // cow skull
    {-31, 33, -40, 28, 59},     // grass tuft
    {-27, 27, -27, 27, 48},     // barrel cactus
    {-33, 33, -3, 2, 29},       // hitching rail
    {-9, 9, -9, 9, 21},         // barrel
    {-15, 15, -10, 10, 17},     // hay bale
    {-60, 97, -40, 46, 65},     // mesa
    {-30, 30, -12, 12, 24},     // water trough
    {-31, 42, -24, 5, 82},      // signpost
    {-16, 17, -15, 14, 20},     // boulder
    {-22, 19, -14, 14, 10},     // flat rock
    {-19, 18, -12, 13, 25},     // split rock
    {-20, 25, -16, 12, 21},     // rock pile
    {-65, 65, -220, 145, 190},  // covered wagon
    {-66, 66, -53, 53, 215},    // stone well
    {-53, 53, -85, 65, 72},     // hand cart
    {-12, 7, -38, 13, 8},       // walker gun, left
    {-7, 12, -38, 13, 8},       // walker gun, right
    {-12, 12, -45, 51, 12},     // walker missile
};
const Extent kSwampModels[] = {
    {-10, 10, -10, 10, 10},      // sky dome
    {-37, 45, -45, 45, 76},      // dead stump
    {-17, 16, -15, 13, 18},      // mossy boulder
    {-22, 23, -15, 14, 8},       // mossy slab
    {-13, 16, -13, 13, 16},      // mossy rocks
    {-12, 11, -11, 16, 26},      // mossy tor
    {-83, 75, -77, 68, 168},     // reeds
    {-23, 23, -7, 8, 19},        // rotten log
    {-12, 12, -10, 12, 14},      // toadstools
    {-16, 16, -15, 14, 60},      // giant dead tree
    {-4, 22, -4, 4, 73},         // lantern pole
    {-68, 68, -95, 75, 185},     // crypt
    {-106, 106, -138, 82, 213},  // shack on stilts
    {-89, 135, -94, 101, 257},   // moss-hung cypress
    {-24, 25, -9, 10, 17},       // fallen tree
    {-13, 12, -12, 12, 62},      // pilings
    {-34, 34, -118, 130, 42},    // skiff
    {-52, 52, -46, 44, 144},     // stone idol
    {-54, 53, -27, 32, 90},      // crate stack
    {-12, 7, -38, 13, 8},        // walker gun, left
    {-7, 12, -38, 13, 8},        // walker gun, right
    {-12, 12, -45, 51, 12},      // walker missile
};
const Extent kBuildingModels[] = {
    {-220, 220, -364, 228, 560},  // saloon
    {-188, 188, -240, 198, 363},  // bank
    {-240, 240, -312, 208, 360},  // general store
    {-180, 180, -294, 178, 340},  // sheriff's office
    {-166, 166, -158, 156, 263},  // jail
    {-250, 250, -332, 218, 570},  // hotel
    {-237, 237, -290, 254, 427},  // livery stable
    {-170, 170, -360, 256, 774},  // church
    {-222, 255, -240, 200, 396},  // blacksmith
    {-141, 141, -159, 158, 310},  // barber
    {-161, 161, -223, 178, 330},  // undertaker
    {-117, 117, -119, 117, 419},  // water tower
    {-90, 90, -135, 145, 441},    // windmill
    {-310, 310, -260, 153, 326},  // depot
    {-50, 50, -43, 51, 210},      // outhouse
    {-171, 220, -272, 178, 380},  // post office
    {-220, 220, -364, 228, 560},  // saloon, shot up
};
// Rows 19 to 28 are the ten crate debris pieces, packed several to a line.
const Extent kGlobalModels[] = {
    {-20, 20, -18, 18, 13},  // 0 hero hat
    {-2, 2, -5, 5, 3},       // 1
    {-3, 1, -5, 7, 4},       // 2
    {-30, 30, -30, 30, 23},  // 3
    {-2, 2, -5, 6, 4},       // 4
    {-20, 20, -18, 18, 11},  // 5
    {-2, 2, -5, 5, 3},       // 6
    {-16, 16, -14, 14, 27},  // 7
    {-2, 2, -14, 7, 20},     // 8 alien axe
    {-2, 2, -5, 5, 2},       // 9 bullet
    {-17, 17, -17, 17, 40},  // 10 barrel
    {-15, 15, -15, 15, 39},  // 11 powder keg
    {-10, 10, -10, 10, 18},  // 12 bomb
    {-25, 25, -25, 25, 50},  // 13 crate
    {-26, 26, -26, 26, 50},  // 14 braced crate
    {-27, 27, -27, 27, 51},  // 15 iron-bound crate
    {-24, 24, -18, 16, 33},  // 16 strongbox
    {-8, 23, -8, 8, 76},     // 17 lantern post
    {-14, 14, -13, 13, 35},  // 18 water bucket
    {-20, 20, -5, 5, 2},     // 19..28 crate debris
    {-16, 16, -5, 5, 2},    {-12, 12, -4, 4, 2},    {-15, 15, -3, 3, 3}, {-9, 9, -3, 3, 3},
    {-14, 14, -2, 2, 2},    {-10, 10, -2, 2, 1},    {-13, 13, -5, 5, 2}, {-10, 10, -3, 3, 10},
    {-8, 8, -2, 2, 1},      {-31, 31, -35, 35, 37},  // 29 tumbleweed
    {-20, 20, -13, 13, 25},                          // 30 ammo box
    {-20, 20, -3, 3, 20},                            // 31 coin
    {-25, 25, -22, 22, 16},                          // 32 extra life
    {-30, 30, -5, 5, 72},                            // 33 shield
    {-8, 11, -8, 8, 20},                             // 34 clay jug
    {-72, 72, -72, 72, 90},                          // 35 shield shell
    {-13, 19, -5, 5, 6},                             // 36 pepper
};
// Adding or removing a model without a matching row stops the build here.
static_assert(std::size(kTownModels) == TOWN_NUM_MODELS && std::size(kSwampModels) == SWAMP_NUM_MODELS);
static_assert(std::size(kBuildingModels) == BUILDING_NUM_MODELS &&
              std::size(kGlobalModels) == GLOBAL_NUM_MODELS);

// A kanga-cow standing at scale 2 (skeleton, not a model of these files).
constexpr Extent kKangaCowProp = {-70, 70, -130, 130, 230};

// Selects the extent table; KangaCow always uses the single kKangaCowProp extent.
enum class Group { Global, AreaModels, Buildings, KangaCow };
// Fixed keeps angle 0; Parm45 and Parm90 turn by the chosen parm in 45° or 90° steps; Random
// widens the footprint so that any turn is covered.
enum class Turn { Fixed, Parm45, Parm90, Random };

// How each item type makes its model: which file, which model (a base plus one of the parms), scale,
// how it is turned and whether it stops the hero's bullets. Types without a row make no model.
struct ItemModel {
  Group group;
  // First model number; in the swamp, swampBase takes its place when it is 0 or more.
  int base;
  // Index of the item parm added to the base to pick the model.
  int modelParm;  // -1: the model is `base`
  int swampBase;  // area items whose swamp model differs (breakables, rocks); -1 = same
  // Multiplies every extent value, including the height.
  float scale;
  Turn turn;
  // Index of the item parm read as the turn step by Parm45 and Parm90.
  int turnParm;
  // Copied to Footprint::blocksHeroBullets.
  bool solid;
};

struct ItemModelRow {
  UInt16 type;
  ItemModel model;
};

// Example: a building item with parm0 = 3 and parm1 = 1 picks kBuildingModels[0 + 3] (the
// sheriff's office) at scale 1, turned 1 × 90°.
const ItemModelRow kItemModels[] = {
    {kItemBuilding, {Group::Buildings, 0, 0, -1, 1, Turn::Parm90, 1, true}},
    {kItemScenery, {Group::AreaModels, AREA_ObjType_Scenery, 0, -1, 0.6f, Turn::Parm45, 1, false}},
    {kItemBreakable,
     {Group::AreaModels, AREA_ObjType_TownBreakable, 0, AREA_ObjType_SwampBreakable, 2, Turn::Random, 0,
      false}},
    {kItemLargeScenery, {Group::AreaModels, AREA_ObjType_LargeScenery, -1, -1, 18, Turn::Fixed, 0, false}},
    {kItemShootableAreaProp,
     {Group::AreaModels, AREA_ObjType_ShootableProp, 0, -1, 2, Turn::Parm45, 1, true}},
    {kItemShootableItem, {Group::Global, GLOBAL_ObjType_ShootableItem, 0, -1, 1, Turn::Random, 0, true}},
    {kItemCrate, {Group::Global, GLOBAL_ObjType_Crate, 0, -1, 1, Turn::Parm45, 1, true}},
    {kItemShootableGlobalProp,
     {Group::Global, GLOBAL_ObjType_ShootableProp, 0, -1, 1, Turn::Parm45, 1, true}},
    {kItemSwappingBuilding,
     {Group::Buildings, BUILDING_ObjType_SwappingNormal, -1, -1, 1, Turn::Parm90, 0, true}},
    {kItemShootoutProp, {Group::AreaModels, AREA_ObjType_ShootoutProp, -1, -1, 1, Turn::Fixed, 0, true}},
    {kItemFragile, {Group::Global, GLOBAL_ObjType_FragileItem, -1, -1, 2, Turn::Parm45, 1, true}},
    {kItemKangaCowProp, {Group::KangaCow, 0, -1, -1, 1, Turn::Random, 0, true}},
    {kItemSturdyProp, {Group::AreaModels, AREA_ObjType_SturdyProp, -1, -1, 1, Turn::Parm45, 0, true}},
    {kItemWeakProp, {Group::AreaModels, AREA_ObjType_WeakProp, -1, -1, 1, Turn::Parm45, 0, true}},
    {kItemPepper, {Group::Global, GLOBAL_ObjType_Pepper, -1, -1, 1.5f, Turn::Fixed, 0, false}},
    {kItemSlopeProp, {Group::AreaModels, AREA_ObjType_SlopeProp, 1, -1, 2.5f, Turn::Parm45, 0, false}},
    {kItemRock,
     {Group::AreaModels, AREA_ObjType_TownRock, 0, AREA_ObjType_SwampRock, 2.5f, Turn::Parm45, 1, false}},
    {kItemBigBreakable, {Group::AreaModels, AREA_ObjType_BigBreakable, -1, -1, 12, Turn::Parm45, 0, false}},
    {kItemTumbledProp, {Group::Global, GLOBAL_ObjType_RollingProp, -1, -1, 1.2f, Turn::Random, 0, false}},
    {kItemGhostSpawner, {Group::AreaModels, AREA_ObjType_GhostSpawner, -1, -1, 1, Turn::Parm45, 0, true}},
    {kItemAreaProp12, {Group::AreaModels, AREA_ObjType_AreaProp12, -1, -1, 1, Turn::Parm45, 0, true}},
    {kItemAreaProp1, {Group::AreaModels, AREA_ObjType_AreaProp1, -1, -1, 1, Turn::Parm45, 0, true}},
    {kItemExtraLife, {Group::Global, GLOBAL_ObjType_ExtraLife, -1, -1, 0.6f, Turn::Random, 0, true}},
    {kItemAreaProp13, {Group::AreaModels, AREA_ObjType_AreaProp13, -1, -1, 1, Turn::Random, 0, true}},
    {kItemCoin, {Group::Global, GLOBAL_ObjType_Coin, -1, -1, 0.4f, Turn::Random, 0, true}},
};

// Linear search; the first row with the type wins, and a type without a row gives nullptr, so it
// gets no footprint.
const ItemModel* FindItemModel(UInt16 type) {
  for (const ItemModelRow& row : kItemModels)
    if (row.type == type) return &row.model;
  return nullptr;
}

const Extent* FindExtent(Area area, const ItemModel& m, const TerrainItemEntryType& item) {
  // E.g. a rock in the swamp with parm0 = 2 uses model AREA_ObjType_SwampRock + 2, in the town
  // AREA_ObjType_TownRock + 2.
  int model = (area == Area::Swamp && m.swampBase >= 0) ? m.swampBase : m.base;
  if (m.modelParm >= 0) model += item.parm[m.modelParm];
  auto pick = [model](const Extent* table, size_t count) {
    // The size_t cast turns a negative model number into a huge one, so negative and too-large
    // numbers both give nullptr.
    return size_t(model) < count ? &table[model] : nullptr;
  };
  switch (m.group) {
    case Group::Global: return pick(kGlobalModels, std::size(kGlobalModels));
    case Group::Buildings: return pick(kBuildingModels, std::size(kBuildingModels));
    case Group::KangaCow: return &kKangaCowProp;
    case Group::AreaModels:
      return area == Area::Town ? pick(kTownModels, std::size(kTownModels))
                                : pick(kSwampModels, std::size(kSwampModels));
  }
  // Reached only with a Group value outside the four cases.
  return nullptr;
}

// Points of a segment against a slab: narrows [t0, t1] to where lo <= a + t d <= hi.
bool Clip(float a, float d, float lo, float hi, float& t0, float& t1) {
  // A segment parallel to the slab is either wholly inside or wholly outside it, and t0, t1 are
  // left alone. Otherwise, e.g. a = 0, d = 10, lo = 2, hi = 5 narrows [0, 1] to [0.2, 0.5].
  if (std::fabs(d) < 1e-9f) return a >= lo && a <= hi;
  float ta = (lo - a) / d, tb = (hi - a) / d;
  if (ta > tb) std::swap(ta, tb);
  t0 = std::max(t0, ta);
  t1 = std::min(t1, tb);
  return t0 <= t1;
}

}  // namespace

// File units to world units by 125/32 = 3.90625, truncated to a whole unit, e.g. 10 becomes
// 39.0625 and then 39.
float ItemWorldX(const TerrainItemEntryType& item) { return float(UInt32(float(item.x) * (125.0f / 32))); }
float ItemWorldZ(const TerrainItemEntryType& item) { return float(UInt32(float(item.z) * (125.0f / 32))); }

// Corners go minX/minZ, maxX/minZ, maxX/maxZ, minX/maxZ, turned by the footprint's angle and moved
// to (x, z).
void Footprint::Corners(float cx[4], float cz[4]) const {
  const float lx[4] = {minX, maxX, maxX, minX}, lz[4] = {minZ, minZ, maxZ, maxZ};
  for (int i = 0; i < 4; i++) {
    cx[i] = x + lx[i] * cosY + lz[i] * sinY;
    cz[i] = z - lx[i] * sinY + lz[i] * cosY;
  }
}

// Returns true when any part of segment a–b lies inside the footprint's box. t0 and t1 are shared
// across the three Clip calls, so the x, z and y intervals must all overlap; && stops at the first
// slab that misses.
bool Footprint::HitBySegment(float ax, float ay, float az, float bx, float by, float bz,
                             float groundY) const {
  // Into model space: undo the move and the turn.
  auto local = [this](float wx, float wz, float& lx, float& lz) {
    const float dx = wx - x, dz = wz - z;
    // The exact inverse of the turn in Corners, so a corner mapped back lands on its extent
    // values.
    lx = dx * cosY - dz * sinY;
    lz = dx * sinY + dz * cosY;
  };
  float lax, laz, lbx, lbz;
  local(ax, az, lax, laz);
  local(bx, bz, lbx, lbz);
  float t0 = 0, t1 = 1;
  return Clip(lax, lbx - lax, minX, maxX, t0, t1) && Clip(laz, lbz - laz, minZ, maxZ, t0, t1) &&
         Clip(ay, by - ay, groundY - 1000, groundY + height, t0, t1);
}

// Empty when the item's type has no row or its parms pick a model outside the table.
std::optional<Footprint> ItemFootprint(Area area, const TerrainItemEntryType& item) {
  const ItemModel* m = FindItemModel(item.type);
  if (!m) return std::nullopt;
  const Extent* e = FindExtent(area, *m, item);
  if (!e) return std::nullopt;
  Footprint f = {};
  f.x = ItemWorldX(item);
  f.z = ItemWorldZ(item);
  f.minX = e->minX * m->scale;
  f.maxX = e->maxX * m->scale;
  f.minZ = e->minZ * m->scale;
  f.maxZ = e->maxZ * m->scale;
  f.height = e->height * m->scale;
  f.blocksHeroBullets = m->solid;
  float angle = 0;
  switch (m->turn) {
    case Turn::Fixed: break;
    // E.g. parm 2 turns Parm45 items by 90° and Parm90 items by 180°.
    case Turn::Parm45: angle = float(item.parm[m->turnParm]) * kPi / 4; break;
    case Turn::Parm90: angle = float(item.parm[m->turnParm]) * kPi / 2; break;
    case Turn::Random: {
      // The square's half-side is the farthest corner's distance from the origin, so it contains
      // the model at any turn; the angle stays 0. E.g. a coin at scale 0.4 spans x ±8 and z ±1.2,
      // giving r = hypot(8, 1.2) ≈ 8.09.
      const float r = std::max({std::hypot(f.minX, f.minZ), std::hypot(f.maxX, f.minZ),
                                std::hypot(f.minX, f.maxZ), std::hypot(f.maxX, f.maxZ)});
      f.minX = f.minZ = -r;
      f.maxX = f.maxZ = r;
      break;
    }
  }
  f.cosY = std::cos(angle);
  f.sinY = std::sin(angle);
  return f;
}

// Returns the 45° turn step, 0 to 7, that points a model's front from `from` towards `to`.
int Facing45(Point from, Point to) {
  // Rot.y turns the model's front (-z) to (-sin, -cos).
  const float angle = std::atan2(-(to.x - from.x), -(to.z - from.z));
  // The double modulo maps negative steps into 0..7, e.g. a target straight along +x gives angle
  // −π/2, step −2, then 6, and 6 × 45° turns the front to (1, 0).
  return (int(std::lround(angle / (kPi / 4))) % 8 + 8) % 8;
}

// ---- Dresser

void Dresser::Item(UInt16 type, float x, float z, int p0, int p1, int p2, int p3) {
  TerrainItemEntryType item = {};
  item.x = ToFileUnits(x);
  item.z = ToFileUnits(z);
  item.type = type;
  const int parms[4] = {p0, p1, p2, p3};
  for (int i = 0; i < 4; i++) {
    // Any parm outside 0..255 throws before the item is added, so a rejected call leaves the map
    // unchanged.
    if (parms[i] < 0 || parms[i] > 255) throw std::invalid_argument("Dresser::Item: parm out of a byte");
    item.parm[i] = UInt8(parms[i]);
  }
  map_.AddItem(item);
}

void Dresser::Building(int model, float x, float z, int front) {
  // `front & 3` keeps the turn to 0..3 quarter turns; the model number goes into parm0 and must
  // fit a byte.
  Item(kItemBuilding, x, z, model, front & 3);
}

// Places `models` in turn along a line from `from` to `to`, each building's front on frontLine,
// `gap` apart and clear of every keepClear range. An empty list places nothing; otherwise the loop
// ends only at the return.
void Dresser::BuildingRow(const std::vector<int>& models, bool alongX, float from, float to, float frontLine,
                          int front, float gap, const std::vector<Range>& keepClear) {
  float cursor = from;
  for (size_t n = 0; !models.empty(); n++) {
    const int model = models[n % models.size()];
    TerrainItemEntryType probe = {};
    probe.type = kItemBuilding;
    probe.parm[0] = UInt8(model);
    probe.parm[1] = UInt8(front & 3);
    const std::optional<Footprint> f = ItemFootprint(area_, probe);
    float cx[4], cz[4];
    // The probe sits at (0, 0), so the corners are relative to the building's centre and their min
    // and max give its turned bounding box.
    f->Corners(cx, cz);  // around (0, 0)
    const float minX = *std::min_element(cx, cx + 4), maxX = *std::max_element(cx, cx + 4);
    const float minZ = *std::min_element(cz, cz + 4), maxZ = *std::max_element(cz, cz + 4);
    const float lo = alongX ? minX : minZ, hi = alongX ? maxX : maxZ;
    // Repeats until a full pass moves nothing, since skipping past one range can land the building
    // inside an earlier one. E.g. a building 100 wide at cursor 0 overlaps a range 50..80 and
    // moves to 80.
    for (bool moved = true; moved;) {
      moved = false;
      for (const Range& r : keepClear) {
        if (cursor < r.to && cursor + (hi - lo) > r.from) {
          cursor = r.to;
          moved = true;
        }
      }
    }
    // The whole row ends at the first building that would run past `to`; later models are not
    // tried.
    if (cursor + (hi - lo) > to) return;
    // Offsets the centre so the box's low edge lands on the cursor.
    const float along = cursor - lo;
    float across = 0;
    switch (front & 3) {
      // The edge put on frontLine is picked by `front` alone (minZ for 0, maxZ for 2, minX for 1,
      // maxX for 3), whatever alongX is.
      case 0: across = frontLine - minZ; break;
      case 2: across = frontLine - maxZ; break;
      case 1: across = frontLine - minX; break;
      case 3: across = frontLine - maxX; break;
    }
    if (alongX)
      Building(model, along, across, front);
    else
      Building(model, across, along, front);
    // Advances by the building's extent along the row plus the gap.
    cursor += (hi - lo) + gap;
  }
}

// Each Kind gives a type and its fixed parms; Scatter picks kinds uniformly, so a kind listed
// twice comes up twice as often.
const std::vector<Dresser::Kind>& Dresser::GroundCover(Area area) {
  static const std::vector<Kind> town = {
      {kItemScenery, 1}, {kItemScenery, 3}, {kItemScenery, 4}, {kItemScenery, 2}, {kItemAreaProp1},
      {kItemRock, 0},    {kItemRock, 1},    {kItemRock, 3},    {kItemAreaProp12}, {kItemTumbledProp}};
  static const std::vector<Kind> swamp = {
      {kItemAreaProp13}, {kItemAreaProp13}, {kItemAreaProp1},    {kItemScenery, 5},      {kItemScenery, 5},
      {kItemRock, 0},    {kItemRock, 2},    {kItemBreakable, 1}, {kItemSlopeProp, 0, 0}, {kItemScenery, 14}};
  return area == Area::Town ? town : swamp;
}

void Dresser::Pools(std::span<const Pool> pools) {
  for (const Pool& p : pools) Water(p.type, p.minX, p.minZ, p.maxX, p.maxZ);
}

// Strict bounds, each side widened by `margin`.
bool Dresser::NearPool(std::span<const Pool> pools, float x, float z, float margin) {
  for (const Pool& p : pools)
    if (x > p.minX - margin && x < p.maxX + margin && z > p.minZ - margin && z < p.maxZ + margin) return true;
  return false;
}

// The same seed always gives the same placement. Each try draws position, kind and facing before
// any check, so rejected tries take the same draws as accepted ones. Fewer than `count` items are
// placed if the 50-tries-per-item limit runs out first.
void Dresser::Scatter(const std::vector<Kind>& kinds, int count, uint32_t seed, float minX, float minZ,
                      float maxX, float maxZ, float spacing,
                      const std::function<bool(float x, float z)>& allowed) {
  if (kinds.empty()) return;
  Rng rng(0x5CA77E40ull + seed);
  std::vector<Point> placed;
  for (int tries = 0; int(placed.size()) < count && tries < count * 50; tries++) {
    const float x = rng.Range(minX, maxX), z = rng.Range(minZ, maxZ);
    const Kind& kind = kinds[rng.Next() % kinds.size()];
    const int facing = int(rng.Next() % 8);
    if (!allowed(x, z)) continue;
    bool crowded = false;
    // Checks against every item already placed, so each try costs time in proportion to the number
    // placed.
    for (const Point& p : placed) crowded |= std::hypot(p.x - x, p.z - z) < spacing;
    if (crowded) continue;
    placed.push_back({x, z});
    // The facing goes into the parm that the type's row in kItemModels reads as its turn: parm1
    // for the first group of types, parm0 for the second. Other types keep their Kind parms
    // unchanged.
    int parms[2] = {kind.p0, kind.p1};
    switch (kind.type) {
      case kItemScenery:
      case kItemShootableAreaProp:
      case kItemRock:
      case kItemCrate:
      case kItemShootableGlobalProp: parms[1] = facing; break;
      case kItemSturdyProp:
      case kItemWeakProp:
      case kItemSlopeProp:
      case kItemBigBreakable:
      case kItemAreaProp12:
      case kItemAreaProp1: parms[0] = facing; break;
      default: break;
    }
    Item(kind.type, x, z, parms[0], parms[1]);
  }
}

void Dresser::Fence(UInt16 type, const std::vector<Point>& nubs) {
  PlayfieldFence fence;
  fence.type = type;
  for (const Point& p : nubs)
    fence.nubs.push_back({SInt32(std::lround(p.x * 32 / 125)), SInt32(std::lround(p.z * 32 / 125))});
  map_.Extras().fences.push_back(fence);
}

void Dresser::Water(UInt16 type, float minX, float minZ, float maxX, float maxZ, bool fixedHeight) {
  WaterDefType w = {};
  w.type = type;
  // Flag bit 1 marks the water as fixed height; the height itself is written as 0.
  w.flags = fixedHeight ? 1 : 0;
  w.height = 0;
  w.numNubs = 4;
  const float s = 32.0f / 125;
  const float xs[4] = {minX, maxX, maxX, minX}, zs[4] = {minZ, minZ, maxZ, maxZ};
  for (int i = 0; i < 4; i++) {
    // Nubs are stored unrounded in file units, going round the rectangle in the same order as
    // Footprint::Corners; only the bounding box is rounded, e.g. minX 1250 becomes 320.
    w.nubs[i][0] = xs[i] * s;
    w.nubs[i][1] = zs[i] * s;
  }
  w.hotSpotX = (minX + maxX) / 2 * s;
  w.hotSpotZ = (minZ + maxZ) / 2 * s;
  w.bBox[0] = SInt16(std::lround(minX * s));
  w.bBox[1] = SInt16(std::lround(maxX * s));
  w.bBox[2] = SInt16(std::lround(minZ * s));
  w.bBox[3] = SInt16(std::lround(maxZ * s));
  map_.Extras().water.push_back(w);
}

void Dresser::Marker(Point a, Point b) {
  LineMarkerDefType m = {};
  const float s = 32.0f / 125;
  m.x[0] = a.x * s;
  m.z[0] = a.z * s;
  m.x[1] = b.x * s;
  m.z[1] = b.z * s;
  map_.Extras().lineMarkers.push_back(m);
}

void Dresser::MarkerAcross(int spline, float along, float length) {
  // Half-way between two points, so that no point of the spline lies on the marker.
  const Point a = SplinePoint(spline, along), b = SplinePoint(spline, along + 1);
  const Point p = {(a.x + b.x) / 2, (a.z + b.z) / 2}, d = SplineDirection(spline, along);
  const float h = length / 2;
  // (d.z, −d.x) is perpendicular to the path direction, so the marker crosses the path centred on
  // the midpoint, `length` long.
  Marker({p.x + d.z * h, p.z - d.x * h}, {p.x - d.z * h, p.z + d.x * h});
}

namespace {

// Uniform Catmull-Rom between p1 and p2: t = 0 gives p1 and t = 1 gives p2, with p0 and p3 shaping
// the tangents.
Point CatmullRom(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  auto f = [&](float a, float b, float c, float d) {
    return 0.5f * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
  };
  return {f(p0.x, p1.x, p2.x, p3.x), f(p0.z, p1.z, p2.z, p3.z)};
}

}  // namespace

// Adds a spline through `through`, resampled to points one world unit apart along the curve, and
// returns its index among the map's splines. Throws for fewer than 2 points.
int Dresser::Spline(const std::vector<Point>& through, bool closed) {
  if (through.size() < 2) throw std::invalid_argument("Dresser::Spline: fewer than 2 points");
  const size_t n = through.size();
  auto at = [&](long i) -> const Point& {
    // A closed path wraps its indices; an open one clamps them, so each end serves as its own
    // outer neighbour.
    if (closed) return through[size_t((i % long(n) + long(n)) % long(n))];
    return through[size_t(std::clamp(i, 0L, long(n) - 1))];
  };
  // Dense samples of the curve, then points every world unit along it.
  std::vector<Point> dense;
  // A closed path has one more segment, the one from the last point back to the first.
  const long segments = closed ? long(n) : long(n) - 1;
  for (long i = 0; i < segments; i++) {
    const Point &a = at(i - 1), &b = at(i), &c = at(i + 1), &d = at(i + 2);
    // At least 8 samples per segment, or one per 4 units of chord, e.g. 25 for a chord of 100.
    const int steps = std::max(8, int(std::hypot(c.x - b.x, c.z - b.z) / 4));
    for (int k = 0; k < steps; k++) dense.push_back(CatmullRom(a, b, c, d, float(k) / float(steps)));
  }
  // Each segment's samples stop short of t = 1, so the endpoint is added here.
  dense.push_back(closed ? through.front() : through.back());

  PlayfieldSpline spline;
  const float s = 32.0f / 125;
  float carried = 0;  // distance walked since the last point
  spline.points.push_back({dense[0].x * s, dense[0].z * s});
  for (size_t i = 1; i < dense.size(); i++) {
    const Point a = dense[i - 1], b = dense[i];
    const float length = std::hypot(b.x - a.x, b.z - a.z);
    // The next point falls 1 − carried into this piece. E.g. with carried 0.3 and a piece 2.5
    // long, points fall at 0.7 and 1.7, and 0.8 is carried into the next piece. A zero-length
    // piece adds no point and leaves carried unchanged.
    float t = 1.0f - carried;
    while (t <= length) {
      const float f = t / length;
      spline.points.push_back({(a.x + (b.x - a.x) * f) * s, (a.z + (b.z - a.z) * f) * s});
      t += 1.0f;
    }
    carried = length - (t - 1.0f);
  }
  // A closed path's last point must not repeat its first: the wrap is the step between them.
  if (closed && spline.points.size() > 2) {
    const SplinePointType &first = spline.points.front(), &last = spline.points.back();
    // Drops the last point when it lies within half a world unit of the first.
    if (std::hypot(first.x - last.x, first.z - last.z) < 0.5f * s) spline.points.pop_back();
  }
  map_.Extras().splines.push_back(spline);
  return int(map_.Extras().splines.size()) - 1;
}

void Dresser::SplineItem(int spline, float placement, UInt16 type, int p0, int p1, int p2, int p3) {
  SplineItemType item = {};
  item.placement = placement;
  item.type = type;
  // Parms are narrowed to SInt8 with no range check.
  item.parm[0] = SInt8(p0);
  item.parm[1] = SInt8(p1);
  item.parm[2] = SInt8(p2);
  item.parm[3] = SInt8(p3);
  // `at` throws std::out_of_range for a spline index that does not exist.
  map_.Extras().splines.at(size_t(spline)).items.push_back(item);
}

float Dresser::SplineLength(int spline) const {
  // With points one world unit apart, the number of steps is the length in world units; the last
  // step may be shorter.
  return float(map_.Extras().splines.at(size_t(spline)).points.size() - 1);
}

Point Dresser::SplinePoint(int spline, float along) const {
  const auto& points = map_.Extras().splines.at(size_t(spline)).points;
  // `along` is truncated to a point index and clamped to the first and last points, e.g. 12.7
  // gives point 12.
  const size_t i = std::min(points.size() - 1, size_t(std::max(0.0f, along)));
  const float s = 125.0f / 32;
  return {points[i].x * s, points[i].z * s};
}

Point Dresser::SplineDirection(int spline, float along) const {
  // Direction of the chord between points 5 units behind and 5 ahead, both clamped at the ends; if
  // the two coincide, the direction falls back to (0, 1).
  const Point a = SplinePoint(spline, along - 5), b = SplinePoint(spline, along + 5);
  const float l = std::hypot(b.x - a.x, b.z - a.z);
  return l > 0 ? Point{(b.x - a.x) / l, (b.z - a.z) / l} : Point{0, 1};
}

}  // namespace gen::playfields
