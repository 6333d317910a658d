// The object list on screen: display-group objects with shadows on a flat ground, an object behind the
// camera culled, distance fading, alpha 0, a sprite object in the 2D overlay, and the render state
// left behind.
//
// Anisotropic filtering is off: llvmpipe's is very slow on textures drawn smaller than their size.

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/Array2D.h"
#include "System/GameMemory.h"
#include "System/SpriteNames.h"
#include "Terrain/Terrain.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

namespace {

constexpr int kSphereSegments = 12;
constexpr int kSphereTriangles = kSphereSegments * kSphereSegments * 2;

// Test sprite images: GLOBAL 0 is a round shadow, INFOBAR 0 a solid green square.
struct TestSprites {
  MetaObject* shadow = nullptr;
  MetaObject* green = nullptr;
} gSprites;

int32_t CountSprites(int16_t group) {
  return (group == SPRITE_GROUP_GLOBAL || group == SPRITE_GROUP_INFOBAR) ? 1 : 0;
}
MOSpriteImage GetSprite(int16_t group, int16_t) {
  return {group == SPRITE_GROUP_GLOBAL ? gSprites.shadow : gSprites.green, 32, 32, 1};
}

std::vector<uint8_t> ShadowPixels() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f) / 16;
      pixels.insert(pixels.end(), {0, 0, 0, uint8_t(d < 1 ? 255 * (1 - d * d) : 0)});
    }
  return pixels;
}

int Brightness(Pixel p) { return p.r + p.g + p.b; }

class ObjectDrawing : public ::testing::Test {
 protected:
  TestWindow window{640, 480};
  TestView view{[](OGLSetupInputType& def) {
    def.clearColor = {0.2f, 0.3f, 0.6f, 1};
    def.cameraFrom = {1000, 200, 1500};
    def.cameraTo = {1000, 0, 500};
    def.yon = 4000;
    def.fillDirection[0] = {0.2f, -1, -0.3f};
  }};

  void SetUp() override {
    gAnisotropyOn = false;
    gMaxAnisotropy = 1;
    ResetObjectList();

    // A flat ground of 32 x 32 tiles at height 0.
    gTerrainWidthInTiles = gTerrainDepthInTiles = 32;
    gTerrainHeights = Alloc_2d_array<float>(33, 33);
    BuildTileSplitGrid();

    gSprites.shadow = MakeMaterial({1, 1, 1, 1}, 0, ShadowPixels(), 32, 32);
    std::vector<uint8_t> green;
    for (int i = 0; i < 16 * 16; i++) green.insert(green.end(), {0, 255, 0, 255});
    gSprites.green = MakeMaterial({1, 1, 1, 1}, 0, green, 16, 16);
    gMOSpriteLookup = {CountSprites, GetSprite};

    // Models of the global group: 0 a grey ground square facing +z, 1 a white sphere of radius 40.
    AddModel(0, MakeQuad(MakeOwnedMaterial({0.6f, 0.6f, 0.6f, 1}), {0, 0, 0}, 6000, 6000));
    AddModel(1, MakeSphere(MakeOwnedMaterial({1, 1, 1, 1}), 40, kSphereSegments));
  }

  void TearDown() override {
    DeleteAllObjects();
    for (int i = 0; i < gNumObjectsInGroupList[MODEL_GROUP_GLOBAL]; i++) {
      MO_DisposeObjectReference(gKM3DGroupList[MODEL_GROUP_GLOBAL][i]);
      gKM3DGroupList[MODEL_GROUP_GLOBAL][i] = nullptr;
    }
    gNumObjectsInGroupList[MODEL_GROUP_GLOBAL] = 0;
    MO_DisposeObjectReference(gSprites.shadow);
    MO_DisposeObjectReference(gSprites.green);
    gSprites = {};
    gMOSpriteLookup = {};
    Free_2d_array(gTerrainHeights);
    Free_2d_array(gTileSplitGrid);
    gTerrainHeights = nullptr;
    gTileSplitGrid = nullptr;
    gTerrainWidthInTiles = gTerrainDepthInTiles = 0;
    SetDistanceFading(0, false);
  }

  // The mesh keeps the only reference to its material.
  static MetaObject* MakeOwnedMaterial(OGLColorRGBA colour) { return MakeMaterial(colour, 0); }

  static void AddModel(int n, MetaObject* mesh) {
    MO_DisposeObjectReference(mesh->data.geometry.materials[0]);
    gKM3DGroupList[MODEL_GROUP_GLOBAL][n] = mesh;
    MO_CalcBoundingBox(mesh, &gObjectGroupBBoxList[MODEL_GROUP_GLOBAL][n], nullptr);
    MO_CalcBoundingSphere(mesh, &gObjectGroupSphereList[MODEL_GROUP_GLOBAL][n]);
    gNumObjectsInGroupList[MODEL_GROUP_GLOBAL] = int16_t(n + 1);
  }

  static ObjNode* MakeBall(OGLPoint3D at, uint32_t flags, OGLColorRGBA colour) {
    gNewObjectDef.group = MODEL_GROUP_GLOBAL;
    gNewObjectDef.type = 1;
    gNewObjectDef.coord = at;
    gNewObjectDef.flags = flags;
    gNewObjectDef.slot = 100;
    gNewObjectDef.moveFunc = nullptr;
    gNewObjectDef.rot = 0;
    gNewObjectDef.scale = 1;
    ObjNode* obj = MakeNewDisplayGroupObject(&gNewObjectDef);
    obj->Color = colour;
    SetBoxFromOffsets(obj, 40, -40, -40, 40, 40, -40);
    return obj;
  }

  // Where a world point lands in the frame.
  static Pixel At(const Image& image, OGLPoint3D world) {
    OGLPoint3D p;
    OGLPoint3D_Transform(&world, &gWorldToWindowMatrix, &p);
    return image.At(int(p.x), int(p.y));
  }
};

TEST_F(ObjectDrawing, CullsFadesShadowsAndDrawsSprites) {
  gNewObjectDef = {};
  gNewObjectDef.group = MODEL_GROUP_GLOBAL;
  gNewObjectDef.type = 0;
  gNewObjectDef.coord = {2000, 0, 0};
  gNewObjectDef.flags = STATUS_NO_LIGHTING | STATUS_DONT_CULL;
  gNewObjectDef.slot = 1;
  gNewObjectDef.scale = 1;
  ObjNode* ground = MakeNewDisplayGroupObject(&gNewObjectDef);
  ground->Rot.x = -float(M_PI) / 2;  // the square now faces up
  RebuildObjectMatrix(ground);

  // Fading from 0.8 to 0.95 of the view's depth (yon 4000).
  SetDistanceFading(gGameViewInfoPtr->yon, true);
  ASSERT_EQ(gFadeStatusBits, STATUS_AUTO_FADE);

  ObjNode* lit = MakeBall({1000, 100, 900}, 0, {1, 1, 1, 1});
  PlaceShadow(lit);  // no shadow yet: nothing happens
  AddShadow(lit, 0, 2, 2, false);
  PlaceShadow(lit);
  PlaceShadow(lit);  // the shadow's scale shows from the second placement on
  ObjNode* behind = MakeBall({1000, 100, 2500}, 0, {1, 0, 0, 1});
  ObjNode* far = MakeBall({1000, 200, 1500 - 3450}, STATUS_NO_LIGHTING | gFadeStatusBits, {1, 0, 0, 1});
  ObjNode* gone = MakeBall({1000, 200, 1500 - 3900}, STATUS_NO_LIGHTING | gFadeStatusBits, {1, 0, 0, 1});
  ObjNode* clear = MakeBall({1100, 100, 900}, 0, {1, 1, 1, 0});

  gNewObjectDef.group = SPRITE_GROUP_INFOBAR;
  gNewObjectDef.type = 0;
  gNewObjectDef.coord = {100, 380, 0};
  gNewObjectDef.flags = 0;
  gNewObjectDef.slot = 5000;
  gNewObjectDef.scale = 60;
  MakeSpriteObject(&gNewObjectDef);

  struct StateAfter {
    bool cullFace, depthTest, lighting, normalize;
    GLboolean depthMask;
    GLint alphaFunc;
    float transparency;
  } after = {};
  const Image image = RenderFrame([&] {
    DrawObjects();
    after.cullFace = glIsEnabled(GL_CULL_FACE);
    after.depthTest = glIsEnabled(GL_DEPTH_TEST);
    after.lighting = glIsEnabled(GL_LIGHTING) && gLightingEnabled;
    after.normalize = glIsEnabled(GL_NORMALIZE);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &after.depthMask);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &after.alphaFunc);
    after.transparency = gGlobalTransparency;
  });
  MaybeSaveSnapshot(image, "object_draw");

  // Behind the camera: culled and counted; faded out completely: culled by the fade; alpha 0: skipped.
  EXPECT_TRUE(behind->Status & STATUS_CULLED);
  EXPECT_EQ(gNumObjectsCulled, 1);
  EXPECT_TRUE(gone->Status & STATUS_CULLED);
  EXPECT_FALSE(far->Status & STATUS_CULLED);
  EXPECT_FALSE(clear->Status & STATUS_CULLED);
  // The ground, the lit ball and its shadow, the fading ball, the sprite: nothing else was drawn.
  EXPECT_EQ(gPolysThisFrame, 2 + kSphereTriangles + 2 + kSphereTriangles + 2);

  // The shadow darkens the ground under the ball; the ground beside it is untouched.
  const Pixel underBall = At(image, {1000, 1.1f, 900});
  const Pixel beside = At(image, {1200, 0, 900});
  EXPECT_LT(Brightness(underBall), Brightness(beside) / 2) << underBall.r << " vs " << beside.r;
  EXPECT_NEAR(beside.r, 153, 3);
  EXPECT_GT(Brightness(At(image, {1000, 100, 900})), 200) << "the lit ball is drawn";

  // The sprite, green, at its logical place.
  const OGLPoint2D spot = LogicalToDrawable({100, 380});
  const Pixel sprite = image.At(int(spot.x), int(spot.y));
  EXPECT_TRUE(sprite.g > 240 && sprite.r < 10 && sprite.b < 10) << sprite.r << ", " << sprite.g;

  EXPECT_TRUE(after.cullFace && after.depthTest && after.lighting && after.normalize);
  EXPECT_EQ(after.depthMask, GL_TRUE);
  EXPECT_EQ(after.alphaFunc, GL_NOTEQUAL);
  EXPECT_EQ(after.transparency, 1.0f);

  // The fading ball mixes with what lies behind it by its faded alpha: compare with it opaque and gone.
  const OGLPoint3D farCentre = far->Coord;
  const float dx = 0, dz = 3450;
  const float d = std::max(dx, dz) + 0.375f * std::min(dx, dz) + 0.2f * 80;
  const float alpha = 1 - (d - 0.8f * 4000) / (0.15f * 4000);
  ASSERT_GT(alpha, 0.2f);
  ASSERT_LT(alpha, 0.8f);
  const Pixel faded = At(image, farCentre);
  gFadeStartDist = 0;
  gone->Status |= STATUS_HIDDEN;  // it lies right behind, on the same line of sight
  const Pixel opaque = At(RenderFrame(DrawObjects), farCentre);
  far->Status |= STATUS_HIDDEN;
  const Pixel background = At(RenderFrame(DrawObjects), farCentre);
  EXPECT_NEAR(opaque.r, 255, 2);
  EXPECT_NEAR(faded.r, alpha * opaque.r + (1 - alpha) * background.r, 4);
  EXPECT_NEAR(faded.b, alpha * opaque.b + (1 - alpha) * background.b, 4);
}

}  // namespace
