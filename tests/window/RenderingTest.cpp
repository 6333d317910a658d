// What the view and the meta-objects put on the screen: lighting, fog, alpha, blending, the 2D space,
// the pane clip, culling and sphere maps, read back from the frame.

#include <SDL_opengl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "System/GameMemory.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

namespace {

constexpr OGLColorRGBA kWhite = {1, 1, 1, 1}, kRed = {1, 0, 0, 1}, kBlue = {0, 0, 1, 1};

// Within `tolerance` of the expected 0..255 channels.
::testing::AssertionResult Near(Pixel p, Pixel want, int tolerance = 4) {
  if (std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
      std::abs(p.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << p.r << ", " << p.g << ", " << p.b << "), expected (" << want.r << ", " << want.g
         << ", " << want.b << ") within " << tolerance;
}

void LookFrom(OGLSetupInputType& def, float z) {
  def.cameraFrom = {0, 0, z};
  def.cameraTo = {0, 0, 0};
}

// Every test leaves no meta-object and no tagged block behind.
class Rendering : public ::testing::Test {
 protected:
  void SetUp() override {
    livePointers = gLivePointerCount;
    liveObjects = gNumMetaObjects;
  }
  void TearDown() override {
    gMOSpriteLookup = {};
    EXPECT_EQ(gNumMetaObjects, liveObjects);
  }
  // Checked by each test after its view is gone.
  void ExpectNothingLeaked() { EXPECT_EQ(gLivePointerCount, livePointers); }

  int32_t livePointers = 0, liveObjects = 0;
};

std::vector<uint8_t> Checker(int size, Pixel a, Pixel b) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const Pixel& p = ((x / 4 + y / 4) & 1) ? a : b;
      pixels.insert(pixels.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b), uint8_t(p.a)});
    }
  return pixels;
}

}  // namespace

TEST_F(Rendering, LitSphereFacesTheFillLightAndMatchesItsReference) {
  {
    TestWindow window(640, 480);
    TestView view([](OGLSetupInputType& def) {
      LookFrom(def, 300);
      def.clearColor = {0.1f, 0.1f, 0.2f, 1};
    });
    MetaObject* material =
        MakeMaterial(kWhite, 0, Checker(32, {255, 255, 255, 255}, {200, 140, 60, 255}), 32, 32, GL_RGB);
    MetaObject* sphere = MakeSphere(material, 100, 24);
    MO_DisposeObjectReference(material);

    Image frame = RenderFrame([&] { MO_DrawObject(sphere); });
    MaybeSaveSnapshot(frame, "lit_sphere");
    EXPECT_EQ(gPolysThisFrame, 24 * 24 * 2);

    // The default fill light travels toward +x and -z: the left of the sphere, seen from +z, faces it.
    Pixel left = frame.Mean(220, 230, 240, 250), right = frame.Mean(400, 230, 420, 250);
    EXPECT_GT(2 * (left.r + left.g + left.b), 3 * (right.r + right.g + right.b));
    // The far right gets the ambient light only, but still shows the texture.
    EXPECT_GT(right.r, 20);

    // The whole frame against a small reference image: 16 x 16 blocks, a few levels of tolerance.
    const std::filesystem::path reference =
        std::filesystem::path(VARKO_WINDOW_TEST_DIR) / "reference" / "lit_sphere.png";
    Image reduced = frame.Reduced(16);
    if (std::getenv("VARKO_UPDATE_REFERENCE")) reduced.SavePNG(reference);
    int w, h, channels;
    stbi_uc* expected = stbi_load(reference.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(expected, nullptr) << reference;
    ASSERT_EQ(w, reduced.width);
    ASSERT_EQ(h, reduced.height);
    int worst = 0;
    for (size_t i = 0; i < reduced.rgba.size(); i++)
      worst = std::max(worst, std::abs(reduced.rgba[i] - expected[i]));
    stbi_image_free(expected);
    EXPECT_LE(worst, 6);

    MO_DisposeObjectReference(sphere);
  }
  ExpectNothingLeaked();
}

TEST_F(Rendering, FogFadesDistantGeometryIntoTheClearColour) {
  TestWindow window(640, 480);
  const OGLColorRGBA fog = {0.0f, 0.3f, 0.6f, 1};
  TestView view([&](OGLSetupInputType& def) {
    def.clearColor = fog;
    def.useFog = true;
    def.fogStart = 200;
    def.fogEnd = 1000;
  });

  // White quads straight ahead at three distances, each covering about the same part of the screen.
  const float distances[] = {250, 600, 950};
  MetaObject* material = MakeMaterial(kWhite, 0);
  std::vector<MetaObject*> quads;
  for (float d : distances) quads.push_back(MakeQuad(material, {0, 0, -d}, d * 0.2f, d * 0.2f));
  MO_DisposeObjectReference(material);

  for (size_t i = 0; i < quads.size(); i++) {
    Image frame = RenderFrame([&] {
      OGL_DisableLighting();
      MO_DrawObject(quads[i]);
    });
    // Linear fog: the share of the object's own colour falls from 1 at fogStart to 0 at fogEnd.
    const float f = (1000 - distances[i]) / (1000 - 200);
    const Pixel want = {int(255 * (f + (1 - f) * fog.r)), int(255 * (f + (1 - f) * fog.g)),
                        int(255 * (f + (1 - f) * fog.b)), 255};
    EXPECT_TRUE(Near(frame.At(320, 240), want, 8)) << "at distance " << distances[i];
    EXPECT_TRUE(Near(frame.At(5, 5), {0, 77, 153, 255}, 1)) << "the clear colour is the fog colour";
  }
  for (MetaObject* q : quads) MO_DisposeObjectReference(q);
}

TEST_F(Rendering, TransparentTexelsAreNotDrawnAtAll) {
  TestWindow window(640, 480);
  TestView view([](OGLSetupInputType& def) { LookFrom(def, 300); });

  // Left half of the texture fully transparent, right half opaque green; clamped so the edges do not
  // wrap into each other.
  std::vector<uint8_t> texels;
  for (int x = 0; x < 8; x++) texels.insert(texels.end(), {0, 255, 0, uint8_t(x < 4 ? 0 : 255)});
  MetaObject* cutout =
      MakeMaterial(kWhite, KM3D_MATERIALFLAG_CLAMP_U | KM3D_MATERIALFLAG_CLAMP_V, texels, 8, 1, GL_RGBA);
  MetaObject* red = MakeMaterial(kRed, 0);
  MetaObject* front = MakeQuad(cutout, {0, 0, 0}, 200, 200);
  MetaObject* behind = MakeQuad(red, {0, 0, -100}, 400, 400);
  MO_DisposeObjectReference(cutout);
  MO_DisposeObjectReference(red);

  // The front quad goes first: a transparent texel that reached the depth buffer would hide the red.
  Image frame = RenderFrame([&] {
    OGL_DisableLighting();
    MO_DrawObject(front);
    MO_DrawObject(behind);
  });
  MaybeSaveSnapshot(frame, "alpha_cutout");
  EXPECT_TRUE(Near(frame.At(270, 240), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(frame.At(370, 240), {0, 255, 0, 255}));

  MO_DisposeObjectReference(front);
  MO_DisposeObjectReference(behind);
}

TEST_F(Rendering, BlendedMaterialsMixWithWhatIsBehind) {
  TestWindow window(640, 480);
  TestView view([](OGLSetupInputType& def) { LookFrom(def, 300); });

  const std::vector<uint8_t> halfBlue = {0, 0, 255, 128, 0, 0, 255, 128, 0, 0, 255, 128, 0, 0, 255, 128};
  struct Case {
    const char* name;
    OGLColorRGBA diffuse;
    float globalTransparency;
    bool textured;
    uint32_t dstFormat;
    uint32_t flags;
    bool blends;
  } cases[] = {
      {"opaque colour", kBlue, 1, false, GL_RGBA, 0, false},
      {"half-transparent colour", {0, 0, 1, 0.5f}, 1, false, GL_RGBA, 0, true},
      {"global transparency", kBlue, 0.5f, false, GL_RGBA, 0, true},
      {"alpha texture", kWhite, 1, true, GL_RGBA, 0, true},
      {"texture without alpha", kWhite, 1, true, GL_RGB5_A1, 0, false},
      {"always blend", kWhite, 1, true, GL_RGB5_A1, KM3D_MATERIALFLAG_ALWAYSBLEND, true},
  };
  MetaObject* red = MakeMaterial(kRed, 0);
  MetaObject* behind = MakeQuad(red, {0, 0, -100}, 400, 400);
  MO_DisposeObjectReference(red);

  for (const Case& c : cases) {
    MetaObject* material = c.textured ? MakeMaterial(c.diffuse, c.flags, halfBlue, 2, 2, c.dstFormat)
                                      : MakeMaterial(c.diffuse, c.flags);
    MetaObject* front = MakeQuad(material, {0, 0, 0}, 200, 200);
    MO_DisposeObjectReference(material);
    Image frame = RenderFrame([&] {
      OGL_DisableLighting();
      MO_DrawObject(behind);
      gGlobalTransparency = c.globalTransparency;  // applies to every material drawn after it
      MO_DrawObject(front);
    });
    const Pixel want = c.blends ? Pixel{127, 0, 128, 255} : Pixel{0, 0, 255, 255};
    EXPECT_TRUE(Near(frame.At(320, 240), want, 3)) << c.name;
    MO_DisposeObjectReference(front);
  }
  MO_DisposeObjectReference(behind);
}

TEST_F(Rendering, LogicalScreenCentresAtEveryWindowShape) {
  struct Case {
    int width, height;
    int marginPixels;  // clear columns left and right of the logical 640 x 480 screen
  } cases[] = {{640, 480, 0}, {1024, 768, 0}, {1280, 720, 160}, {1280, 1024, 0}};

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TestWindow window(c.width, c.height);
    TestView view;
    MetaObject* blue = MakeMaterial(kBlue, 0);
    MetaObject* green = MakeMaterial({0, 1, 0, 1}, 0);
    MetaObject* screen = MakeQuad(blue, {320, 240, 0}, 640, 480);
    MetaObject* marker = MakeQuad(green, {320, 240, 0}, 20, 20);
    MO_DisposeObjectReference(blue);
    MO_DisposeObjectReference(green);

    Image frame = RenderFrame([&] {
      OGL_PushState();
      Set2DDrawingState(0);
      MO_DrawObject(screen);
      MO_DrawObject(marker);
      OGL_PopState();
    });
    ASSERT_EQ(frame.width, c.width);
    ASSERT_EQ(frame.height, c.height);
    EXPECT_TRUE(Near(frame.At(c.width / 2, c.height / 2), {0, 255, 0, 255}));
    // The marker's left edge sits at logical x 310, wherever that lands on the drawable.
    const OGLPoint2D edge = LogicalToDrawable({310, 240});
    EXPECT_TRUE(Near(frame.At(int(edge.x) + 2, c.height / 2), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(frame.At(int(edge.x) - 2, c.height / 2), {0, 0, 255, 255}));
    // The logical screen fills the height and leaves the margins clear.
    EXPECT_TRUE(Near(frame.At(c.marginPixels + 2, 1), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(frame.At(c.width - c.marginPixels - 3, c.height - 2), {0, 0, 255, 255}));
    if (c.marginPixels > 0) {
      EXPECT_TRUE(Near(frame.At(c.marginPixels - 3, c.height / 2), {0, 0, 0, 255}));
      EXPECT_TRUE(Near(frame.At(c.width - c.marginPixels + 2, c.height / 2), {0, 0, 0, 255}));
    }
    MO_DisposeObjectReference(screen);
    MO_DisposeObjectReference(marker);
  }
}

TEST_F(Rendering, PaneClipCutsTheViewport) {
  TestWindow window(800, 600);
  TestView view([](OGLSetupInputType& def) { def.paneClip = {10, 20, 30, 40}; });
  int x, y, w, h;
  OGL_GetCurrentViewport(&x, &y, &w, &h);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(w, 740);
  EXPECT_EQ(h, 560);

  MetaObject* white = MakeMaterial(kWhite, 0);
  MetaObject* everything = MakeQuad(white, {0, 0, 0}, 4000, 4000);
  MO_DisposeObjectReference(white);
  Image frame = RenderFrame([&] {
    OGL_PushState();
    Set2DDrawingState(0);
    MO_DrawObject(everything);
    OGL_PopState();
  });
  struct Probe {
    int x, y;
    bool inside;
  } probes[] = {{19, 300, false}, {20, 300, true}, {759, 300, true}, {760, 300, false},
                {400, 9, false},  {400, 10, true}, {400, 569, true}, {400, 570, false}};
  for (const Probe& p : probes)
    EXPECT_EQ(frame.At(p.x, p.y).r, p.inside ? 255 : 0) << "at " << p.x << ", " << p.y;
  MO_DisposeObjectReference(everything);
}

TEST_F(Rendering, BackFacesAreCulledUnlessDrawnDoubleSided) {
  TestWindow window(640, 480);
  TestView view([](OGLSetupInputType& def) { LookFrom(def, 300); });
  MetaObject* white = MakeMaterial(kWhite, 0);

  struct Case {
    bool facingAway, doubleSided, visible;
  } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    MetaObject* quad = MakeQuad(white, {0, 0, 0}, 100, 100, c.facingAway);
    Image frame = RenderFrame([&] {
      OGL_DisableLighting();
      // Double-sided objects switch culling off around their own drawing.
      OGL_PushState();
      if (c.doubleSided) glDisable(GL_CULL_FACE);
      MO_DrawObject(quad);
      OGL_PopState();
      EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    });
    EXPECT_EQ(frame.At(320, 240).r, c.visible ? 255 : 0)
        << "away " << c.facingAway << " double " << c.doubleSided;
    MO_DisposeObjectReference(quad);
  }
  MO_DisposeObjectReference(white);
}

namespace {

MetaObject* gEnvironmentMaterial = nullptr;

int32_t OneSphereMap(int16_t group) { return group == MO_SPHEREMAP_SPRITE_GROUP ? 1 : 0; }
MOSpriteImage EnvironmentSprite(int16_t, int16_t) { return {gEnvironmentMaterial, 16, 16, 1}; }

}  // namespace

TEST_F(Rendering, SphereMapFollowsTheView) {
  TestWindow window(640, 480);
  TestView view;

  // The environment: red on its left, blue on its right.
  std::vector<uint8_t> env;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++)
      env.insert(env.end(), {uint8_t(x < 8 ? 255 : 0), 0, uint8_t(x < 8 ? 0 : 255), 255});
  gEnvironmentMaterial = MakeMaterial(kWhite, 0, env, 16, 16, GL_RGB);
  gMOSpriteLookup = {OneSphereMap, EnvironmentSprite};

  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  MetaObject* chrome = MakeMaterial(kWhite, KM3D_MATERIALFLAG_SPHEREMAP, white, 4, 4, GL_RGB);
  chrome->data.material.envMapNum = 0;
  chrome->data.material.multiTextureCombine = 0;
  MetaObject* quad = MakeQuad(chrome, {0, 0, 0}, 200, 200);

  // The same quad from its left and from its right reflects opposite sides of the environment.
  Pixel seen[2];
  const float sides[2] = {-150, 150};
  for (int i = 0; i < 2; i++) {
    OGLPoint3D from = {sides[i], 0, 300}, to = {0, 0, 0};
    OGL_UpdateCameraFromTo(&from, &to);
    Image frame = RenderFrame([&] {
      OGL_DisableLighting();
      MO_DrawObject(quad);
    });
    MaybeSaveSnapshot(frame, i == 0 ? "spheremap_left" : "spheremap_right");
    seen[i] = frame.At(320, 240);
  }
  EXPECT_GT(std::abs(seen[0].r - seen[1].r), 200);
  EXPECT_GT(std::abs(seen[0].b - seen[1].b), 200);

  // An environment number past the sphere-map group's sprites is refused.
  chrome->data.material.envMapNum = 1;
  EXPECT_EQ(FatalMessageOf([&] { RenderFrame([&] { MO_DrawObject(quad); }); }),
            "MO_DrawGeometry_VertexArray: illegal envMapNum");

  MO_DisposeObjectReference(quad);
  MO_DisposeObjectReference(chrome);
  MO_DisposeObjectReference(gEnvironmentMaterial);
}
