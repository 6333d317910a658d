// The art of each stage: model files, sprite groups, skeleton types, the playfield and the
// sphere-mapped materials, loaded in that order by the mode's initialisation from gStageNum.
#include <iterator>

#include "3D/KM3D/KM3D.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Terrain.h"

namespace {

// A model file and the model group ImportKM3D loads it into. LoadStageArt stops at the first entry
// with a nil path, so entries after it are never read.
struct ModelFile {
  const char* path;
  int group;
};

// Arguments handed unchanged to SetSphereMapInfo. ApplySphereMaps treats an entry with model 0 as
// the end of its list.
struct SphereMap {
  int group, model, geometry;
  uint32_t combineMode, envMapNum;
};

// Table rows that list fewer items than these bounds are zero-filled. For models and sphere maps
// that gives the nil path or model 0 that ends the list. Skeleton lists need an explicit -1 unless
// all seven slots are used, as in the swamp shootout row.
constexpr int kMaxStageModels = 3;
constexpr int kMaxStageSprites = 5;
constexpr int kMaxStageSkeletons = 7;
constexpr int kMaxSphereMaps = 4;

struct StageArt {
  ModelFile models[kMaxStageModels];  // path nil: no more
  // Applied right after the models and before any sprite group is loaded. A one-entry array, so
  // kNoSphereMap here means none.
  SphereMap sphereMapsFirst[1];       // before the sprite groups (model 0: none)
  // No terminator: every slot is loaded, and each sprite macro below supplies exactly five groups.
  int spriteGroups[kMaxStageSprites];
  int skeletons[kMaxStageSkeletons];     // -1: no more
  const char* terrain;                   // nil: none
  SphereMap sphereMaps[kMaxSphereMaps];  // after the playfield (model 0: no more)
};

constexpr ModelFile kGlobal = {":models:global.km3d", MODEL_GROUP_GLOBAL};
constexpr ModelFile kTown = {":models:town.km3d", MODEL_GROUP_LEVELSPECIFIC};
constexpr ModelFile kSwamp = {":models:swamp.km3d", MODEL_GROUP_LEVELSPECIFIC};
constexpr ModelFile kBuildings = {":models:buildings.km3d", MODEL_GROUP_BUILDINGS};
constexpr ModelFile kTargets = {":models:targetpractice.km3d", MODEL_GROUP_LEVELSPECIFIC};
constexpr ModelFile kNoModel = {nullptr, 0};

constexpr SphereMap kNoSphereMap = {0, 0, 0, 0, 0};
constexpr SphereMap kSphereMap31 = {MODEL_GROUP_GLOBAL, 31, 0, 2, 1};
constexpr SphereMap kSphereMap36 = {MODEL_GROUP_GLOBAL, 36, 0, 2, 1};

#define DUEL_SPRITES \
  SPRITE_GROUP_INFOBAR, SPRITE_GROUP_GLOBAL, SPRITE_GROUP_SPHEREMAP, SPRITE_GROUP_FONT, SPRITE_GROUP_DUEL
#define AIMING_SPRITES \
  SPRITE_GROUP_INFOBAR, SPRITE_GROUP_GLOBAL, SPRITE_GROUP_SPHEREMAP, SPRITE_GROUP_CURSOR, SPRITE_GROUP_FONT
#define STAMPEDE_SPRITES \
  SPRITE_GROUP_INFOBAR, SPRITE_GROUP_GLOBAL, SPRITE_GROUP_SPHEREMAP, SPRITE_GROUP_STAMPEDE, SPRITE_GROUP_FONT
// Fills all four sphereMaps slots, so ApplySphereMaps stops on its count here rather than on a
// model 0.
#define TARGET_SPHERE_MAPS                                               \
  kSphereMap36, kSphereMap31, {MODEL_GROUP_LEVELSPECIFIC, 7, 0, 2, 1}, { \
    MODEL_GROUP_LEVELSPECIFIC, 6, 0, 2, 0                                \
  }

// Row index into each art table: row 0 for the town stages, row 1 for the swamp ones.
enum { ART_TOWN, ART_SWAMP, NUM_AREAS };

const StageArt kDuelArt[NUM_AREAS] = {
    {{kGlobal, kTown, kBuildings},
     {kNoSphereMap},
     {DUEL_SPRITES},
     {SKELETON_TYPE_VARKO, SKELETON_TYPE_BANDITO, SKELETON_TYPE_RYGAR, SKELETON_TYPE_SHORTY, -1},
     ":terrain:town_duel.ter",
     {kNoSphereMap}},
    {{kGlobal, kSwamp, kNoModel},
     {kNoSphereMap},
     {DUEL_SPRITES},
     {SKELETON_TYPE_VARKO, SKELETON_TYPE_BANDITO, SKELETON_TYPE_RYGAR, SKELETON_TYPE_SHORTY, -1},
     ":terrain:swamp_duel.ter",
     {kNoSphereMap}},
};

const StageArt kShootoutArt[NUM_AREAS] = {
    {{kGlobal, kTown, kBuildings},
     {kNoSphereMap},
     {AIMING_SPRITES},
     {SKELETON_TYPE_VARKO, SKELETON_TYPE_BANDITO, SKELETON_TYPE_SHORTY, SKELETON_TYPE_WALKER,
      SKELETON_TYPE_KANGACOW, -1},
     ":terrain:town_shootout.ter",
     {kSphereMap31, kNoSphereMap}},
    {{kGlobal, kSwamp, kNoModel},
     {kNoSphereMap},
     {AIMING_SPRITES},
     {SKELETON_TYPE_VARKO, SKELETON_TYPE_KANGAREX, SKELETON_TYPE_TREMORALIEN, SKELETON_TYPE_TREMORGHOST,
      SKELETON_TYPE_FROGMAN, SKELETON_TYPE_BANDITO, SKELETON_TYPE_SHORTY},
     ":terrain:swamp_shootout.ter",
     {kSphereMap31, kNoSphereMap}},
};

// Stampede imports its area's models before the global file and sets model 36's sphere map before
// the sprite groups as well as after the playfield.
const StageArt kStampedeArt[NUM_AREAS] = {
    {{kTown, kGlobal, kNoModel},
     {kSphereMap36},
     {STAMPEDE_SPRITES},
     {SKELETON_TYPE_VARKO, SKELETON_TYPE_KANGACOW, -1},
     ":terrain:town_stampede.ter",
     {kSphereMap31, kSphereMap36, kNoSphereMap}},
    {{kSwamp, kGlobal, kNoModel},
     {kSphereMap36},
     {STAMPEDE_SPRITES},
     {SKELETON_TYPE_VARKO, SKELETON_TYPE_KANGAREX, -1},
     ":terrain:swamp_stampede.ter",
     {kSphereMap31, kSphereMap36, kNoSphereMap}},
};

// No playfield (terrain nil), so LoadStageArt skips LoadPlayfield for target practice.
const StageArt kTargetPracticeArt[NUM_AREAS] = {
    {{kGlobal, kTargets, kNoModel},
     {kNoSphereMap},
     {AIMING_SPRITES},
     {SKELETON_TYPE_KANGACOW, SKELETON_TYPE_SHORTY, -1},
     nullptr,
     {TARGET_SPHERE_MAPS}},
    {{kGlobal, kTargets, kNoModel},
     {kNoSphereMap},
     {AIMING_SPRITES},
     {SKELETON_TYPE_FROGMAN, SKELETON_TYPE_TREMORGHOST, -1},
     nullptr,
     {TARGET_SPHERE_MAPS}},
};

// A spec for `path` resolved in the volume and parent folder held by gDataSpec.
FSSpec DataFileSpec(const char* path) {
  FSSpec spec;
  FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path, &spec);
  return spec;
}

// Applies at most `count` entries and stops at the first with model 0. For example, the shootout
// rows' {kSphereMap31, kNoSphereMap} applies only model 31.
void ApplySphereMaps(const SphereMap* maps, int count) {
  for (int i = 0; i < count && maps[i].model != 0; i++)
    SetSphereMapInfo(maps[i].group, maps[i].model, maps[i].geometry, maps[i].combineMode, maps[i].envMapNum);
}

void LoadStageArt(const StageArt& art) {
  for (const ModelFile& model : art.models) {
    // A nil path ends the model list.
    if (!model.path) break;
    FSSpec spec = DataFileSpec(model.path);
    ImportKM3D(&spec, model.group);
  }
  ApplySphereMaps(art.sphereMapsFirst, int(std::size(art.sphereMapsFirst)));
  for (int group : art.spriteGroups) LoadSpriteGroup(group);
  for (int type : art.skeletons) {
    // -1 ends the skeleton list; a full list runs through all seven slots.
    if (type < 0) break;
    LoadASkeleton(type);
  }
  if (art.terrain) {
    FSSpec spec = DataFileSpec(art.terrain);
    LoadPlayfield(&spec);
  }
  // These come after the playfield has been loaded.
  ApplySphereMaps(art.sphereMaps, kMaxSphereMaps);
}

// The area of gStageNum when it is one of `loader`'s two stage triples (town first); fatal otherwise.
int AreaOfStage(const char* loader, const int (&stages)[2]) {
  // For example, LoadShootoutArt passes {1, 7}: gStageNum 7 gives ART_SWAMP, and 3 reaches the
  // fatal alert.
  if (gStageNum == stages[0]) return ART_TOWN;
  if (gStageNum == stages[1]) return ART_SWAMP;
  FatalAlert("%s: stage %d has no such art", loader, int(gStageNum));
}

}  // namespace

void LoadDuelArt() {
  // Duels are the even stages 0..10. Stages 0, 2 and 4 use the town row and 6, 8 and 10 the swamp
  // row; for example, stage 8 loads the swamp duel terrain.
  if (gStageNum < 0 || gStageNum >= NUM_STAGES || gStageNum % 2 != 0)
    FatalAlert("LoadDuelArt: stage %d is not a duel", int(gStageNum));
  LoadStageArt(kDuelArt[gStageNum < 6 ? ART_TOWN : ART_SWAMP]);
}

// Each pair of stage numbers is the town stage then the swamp stage six later, matching
// gStageNum's duel-then-stage numbering.
void LoadShootoutArt() { LoadStageArt(kShootoutArt[AreaOfStage("LoadShootoutArt", {1, 7})]); }
void LoadStampedeArt() { LoadStageArt(kStampedeArt[AreaOfStage("LoadStampedeArt", {3, 9})]); }
void LoadTargetPracticeArt() {
  LoadStageArt(kTargetPracticeArt[AreaOfStage("LoadTargetPracticeArt", {5, 11})]);
}
