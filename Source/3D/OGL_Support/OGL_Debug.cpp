// The debug keys and overlay: F8 cycles the debug mode (1 and 2 show the overlay, 3 adds wireframe),
// Ctrl+F11 toggles anisotropic filtering. The overlay's lines that belong to other subsystems come
// through gOGLHooks and are left out while their module is missing.

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>

#include "3D/OGL_Support/OGL_Support.h"
#include "System/FrameTiming.h"
#include "System/GameMemory.h"

namespace {

constexpr float kLabelX = 20, kValueX = 100;
constexpr float kLineSpacing = 15;
constexpr float kTileSpacing = 5;

// A hook left null counts as the key not being pressed.
bool NewKey(int scancode) { return gOGLHooks.getNewKeyState && gOGLHooks.getNewKeyState(scancode); }
bool HeldKey(int scancode) { return gOGLHooks.getKeyState && gOGLHooks.getKeyState(scancode); }

void DrawLine(const char* label, int32_t value, float y) {
  OGL_DrawDebugString(label, kLabelX, y);
  OGL_DrawDebugInt(value, kValueX, y);
}

}  // namespace

void OGL_DoDebugKeys() {
  if (NewKey(SDL_SCANCODE_F8)) {
    // Cycles 0, 1, 2, 3, 0. Line mode is set only at 3, so stepping back to 0 restores filled
    // polygons.
    gDebugMode = uint8_t((gDebugMode + 1) % 4);
    glPolygonMode(GL_FRONT_AND_BACK, gDebugMode == 3 ? GL_LINE : GL_FILL);
  }

  // Either Ctrl key must be held while F11 is newly pressed.
  if ((HeldKey(SDL_SCANCODE_LCTRL) || HeldKey(SDL_SCANCODE_RCTRL)) && NewKey(SDL_SCANCODE_F11)) {
    gAnisotropyOn = !gAnisotropyOn;
    if (gAnisotropyOn) {
      GLfloat maximum = 1.0f;
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
      OGL_CHECK_ERROR();
      // Turning filtering on takes the driver's maximum; turning it off sets 1.
      gMaxAnisotropy = maximum;
    } else {
      gMaxAnisotropy = 1.0f;
    }
    std::printf("Anisotropic filtering: %f\n", gMaxAnisotropy);
    std::fflush(stdout);
  }
}

void OGL_DrawDebugOverlay() {
  // The push and pop bracket the 2D projection so the 3D matrices and state return afterwards; eye
  // shift 0 gives the plain margin projection.
  OGL_PushState();
  Set2DDrawingState(0);

  // Rounded to the nearest whole frame.
  DrawLine("fps:", int32_t(gFrameRate + 0.5f), 100);
  DrawLine("tris:", gPolysThisFrame, 115);

  // The super-tile grid: one row of cells per row of tiles, "o" for a tile in use.
  float y = 130;
  // The grid is drawn only when both hooks exist and the grid hook reports a size. The lines after
  // it then move below it: with 10 rows, y becomes 180.
  int rows = 0, columns = 0;
  if (gOGLHooks.getSuperTileGrid && gOGLHooks.isSuperTileInUse &&
      gOGLHooks.getSuperTileGrid(&rows, &columns)) {
    for (int row = 0; row < rows; row++) {
      for (int column = 0; column < columns; column++) {
        const char* cell = gOGLHooks.isSuperTileInUse(row, column) ? "o" : ".";
        OGL_DrawDebugString(cell, kLabelX + kTileSpacing * float(column), 130 + kTileSpacing * float(row));
      }
    }
    y = 130 + kTileSpacing * float(rows);
  }

  // The fixed offsets from y leave a blank slot when the terrain or sparkle hook gives nothing.
  float terrainY;
  if (gOGLHooks.getPlayerTerrainY && gOGLHooks.getPlayerTerrainY(&terrainY))
    DrawLine("ter y:", int32_t(terrainY), y + 15);
  DrawLine("vram kb:", gVRAMUsage / 1024, y + 30);
  if (gOGLHooks.countActiveSparkles) DrawLine("sparkles:", gOGLHooks.countActiveSparkles(), y + 45);

  float lineY = y + 60;
  // -1 stands for a missing hook, so it stays distinct from 0, which means not on the ground.
  const int onGround = gOGLHooks.isPlayerOnGround ? gOGLHooks.isPlayerOnGround() : -1;
  if (onGround >= 0) {
    OGL_DrawDebugString("ground", kLabelX, lineY);
    OGL_DrawDebugString(onGround ? "Y" : "N", kValueX, lineY);
    lineY += kLineSpacing;
  }
  if (gOGLHooks.countWaterPatches) {
    DrawLine("water:", gOGLHooks.countWaterPatches(), lineY);
    lineY += kLineSpacing;
  }
  DrawLine("pointers:", gLivePointerCount, lineY);

  OGL_PopState();
}

void OGL_DrawDebugString(const char* text, float x, float y) {
  char buffer[16];
  // Text longer than 15 characters is cut to fit the 16-byte buffer. Nothing is drawn when no text
  // hook is set.
  std::snprintf(buffer, sizeof(buffer), "%s", text);
  if (gOGLHooks.drawDebugText) gOGLHooks.drawDebugText(buffer, x, y);
}

void OGL_DrawDebugInt(int32_t n, float x, float y) {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%d", int(n));
  OGL_DrawDebugString(buffer, x, y);
}

void OGL_DrawDebugFloat(float f, float x, float y) {
  char buffer[16];
  // "%f" prints six decimals, so values with many digits are cut to 15 characters.
  std::snprintf(buffer, sizeof(buffer), "%f", double(f));
  OGL_DrawDebugString(buffer, x, y);
}
