// Screen fades and waits.
//
// A fade is one object of the list: genre custom, slot 4000 (moved and drawn after everything else),
// whose mover steps gFadeAlpha and whose draw function lays black over the scene with 1 - gFadeAlpha
// of opacity. Its scratch fields: Flag[0] fading in, Flag[1] done, FloatVal[0] speed per second.
// A finished fade-in deletes itself; a finished fade-out stays as a black overlay until the list is
// emptied. Either way the mover is cleared, which is how the fade is found while it runs.
#include "3D/OGL_Support/OGL_Functions.h"

#include "3D/OGL_Support/OGL_Support.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Objects/Objects.h"
#include "System/FrameTiming.h"
#include "Time/Time.h"

float gFadeAlpha = 1;

namespace {

constexpr uint16_t kFadeSlot = 4000;
constexpr float kFadeSpeed = 4.0f;  // a whole fade takes a quarter of a second

enum { FADE_FLAG_IN = 0, FADE_FLAG_DONE = 1 };
enum { FADE_SPEED = 0 };

void MoveFadeEvent(ObjNode* fade) {
  const float step = gFrameDuration * fade->FloatVal[FADE_SPEED];
  if (fade->Flag[FADE_FLAG_IN]) {
    gFadeAlpha += step;
    if (gFadeAlpha >= 1) {
      gFadeAlpha = 1;
      fade->Flag[FADE_FLAG_DONE] = true;
    }
  } else {
    gFadeAlpha -= step;
    if (gFadeAlpha <= 0) {
      gFadeAlpha = 0;
      fade->Flag[FADE_FLAG_DONE] = true;
    }
  }
  if (fade->Flag[FADE_FLAG_DONE]) {
    fade->MoveFunc = nullptr;
    if (fade->Flag[FADE_FLAG_IN]) DeleteObject(fade);
  }
}

void DrawFadeOverlay(ObjNode*) {
  OGL_PushState();
  Set2DDrawingState(0);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0, 0, 0, 1 - gFadeAlpha);
  glBegin(GL_QUADS);
  glVertex3f(-1000, -1000, 0);
  glVertex3f(1000, -1000, 0);
  glVertex3f(1000, 1000, 0);
  glVertex3f(-1000, 1000, 0);
  glEnd();
  OGL_PopState();
}

// The running fade, or nil.
ObjNode* FindFadeEvent() {
  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
    if (obj->MoveFunc == MoveFadeEvent && obj->CType != INVALID_NODE_FLAG) return obj;
  return nullptr;
}

ObjNode* NewFadeEvent() {
  ObjectDefType def = {};
  def.genre = GENRE_CUSTOM;
  def.slot = kFadeSlot;
  def.moveFunc = MoveFadeEvent;
  def.flags = STATUS_DONT_CULL;
  def.scale = 1;
  ObjNode* fade = MakeNewObject(&def);
  fade->DrawFunc = DrawFadeOverlay;
  fade->FloatVal[FADE_SPEED] = kFadeSpeed;
  return fade;
}

// A running fade keeps gFadeAlpha and only changes direction; a new one starts from `startAlpha`.
ObjNode* StartFade(bool fadeIn, float startAlpha) {
  ObjNode* fade = FindFadeEvent();
  if (!fade) {
    fade = NewFadeEvent();
    gFadeAlpha = startAlpha;
  }
  fade->Flag[FADE_FLAG_IN] = fadeIn;
  fade->Flag[FADE_FLAG_DONE] = false;
  return fade;
}

}  // namespace

void MakeFadeEvent(bool fadeIn) { StartFade(fadeIn, fadeIn ? 0.0f : 1.0f); }

void FadeOutScene(void (*drawRoutine)(), void (*moveRoutine)()) {
  gScreenTag = ScreenTag::Fade;
  StartFade(false, 1.0f);
  // The fade is looked up again each frame: moveRoutine may have finished it (MoveObjects moves it
  // too, so the fade then runs at twice the speed).
  while (ObjNode* fade = FindFadeEvent()) {
    UpdateFrameTiming();
    UpdateInput();
    if (moveRoutine) moveRoutine();
    if ((fade = FindFadeEvent()) != nullptr) MoveFadeEvent(fade);
    OGL_DrawScene(drawRoutine);
  }
  gFadeAlpha = 0;
  UpdateFrameTiming();
  UpdateInput();
  OGL_DrawScene(drawRoutine);
}

void WaitTicks(uint32_t ticks) {
  const uint32_t start = TickCount();
  while (uint32_t(TickCount() - start) < ticks) FlushInput();
}
