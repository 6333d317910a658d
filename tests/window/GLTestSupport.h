// Windows, scenes and pixels for the rendering tests.
//
// A TestWindow opens a window of its own size with a GL context (no multisampling, frame limiter off)
// and makes them the game's gWindow and context; it closes both when it goes. Frames are read back
// from the back buffer before the swap, where they equal the window byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Terrain/TerrainItems.h"

struct ObjNode;

namespace gl_test {

struct Pixel {
  int r, g, b, a;
};

// A frame as read back, row 0 at the top.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Pixel At(int x, int y) const;
  // The mean colour of a box of pixels (inclusive bounds).
  Pixel Mean(int x0, int y0, int x1, int y1) const;
  // Box-filtered copy, `factor` pixels to one.
  Image Reduced(int factor) const;
  void SavePNG(const std::filesystem::path& path) const;
};

class TestWindow {
 public:
  TestWindow(int width, int height);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
};

// The drawable's `buffer` (a GL buffer name such as GL_BACK) as it stands now, row 0 at the top.
Image ReadDrawable(uint32_t buffer);

// What the screens expect after the game's start-up: the Data folder of VARKO_DATA_DIR, an empty
// object list, the model, sprite and skeleton managers, the sound channels and bank, and (with
// `startupSprites`) the sprite groups the start-up loads. False when VARKO_DATA_DIR is not set.
bool StartScreenServices(bool startupSprites);

// StartScreenServices(true), then an unpaced autoplay run (seed 7, the scripted player as the input
// source) over default preferences in the private preferences folder, with empty screen and menu
// plans. The caller ends the run with FinishRun. False when VARKO_DATA_DIR is not set or the run
// does not start.
bool StartScriptedScreensRun();

// One frame through OGL_DrawScene with `draw` as the draw routine; returns the back buffer as it
// stood when `draw` had finished. Needs an active view.
Image RenderFrame(const std::function<void()>& draw);

// Makes a view from `def` (after `adjust`, when given) and disposes it when it goes.
class TestView {
 public:
  explicit TestView(const std::function<void(OGLSetupInputType&)>& adjust = nullptr);
  ~TestView();
};

// Playfields whose super-tiles are added while this lives make none of their items: for tests of the
// ground alone, which load no models for the items to use.
class NoTerrainItems {
 public:
  NoTerrainItems();
  ~NoTerrainItems();
  NoTerrainItems(const NoTerrainItems&) = delete;
  NoTerrainItems& operator=(const NoTerrainItems&) = delete;

 private:
  TerrainItemAddRoutine table_[NUM_TERRAIN_ITEM_TYPES];
  const TerrainItemAddRoutine* previous_;
};

// The Data folder named by VARKO_DATA_DIR, or an empty path when it is not set.
std::filesystem::path DataDir();

float Distance(const OGLPoint3D& a, const OGLPoint3D& b);
// The distance from `p` to the nearest vertex of a skeleton object's skinned meshes as it stands now
// (the meshes are brought up to date first).
float DistanceToBody(ObjNode* body, const OGLPoint3D& p);

// Runs `call`, which must end in a fatal alert (printed, then QuitRequest); returns the alert's first
// line without the "Varko Dustmere Fatal Alert: " prefix.
std::string FatalMessageOf(const std::function<void()>& call);

// ---- Meshes and materials (tagged-block arrays, as the model loader makes them) ----

// An untextured or textured material; `pixels` RGBA bytes of width x height, or empty for none.
MetaObject* MakeMaterial(OGLColorRGBA diffuse, uint32_t flags, const std::vector<uint8_t>& pixels = {},
                         int width = 0, int height = 0, uint32_t dstFormat = 0x1908 /* GL_RGBA */);
// A flat w x h quad in the z = 0 plane centred on `centre`, facing +z (counter-clockwise), or facing
// -z when `reversed`.
MetaObject* MakeQuad(MetaObject* material, OGLPoint3D centre, float w, float h, bool reversed = false);
// A UV sphere with normals, lat x long segments.
MetaObject* MakeSphere(MetaObject* material, float radius, int segments);
// Takes over the caller's reference of `obj` into a new group [matrix translate(x,y,z), obj].
MetaObject* PlaceInGroup(MetaObject* obj, float x, float y, float z);

// Where snapshots go: VARKO_SNAPSHOT_DIR when set, else nowhere.
void MaybeSaveSnapshot(const Image& image, const std::string& name);

}  // namespace gl_test
