// The four art loaders against the generated Data folder: for each stage number, the model groups,
// sprite groups, skeleton types and playfield that its loader leaves loaded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "3D/KM3D/KM3D.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Skeleton/Skeleton.h"
#include "Terrain/Terrain.h"
#include "window/GLTestSupport.h"

using namespace gl_test;
namespace fs = std::filesystem;

namespace {

// Expected art for one stage: each set lists the indices that must be loaded, and every index left
// out must be empty after the loader runs.
struct ArtCase {
  int stage;
  void (*loader)();
  std::set<int> modelGroups;  // of slots 0..3
  std::set<int> spriteGroups;
  std::set<int> skeletons;
  bool terrain;
};

TEST(ArtLoaders, EachStageLoadsItsArt) {
  ASSERT_FALSE(DataDir().empty());
  TestWindow window(160, 120);
  gDataSpec = HostPathToFSSpec(DataDir() / "Skeletons");
  InitKM3DManager();
  InitSpriteManager();
  InitSkeletonManager();
  InitTerrainManager();

  const std::set<int> duelSprites = {SPRITE_GROUP_INFOBAR, SPRITE_GROUP_GLOBAL, SPRITE_GROUP_SPHEREMAP,
                                     SPRITE_GROUP_FONT, SPRITE_GROUP_DUEL};
  const std::set<int> aimSprites = {SPRITE_GROUP_INFOBAR, SPRITE_GROUP_GLOBAL, SPRITE_GROUP_SPHEREMAP,
                                    SPRITE_GROUP_CURSOR, SPRITE_GROUP_FONT};
  const std::set<int> stampedeSprites = {SPRITE_GROUP_INFOBAR, SPRITE_GROUP_GLOBAL, SPRITE_GROUP_SPHEREMAP,
                                         SPRITE_GROUP_STAMPEDE, SPRITE_GROUP_FONT};
  // Two stages per loader, because what is loaded depends on the stage number: stage 0 fills model
  // slot 3 and stage 10 does not, and stages 7 and 9 ask for skeleton types that stages 1 and 3
  // never load.
  const ArtCase cases[] = {
      {0, LoadDuelArt, {0, 1, 3}, duelSprites, {0, 1, 2, 3}, true},
      {10, LoadDuelArt, {0, 1}, duelSprites, {0, 1, 2, 3}, true},
      {1, LoadShootoutArt, {0, 1, 3}, aimSprites, {0, 1, 3, 6, 4}, true},
      {7, LoadShootoutArt, {0, 1}, aimSprites, {0, 5, 7, 8, 9, 1, 3}, true},
      {3, LoadStampedeArt, {0, 1}, stampedeSprites, {0, 4}, true},
      {9, LoadStampedeArt, {0, 1}, stampedeSprites, {0, 5}, true},
      {5, LoadTargetPracticeArt, {0, 1}, aimSprites, {4, 3}, false},
      {11, LoadTargetPracticeArt, {0, 1}, aimSprites, {9, 8}, false},
  };
  for (ArtCase c : cases) {
    SCOPED_TRACE(c.stage);
    gStageNum = c.stage;
    c.loader();
    // Comparing two booleans checks both directions: a missing slot fails, and so does a slot
    // loaded but not listed.
    for (int slot = 0; slot < 4; slot++)
      EXPECT_EQ(gKM3DContainers[slot] != nullptr, c.modelGroups.count(slot) == 1) << "model group " << slot;
    for (int group = 0; group < NUM_SPRITE_GROUPS; group++)
      EXPECT_EQ(gNumSpritesInGroupList[group] > 0, c.spriteGroups.count(group) == 1)
          << "sprite group " << group;
    for (int type = 0; type < MAX_SKELETON_TYPES; type++)
      EXPECT_EQ(gSkeletonDefs[type] != nullptr, c.skeletons.count(type) == 1) << "skeleton " << type;
    // Only the target practice cases expect no terrain heights after loading.
    EXPECT_EQ(gTerrainHeights != nullptr, c.terrain);

    // Everything is disposed after each case so the next stage starts empty; anything left over
    // would show up as loaded art that the next stage's expectations do not list.
    if (c.terrain) DisposeTerrain();
    FreeAllSkeletonTypes(-1);
    DisposeAllSpriteGroups();
    DisposeAllKM3DContainers();
  }
}

}  // namespace
