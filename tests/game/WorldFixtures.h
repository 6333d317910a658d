// Small worlds made directly in the globals for the fence, spline and water tests: a flat map, fake
// sprite groups (one untextured material for every sprite), splines, fences and water patches in file
// units, and the fatal-alert catcher.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/Sprites/Sprites.h"
#include "Memory/Memory.h"
#include "Objects/Objects.h"
#include "System/Array2D.h"
#include "System/FrameTiming.h"
#include "System/GameMemory.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

namespace world_test {

using testing_support::FatalText;

// A flat map at height `y` of `wide` x `deep` super-tiles, one file unit per world unit (tiles 32 wide),
// with its status grid and nothing in the active area. Also a fixed frame of 1/60 s.
class World : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  int32_t livePointers = 0;
  MetaObject* material = nullptr;

  void SetUp() override {
    DisposeTerrain();
    ResetObjectList();
    InitTerrainManager();
    SetTerrainScale(32);
    gFrameDuration = 1.0f / 60;
    gFrameRate = 60;
    livePointers = gLivePointerCount;
  }

  void TearDown() override {
    DeleteAllSplineObjects();
    DeleteAllObjects();
    DisposeTerrain();
    DisposeAllSpriteGroups();
    if (material) MO_DisposeObjectReference(material);
    SetTerrainScale(125);
    EXPECT_EQ(gLivePointerCount, livePointers) << "blocks left behind";
  }

  void FlatMap(int wide, int deep, float y = 0) {
    gTerrainWidthInTiles = wide * 8;
    gTerrainDepthInTiles = deep * 8;
    gTerrainWidthInUnits = wide * 256;
    gTerrainDepthInUnits = deep * 256;
    gSuperTilesWide = wide;
    gSuperTilesDeep = deep;
    gTerrainHeights = Alloc_2d_array<float>(deep * 8 + 1, wide * 8 + 1);
    for (int r = 0; r <= deep * 8; r++)
      for (int c = 0; c <= wide * 8; c++) gTerrainHeights[r][c] = y;
    BuildTileSplitGrid();
    InitSuperTileStatusGrid();
  }

  // Every sprite of the group is the same untextured material (nothing needs GL), held as the sprite
  // loader holds its materials, so that DisposeSpriteGroup (and a fatal alert's teardown) can free it.
  void FakeSpriteGroup(int group, float aspectRatio = 1) {
    if (!material) {
      MOMaterialData data = {};
      data.diffuseColor = {1, 1, 1, 1};
      material = MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &data);
    }
    DisposeSpriteGroup(group);
    const int count = kSpriteCollections[group].numSprites;
    auto* sprites = reinterpret_cast<SpriteType*>(AllocZeroedPtr(SInt32(sizeof(SpriteType) * size_t(count))));
    for (int i = 0; i < count; i++) {
      sprites[i] = {64, 64, aspectRatio, 0, 0, material};
      material->refCount++;
    }
    gSpriteGroupList[group] = sprites;
    gNumSpritesInGroupList[group] = count;
  }

  // Splines in file units, each with its items.
  struct SplineRecord {
    std::vector<SplinePointType> points;
    std::vector<SplineItemType> items;
  };
  void MakeSplines(const std::vector<SplineRecord>& splines) {
    Handle list = AllocHandle(SInt32(splines.size() * sizeof(SplineDefType)));
    std::memset(*list, 0, splines.size() * sizeof(SplineDefType));
    gSplineList = reinterpret_cast<SplineDefType**>(list);
    gNumSplines = SInt32(splines.size());
    for (size_t i = 0; i < splines.size(); i++) {
      SplineDefType& s = (*gSplineList)[i];
      s.numPoints = SInt32(splines[i].points.size());
      s.numItems = SInt16(splines[i].items.size());
      Handle points = AllocHandle(SInt32(splines[i].points.size() * sizeof(SplinePointType)));
      if (s.numPoints)
        std::memcpy(*points, splines[i].points.data(), splines[i].points.size() * sizeof(SplinePointType));
      Handle items = AllocHandle(SInt32(splines[i].items.size() * sizeof(SplineItemType)));
      if (s.numItems)
        std::memcpy(*items, splines[i].items.data(), splines[i].items.size() * sizeof(SplineItemType));
      (*gSplineList)[i].pointList = reinterpret_cast<SplinePointType**>(points);
      (*gSplineList)[i].itemList = reinterpret_cast<SplineItemType**>(items);
    }
  }
  // A straight spline of `n` points from (x0, z) one unit apart along x.
  static std::vector<SplinePointType> Line(int n, float x0 = 0, float z = 0) {
    std::vector<SplinePointType> points;
    for (int i = 0; i < n; i++) points.push_back({x0 + float(i), z});
    return points;
  }

  struct FenceRecord {
    UInt16 type;
    std::vector<OGLPoint3D> nubs;  // x, z in file units
  };
  void MakeFences(const std::vector<FenceRecord>& fences) {
    gFenceList =
        reinterpret_cast<FenceDefType*>(AllocZeroedPtr(SInt32(fences.size() * sizeof(FenceDefType))));
    gNumFences = SInt32(fences.size());
    for (size_t i = 0; i < fences.size(); i++) {
      FenceDefType& f = gFenceList[i];
      f.type = fences[i].type;
      f.numNubs = SInt16(fences[i].nubs.size());
      f.nubList = reinterpret_cast<OGLPoint3D*>(AllocPtr(SInt32(fences[i].nubs.size() * sizeof(OGLPoint3D))));
      for (size_t j = 0; j < fences[i].nubs.size(); j++) f.nubList[j] = fences[i].nubs[j];
    }
  }

  void MakeWater(const std::vector<WaterDefType>& patches) {
    Handle h = AllocHandle(SInt32(patches.size() * sizeof(WaterDefType)));
    if (!patches.empty()) std::memcpy(*h, patches.data(), patches.size() * sizeof(WaterDefType));
    gWaterListHandle = reinterpret_cast<WaterDefType**>(h);
    gWaterList = *gWaterListHandle;
    gNumWaterPatches = SInt32(patches.size());
  }
  // A water record of the given nubs (x, z, file units).
  static WaterDefType Patch(UInt16 type, const std::vector<std::pair<float, float>>& nubs, bool fixed = true,
                            float hotX = 0, float hotZ = 0) {
    WaterDefType w = {};
    w.type = type;
    w.flags = fixed ? 1 : 0;
    w.height = 0;
    w.numNubs = SInt16(nubs.size());
    for (size_t i = 0; i < nubs.size(); i++) {
      w.nubs[i][0] = nubs[i].first;
      w.nubs[i][1] = nubs[i].second;
    }
    w.hotSpotX = hotX;
    w.hotSpotZ = hotZ;
    return w;
  }

  ObjNode* NewObject(float x, float z, uint16_t slot = 100) {
    ObjectDefType def = {};
    def.genre = GENRE_NONE;
    def.coord = {x, 0, z};
    def.slot = int16_t(slot);
    def.scale = 1;
    return MakeNewObject(&def);
  }
};

inline bool InObjectList(const ObjNode* obj) {
  for (const ObjNode* o = gObjectList; o; o = o->NextNode)
    if (o == obj) return true;
  return false;
}

}  // namespace world_test
