// ModelSheet: review sheets drawn by the game's own renderer.
//
//   ModelSheet <file.km3d> <out.png> [--data <Data folder>] [--yaw <degrees>] [--pitch <degrees>]
//       Loads the model file through the game's loader and draws every model in a cell of its own,
//       lit, seen from the front turned by the yaw (45 degrees unless given) and from a little above,
//       framed by its bounding box, with its model number written in the game's font. The Data folder
//       (for the font and the sphere maps) defaults to the folder two levels above the file. The game's
//       sphere-map settings are applied to global.km3d and targetpractice.km3d as the stages do.
//
//   ModelSheet --sprites <Data folder> <out.png>
//       Draws every sprite group on a page of its own (over a checkerboard, so transparency shows),
//       each sprite labelled with its number, and puts the nine pages on one contact sheet.
//
// Needs a display (xvfb-run -a -s "-screen 0 1024x768x24" ModelSheet ...). Anisotropic filtering is
// off: the software renderer is very slow with it on textures drawn smaller than their size.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Files/Files.h"
#include "ReviewTool.h"
#include "System/ModelIndices.h"
#include "System/Prefs.h"
#include "Time/Process.h"
#include "formats/PngWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCellWidth = 320, kCellHeight = 240;  // 4:3, so the logical 2D space is not stretched
constexpr int kPageWidth = 640, kPageHeight = 480;

// An RGB picture, row 0 at the top.
struct Picture {
  int width, height;
  std::vector<uint8_t> rgb;
  Picture(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 40) {}
  void Paste(const Picture& p, int x0, int y0) {
    for (int y = 0; y < p.height; y++)
      std::memcpy(&rgb[(size_t(y0 + y) * width + x0) * 3], &p.rgb[size_t(y) * p.width * 3],
                  size_t(p.width) * 3);
  }
};

void OpenWindow(int width, int height) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  gWindow = SDL_CreateWindow("ModelSheet", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!gWindow) throw std::runtime_error(SDL_GetError());
  OGL_CreateDrawContext();
  OGL_SetFrameLimiter(false);
  gAnisotropyOn = false;
  gMaxAnisotropy = 1;
}

void CloseWindow() {
  DisposeAllKM3DContainers();
  DisposeAllSpriteGroups();
  if (gGameViewInfoPtr) OGL_DisposeWindowSetup();
  OGL_DisposeDrawContext();
  SDL_DestroyWindow(gWindow);
  gWindow = nullptr;
  SDL_Quit();
}

// Renders one frame of the current view with `draw` and returns it as it stood before the overlay.
Picture Capture(const std::function<void()>& draw) {
  static const std::function<void()>* pending;
  static Picture* result;
  Picture picture(gWindowWidth, gWindowHeight);
  pending = &draw;
  result = &picture;
  OGL_DrawScene([] {
    (*pending)();
    Picture& p = *result;
    p = Picture(gWindowWidth, gWindowHeight);
    std::vector<uint8_t> raw(p.rgb.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = size_t(p.width) * 3;
    for (int y = 0; y < p.height; y++)
      std::memcpy(&p.rgb[y * row], &raw[size_t(p.height - 1 - y) * row], row);
  });
  return picture;
}

void WritePng(const Picture& p, const fs::path& path) {
  const gen::Bytes png = gen::EncodePng(p.width, p.height, 3, p.rgb);
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

bool UseDataFolder(const fs::path& data) {
  if (!fs::exists(data / "sprites") || !fs::exists(data / "Skeletons")) return false;
  gDataSpec = HostPathToFSSpec(data / "Skeletons");
  return true;
}

// 2D text in the FONT group, when it is loaded.
void Label(const std::string& text, float x, float y, float scale, bool centred) {
  if (gNumSpritesInGroupList[SPRITE_GROUP_FONT] == 0) return;
  OGL_PushState();
  Set2DDrawingState(0);
  DrawFontString(text.c_str(), x, y, scale, centred);
  OGL_PopState();
}

// The sphere maps the stages set on these files (see the stage art loaders).
void ApplyGameSphereMaps(const fs::path& file) {
  if (gNumSpritesInGroupList[SPRITE_GROUP_SPHEREMAP] == 0) return;
  const std::string name = file.filename().string();
  if (name == "global.km3d") {
    SetSphereMapInfo(0, GLOBAL_ObjType_Pepper, 0, 2, SPHEREMAP_SPRITE_CHROME);
    SetSphereMapInfo(0, GLOBAL_ObjType_Coin, 0, 2, SPHEREMAP_SPRITE_CHROME);
  } else if (name == "targetpractice.km3d") {
    SetSphereMapInfo(0, TARGET_ObjType_Glass, 0, 2, SPHEREMAP_SPRITE_CHROME);
    SetSphereMapInfo(0, TARGET_ObjType_DeathSkull, 0, 2, SPHEREMAP_SPRITE_DARK);
  }
}

Picture DrawModel(int model, float yaw, float pitch) {
  const OGLBoundingBox& box = gObjectGroupBBoxList[0][model];
  const OGLPoint3D centre = {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2, (box.minZ + box.maxZ) / 2};
  const OGLVector3D half = {(box.maxX - box.minX) / 2, (box.maxY - box.minY) / 2, (box.maxZ - box.minZ) / 2};
  const float radius = std::max(OGLVector3D_Length(&half), 0.001f);

  OGLSetupInputType def;
  OGL_NewViewDef(&def);
  def.clearColor = {0.16f, 0.17f, 0.2f, 1};
  // Models face -z: the camera starts in front of the model and turns about it by the yaw.
  const OGLVector3D toCamera = {std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                -std::cos(yaw) * std::cos(pitch)};
  const float distance = radius / std::sin(def.fov / 2) * 1.08f;
  def.cameraTo = centre;
  def.cameraFrom = {centre.x + toCamera.x * distance, centre.y + toCamera.y * distance,
                    centre.z + toCamera.z * distance};
  def.hither = std::max(distance - radius * 1.5f, distance * 0.01f);
  def.yon = distance + radius * 2;
  // A key light from over the camera's left shoulder and a weaker fill from the right.
  def.ambientColor = {0.3f, 0.3f, 0.3f, 1};
  def.numFillLights = 2;
  const OGLVector3D right = {std::cos(yaw), 0, std::sin(yaw)};
  def.fillDirection[0] = {-toCamera.x + right.x * 0.6f, -toCamera.y - 0.7f, -toCamera.z + right.z * 0.6f};
  def.fillDirection[1] = {-toCamera.x - right.x, -toCamera.y + 0.2f, -toCamera.z - right.z};
  def.fillColor[0] = {0.95f, 0.92f, 0.85f, 1};
  def.fillColor[1] = {0.35f, 0.38f, 0.45f, 1};
  OGL_SetupWindow(&def);

  Picture cell = Capture([&] {
    MO_DrawObject(gKM3DGroupList[0][model]);
    Label(std::to_string(model), 24, 36, 44, false);
  });
  OGL_DisposeWindowSetup();
  return cell;
}

int ModelSheet(const fs::path& file, const fs::path& out, fs::path data, float yawDegrees,
               float pitchDegrees) {
  if (data.empty()) data = fs::absolute(file).parent_path().parent_path();
  OpenWindow(kCellWidth, kCellHeight);
  InitKM3DManager();
  InitSpriteManager();
  if (UseDataFolder(data)) {
    LoadSpriteGroup(SPRITE_GROUP_FONT);
    LoadSpriteGroup(SPRITE_GROUP_SPHEREMAP);
  } else {
    std::fprintf(stderr, "ModelSheet: no Data folder at %s: no labels, no sphere maps\n", data.c_str());
  }

  const FSSpec spec = HostPathToFSSpec(fs::absolute(file));
  ImportKM3D(&spec, 0);
  ApplyGameSphereMaps(file);

  const int count = gNumObjectsInGroupList[0];
  const int columns = std::min(count, 6), rows = std::max(1, (count + columns - 1) / columns);
  Picture sheet(columns * kCellWidth, rows * kCellHeight);
  for (int n = 0; n < count; n++)
    sheet.Paste(DrawModel(n, yawDegrees * float(M_PI) / 180, pitchDegrees * float(M_PI) / 180),
                (n % columns) * kCellWidth, (n / columns) * kCellHeight);
  CloseWindow();
  WritePng(sheet, out);
  std::printf("%s: %d models -> %s\n", file.filename().c_str(), count, out.c_str());
  return 0;
}

// ---- Sprites ----

void FillRect(float x0, float y0, float x1, float y1, float grey) {
  glColor4f(grey, grey, grey, 1);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
}

Picture DrawSpriteGroup(int group) {
  LoadSpriteGroup(group);
  const int count = gNumSpritesInGroupList[group];
  const int columns = std::max(1, int(std::ceil(std::sqrt(count * 4.0 / 3.0))));
  const int rows = (count + columns - 1) / columns;
  constexpr float kTitle = 34;
  const float cell = std::min(float(kPageWidth) / float(columns), (kPageHeight - kTitle) / float(rows));

  Picture page = Capture([&] {
    OGL_PushState();
    Set2DDrawingState(0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    for (int y = 0; y * 8 < kPageHeight; y++)
      for (int x = 0; x * 8 < kPageWidth; x++)
        FillRect(float(x * 8), float(y * 8), float(x * 8 + 8), float(y * 8 + 8),
                 ((x + y) & 1) ? 0.42f : 0.55f);
    glEnd();
    glColor4f(1, 1, 1, 1);
    DrawFontString(kSpriteCollections[group].name, 320, kTitle / 2, 26, true);
    for (int i = 0; i < count; i++) {
      const float cx = (float(i % columns) + 0.5f) * cell, cy = kTitle + (float(i / columns) + 0.5f) * cell;
      const float aspect = gSpriteGroupList[group][i].aspectRatio;
      const float width = cell * 0.86f * std::min(1.0f, 1.0f / std::max(aspect, 0.01f));
      DrawSpriteCentered2D(cx, cy, width, group, i);
      DrawFontString(std::to_string(i).c_str(), cx - cell / 2 + 7, cy - cell / 2 + 8, 15, false);
    }
    OGL_PopState();
  });
  if (group != SPRITE_GROUP_FONT) DisposeSpriteGroup(group);
  return page;
}

int SpriteSheet(const fs::path& data, const fs::path& out) {
  OpenWindow(kPageWidth, kPageHeight);
  InitSpriteManager();
  if (!UseDataFolder(data)) throw std::runtime_error("no Data folder at " + data.string());
  LoadSpriteGroup(SPRITE_GROUP_FONT);  // for the labels

  OGLSetupInputType def;
  OGL_NewViewDef(&def);
  def.clearColor = {0.1f, 0.1f, 0.1f, 1};
  OGL_SetupWindow(&def);
  Picture sheet(3 * kPageWidth, 3 * kPageHeight);
  for (int group = 0; group < NUM_SPRITE_GROUPS; group++)
    sheet.Paste(DrawSpriteGroup(group), (group % 3) * kPageWidth, (group / 3) * kPageHeight);
  OGL_DisposeWindowSetup();
  CloseWindow();
  WritePng(sheet, out);
  std::printf("sprite groups -> %s\n", out.c_str());
  return 0;
}

int Usage() {
  std::fprintf(
      stderr,
      "usage: ModelSheet <file.km3d> <out.png> [--data <Data folder>] [--yaw <deg>] [--pitch <deg>]\n"
      "       ModelSheet --sprites <Data folder> <out.png>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunReviewTool("ModelSheet", [&] {
    Kesto::Files::InitFileLayer();
    SetDefaultPrefs();
    LoadPrefs();  // a fatal alert saves the preferences: what is saved is what was there
    if (args.size() == 3 && args[0] == "--sprites") return SpriteSheet(args[1], args[2]);
    if (args.size() < 2 || args.size() % 2 != 0) return Usage();
    fs::path data;
    float yaw = 45, pitch = 20;
    for (size_t i = 2; i + 1 < args.size(); i += 2) {
      if (args[i] == "--data")
        data = args[i + 1];
      else if (args[i] == "--yaw")
        yaw = std::stof(args[i + 1]);
      else if (args[i] == "--pitch")
        pitch = std::stof(args[i + 1]);
      else
        return Usage();
    }
    return ModelSheet(args[0], args[1], data, yaw, pitch);
  });
}
