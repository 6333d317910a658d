// The pause menu: three lines over the frozen stage, chosen with the keyboard, the mouse or a
// controller. The stage's objects do not move while it shows; only the sound is paused.
#include <cmath>

#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Screens/MainMenu.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/SpriteNames.h"
#include "Terrain/Terrain.h"

int16_t gPauseSelection = 0;
float gPauseArrowPhase = 0;

namespace {

constexpr int kNumPauseLines = 3;
// The rows' hit area: x 225 to 415 matches the panel drawn 190 wide from x 225. Row r spans y
// 222.5 + 25 r to 25 units lower, so row 1 is 247.5 to 272.5.
constexpr float kRowsLeft = 225, kRowsRight = 415;
constexpr float kRowsTop = 222.5f, kRowHeight = 25;
constexpr float kLinesX = 240, kLinesTop = 219, kLineScale = 25;

const char* const kPauseLines[kNumPauseLines] = {"Resume Game", "Retire Game", "Quit Application"};

// An infobar sprite with its top-left corner at (x, y), `width` logical units wide.
void DrawSpriteTopLeft(float x, float y, float width, int group, int sprite) {
  // Converts the top-left corner to the centre that DrawSpriteCentered2D takes, using the sprite's
  // height / width; an unloaded group is treated as square.
  const float aspect = gSpriteGroupList[group] ? gSpriteGroupList[group][sprite].aspectRatio : 1.0f;
  DrawSpriteCentered2D(x + width * 0.5f, y + width * aspect * 0.5f, width, group, sprite);
}

void DrawControlsReminder() {
  switch (gStageNum) {
    case 1:
    case 7:
      DrawFontString("DUCK with Ctrl or Right Click", 320, 400, 20, true);
      DrawFontString("TURN with Arrows or A/D", 320, 420, 20, true);
      break;
    case 3:
    case 9:
      DrawFontString("TURN with Arrows or A/D", 320, 420, 20, true);
      DrawFontString("JUMP with Spacebar", 320, 440, 20, true);
      break;
    default: break;
  }
}

}  // namespace

bool DoPauseMenuControls() {
  const int16_t before = gPauseSelection;
  // At most one change per frame, tried in order: up, down, then mouse motion. Keys stop at the
  // ends. From no selection (-1), down picks row 0 and up does nothing.
  if (GetNewNeedState(NEED_UP) && gPauseSelection > 0) {
    gPauseSelection--;
  } else if (GetNewNeedState(NEED_DOWN) && gPauseSelection < kNumPauseLines - 1) {
    gPauseSelection++;
  } else if (gMouseDeltaY != 0) {
    gPauseSelection = -1;
    const OGLPoint2D p = GetMouseCoordOGL();
    if (p.x > kRowsLeft && p.x < kRowsRight)
      for (int row = 0; row < kNumPauseLines; row++)
        if (p.y > kRowsTop + kRowHeight * float(row) && p.y < kRowsTop + kRowHeight * float(row + 1))
          gPauseSelection = int16_t(row);
  }
  if (gPauseSelection != before) PlayEffect_Parms(EFFECT_SPURS1, 85, 64, 0x10000);

  // A click counts only while the pointer is over the window. With no selection the confirm does
  // nothing and the menu stays.
  if (GetNewNeedState(NEED_UI_CONFIRM) || (WindowHasMouseFocus() && GetNewClickState(1))) {
    PlayEffect_Parms(EFFECT_SPURS2, 85, 64, 0x10000);
    switch (gPauseSelection) {
      case 0: return true;
      case 1: gGameOver = true; return true;
      case 2: CleanupAndQuit();
      default: return false;
    }
  }
  // Pause, back or a right click resumes like Resume Game, leaving gGameOver alone.
  return GetNewNeedState(NEED_PAUSE) || GetNewNeedState(NEED_UI_BACK) || GetNewClickState(3);
}

void DrawPauseMenu() {
  // The frozen stage is redrawn under the menu every frame.
  DrawStage();
  OGL_PushState();
  Set2DDrawingState(3);
  const OGLColorRGBA savedFilter = gGlobalColorFilter;
  gGlobalColorFilter = {1, 1, 1, 1};
  gGlobalTransparency = 1;
  DrawSpriteTopLeft(225, 210, 190, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PAUSE_PANEL);
  DrawControlsReminder();

  for (int line = 0; line < kNumPauseLines; line++) {
    gGlobalColorFilter = line == gPauseSelection ? OGLColorRGBA{1, 1, 0.2f, 1} : OGLColorRGBA{1, 1, 1, 1};
    // The lines' glyphs have their top-left corners at (kLinesX, kLinesTop + row); the font draws each
    // glyph centred on its point.
    DrawFontString(kPauseLines[line], kLinesX + kLineScale * 0.5f,
                   kLinesTop + kLineScale * 0.5f + kRowHeight * float(line), kLineScale, false);
  }
  gGlobalColorFilter = savedFilter;

  // The pointer's phase advances 18 radians per second, wrapped to one turn, so its transparency
  // swings between 0 and 1.6.
  gPauseArrowPhase = std::fmod(gPauseArrowPhase + 18.0f * gFrameDuration, 2.0f * float(M_PI));
  gGlobalTransparency = (std::sin(gPauseArrowPhase) + 1.0f) * 0.8f;
  // With no selection the pointer is drawn at y -100, above the screen.
  const float pointerY = gPauseSelection >= 0 ? kLinesTop + kRowHeight * float(gPauseSelection) + 5 : -100;
  DrawSpriteTopLeft(227, pointerY, 16, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PAUSE_POINTER);
  // Transparency is reset so the 2D drawing that follows is not faded.
  gGlobalTransparency = 1;
  OGL_PopState();
}

void DoPauseMenu() {
  const ScreenTag previousTag = gScreenTag;
  gScreenTag = ScreenTag::Pause;
  const MouseCaptureState capture = ReleaseMouseCapture();
  // Every pause opens on Resume.
  gPauseSelection = 0;
  PauseAllChannels(true);
  UpdateFrameTiming();
  UpdateInput();

  do {
    UpdateFrameTiming();
    UpdateInput();
    // Only when the stage has a terrain grid and a view is the terrain updated around the camera's
    // x and z while paused.
    if (gSuperTileStatusGrid && gGameViewInfoPtr)
      DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
    OGL_DrawScene(DrawPauseMenu);
  } while (!DoPauseMenuControls());

  // Undoes the set-up in reverse order.
  PauseAllChannels(false);
  RestoreMouseCapture(capture);
  gScreenTag = previousTag;
}
