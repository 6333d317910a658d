#include "Screens/Infobar.h"

#include "3D/OGL_Support/OGL_Functions.h"

#include <algorithm>
#include <iterator>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/Prefs.h"
#include "System/Progress.h"
#include "System/SpriteNames.h"

float gInfobarBlinkTimer = 0;
void (*gInfobarQuadObserver)(const InfobarQuad& quad) = nullptr;

namespace {

constexpr uint16_t kInfobarSlot = 3100;  // after the 3D objects

constexpr float kFourThirds = 1.3333343f;  // bottom bars: the plain one up to 4:3, the faded one beyond

// ---- Panel layout, relative to the top-left anchor

constexpr float kPanelHeight = 40;

constexpr float kScoreX = 48.4f, kScoreY = 20, kScoreDigitWidth = 16;
constexpr int kScoreDigits = 5;

constexpr int kMaxLifeIcons = 3;
constexpr float kLifeLeft = 26.6f, kLifeWidth = 21.2f, kLifeTopCentre = 6, kLifeSpacing = 12;

constexpr int kChambers = 6;
constexpr OGLPoint2D kChamberCentres[] = {{102.8f, 9.2f},  {94.4f, 14},  {94.4f, 23.6f},
                                          {103.2f, 28.8f}, {112, 23.6f}, {112, 14}};
static_assert(std::size(kChamberCentres) == kChambers);
constexpr float kCartridgeWidth = 8;
constexpr float kSpareX = 132, kSpareY = 9.2f, kSpareDigitWidth = 18.4f;
constexpr int kSpareDigits = 2;

constexpr float kGaugeLeft = 196, kGaugeRight = 203, kGaugeBottom = 33.5f, kGaugeFullHeight = 30.1f;
constexpr float kFullShield = 20;  // a fresh shield's strength fills the gauge

// ---- Shootout

constexpr float kCrosshairWidth = 50;
constexpr float kWalkOnX = 320, kWalkOnY = 420, kWalkOnWidth = 80;

// ---- Target practice right panel, relative to the top-right anchor

constexpr float kRightPanelLeft = -165, kRightPanelHeight = 42;
constexpr float kTimerX = -110, kPeppersX = -24, kRightDigitsY = 2, kRightDigitWidth = 32;

// ---- Duel, in the 640 x 480 screen

constexpr float kBarTop = 400, kBarWidth = 640;
constexpr float kKeysFirstX = 171.5f, kKeySpacing = 42.5f, kKeysY = 430.5f, kKeyWidth = 33;
constexpr float kPipsFirstX = 156, kPipsSecondX = 337, kPipSpacing = 18.1f, kPipsY = 455, kPipWidth = 20;
constexpr int kPipsPerSegment = 8;
constexpr float kSignalX = 320.5f, kSignalY = 463, kSignalWidth = 41, kGlowWidth = 100;
constexpr float kGlowTransparency = 0.9f;
constexpr float kBlinkPeriod = 0.5f, kBlinkVisible = 0.3f;

// The sprite a quad routine may draw; a sprite the group does not have is fatal, naming the routine.
const SpriteType& CheckedSprite(const char* routine, int group, int spriteNum) {
  const int count = (group >= 0 && group < NUM_SPRITE_GROUPS) ? int(gNumSpritesInGroupList[group]) : 0;
  if (spriteNum < 0 || spriteNum >= count)
    FatalAlert("%s: sprite #%d > max in group (%d)", routine, spriteNum, count);
  return gSpriteGroupList[group][spriteNum];
}

bool gAdditive = false;  // the glow's blending is in force

void Report(int group, int spriteNum, float left, float top, float right, float bottom) {
  if (gInfobarQuadObserver)
    gInfobarQuadObserver({group, spriteNum, left, top, right, bottom, gAdditive, gGlobalTransparency});
}

void EmitSpriteQuad(const SpriteType& sprite, int group, int spriteNum, float left, float top, float width,
                    float height) {
  MO_DrawMaterial(sprite.materialObject);
  const float right = left + width, bottom = top + height;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(left, top);
  glTexCoord2f(1, 0);
  glVertex2f(right, top);
  glTexCoord2f(1, 1);
  glVertex2f(right, bottom);
  glTexCoord2f(0, 1);
  glVertex2f(left, bottom);
  glEnd();
  gPolysThisFrame += 2;
  Report(group, spriteNum, left, top, right, bottom);
}

// The window's top corners in logical coordinates. In anaglyph mode the 2D projection is exactly the
// 640-wide screen stretched over the window, so its corners are the window's.
struct Anchors {
  OGLPoint2D tl, tr;
};
Anchors ScreenAnchors() {
  if (gPrefs.anaglyph & 1) return {{0, 0}, {640, 0}};
  return {DrawableToLogical({0, 0}), DrawableToLogical({float(gWindowWidth), 0})};
}

// ---- Elements

void DrawScore(OGLPoint2D tl) {
  DrawInfobarNumber(gScore, tl.x + kScoreX, tl.y + kScoreY, kScoreDigitWidth, kScoreDigits, true);
}

void DrawLives(OGLPoint2D tl) {
  const int icons = std::min<int>(gLives, kMaxLifeIcons);
  for (int i = 0; i < icons; i++)
    DrawInfobarSprite_Centered(tl.x + kLifeLeft + kLifeWidth / 2,
                               tl.y + kLifeTopCentre + kLifeSpacing * float(i), kLifeWidth,
                               INFOBAR_SPRITE_LIFE);
}

// The cylinder holds the odd bullets, the spare count the full cylinders behind it; a whole number of
// cylinders shows one of them loaded rather than an empty gun.
void DrawBullets(OGLPoint2D tl) {
  const int32_t bullets = std::max<int32_t>(gBulletsLeft, 0);
  int loaded = int(bullets % kChambers);
  int32_t spares = bullets / kChambers;
  if (loaded == 0 && spares > 0) {
    loaded = kChambers;
    spares--;
  }
  for (int i = 0; i < loaded; i++)
    DrawInfobarSprite_Centered(tl.x + kChamberCentres[i].x, tl.y + kChamberCentres[i].y, kCartridgeWidth,
                               INFOBAR_SPRITE_CARTRIDGE);
  DrawInfobarNumber(spares, tl.x + kSpareX, tl.y + kSpareY, kSpareDigitWidth, kSpareDigits, true);
}

// A red bar rising from the gauge's foot; nothing once the shield is gone.
void DrawShieldGauge(OGLPoint2D tl) {
  if (!(gShieldPower > 0)) return;
  const float left = tl.x + kGaugeLeft, right = tl.x + kGaugeRight, bottom = tl.y + kGaugeBottom;
  const float top = bottom - gShieldPower / kFullShield * kGaugeFullHeight;
  glDisable(GL_TEXTURE_2D);
  glColor4f(1, 0, 0, 1);
  glBegin(GL_QUADS);
  glVertex2f(left, top);
  glVertex2f(right, top);
  glVertex2f(right, bottom);
  glVertex2f(left, bottom);
  glEnd();
  glColor4f(1, 1, 1, 1);
  gPolysThisFrame += 2;
  Report(-1, -1, left, top, right, bottom);
}

void DrawCrosshair() {
  DrawInfobarSprite2_Centered(gCrosshairCoord.x, gCrosshairCoord.y, kCrosshairWidth, SPRITE_GROUP_CURSOR,
                              CURSOR_SPRITE_CROSSHAIR);
}

// ---- Per mode

void DrawShootoutInfobar(const Anchors& a) {
  DrawInfobarSprite(a.tl.x, a.tl.y, kPanelHeight, INFOBAR_SPRITE_PANEL_LARGE);
  DrawShieldGauge(a.tl);
  DrawBullets(a.tl);
  DrawLives(a.tl);
  DrawScore(a.tl);
  if (gShootoutState != SHOOTOUT_STATE_FINISHED) DrawCrosshair();
  if (gStopCleared) DrawInfobarSprite_Centered(kWalkOnX, kWalkOnY, kWalkOnWidth, INFOBAR_SPRITE_WALK_ON);
}

void DrawStampedeInfobar(const Anchors& a) {
  DrawInfobarSprite(a.tl.x, a.tl.y, kPanelHeight, INFOBAR_SPRITE_PANEL_SMALL);
  DrawScore(a.tl);
  DrawLives(a.tl);
}

void DrawTargetPracticeInfobar(const Anchors& a) {
  gGlobalTransparency = 1;
  DrawInfobarSprite(a.tl.x, a.tl.y, kPanelHeight, INFOBAR_SPRITE_PANEL_LARGE);
  DrawScore(a.tl);
  DrawBullets(a.tl);
  DrawLives(a.tl);
  DrawShieldGauge(a.tl);

  DrawInfobarSprite(a.tr.x + kRightPanelLeft, a.tr.y, kRightPanelHeight, INFOBAR_SPRITE_PANEL_RIGHT);
  const int32_t seconds = gTimeLeft > 0 ? int32_t(gTimeLeft) : 0;
  DrawInfobarNumber(seconds, a.tr.x + kTimerX, a.tr.y + kRightDigitsY, kRightDigitWidth, 3, false);
  DrawInfobarNumber(gPeppersLeft, a.tr.x + kPeppersX, a.tr.y + kRightDigitsY, kRightDigitWidth, 1, false);
  DrawCrosshair();
  gGlobalTransparency = 1;
}

// Centred on the screen whatever the window's width: the keys sit in the bottom bar, which is always
// the 640-wide screen's.
void DrawDuelInfobar(const Anchors& a) {
  DrawInfobarSprite(a.tl.x, a.tl.y, kPanelHeight, INFOBAR_SPRITE_PANEL_SMALL);
  DrawScore(a.tl);
  DrawLives(a.tl);

  DrawInfobarSprite2(0, kBarTop, kBarWidth, SPRITE_GROUP_DUEL,
                     gCurrentAspectRatio <= kFourThirds ? DUEL_SPRITE_BAR : DUEL_SPRITE_BAR_WIDE);

  if (gDuelKeyDisplay != DUEL_KEY_DISPLAY_NONE && gDuelKeyDisplay != DUEL_KEY_DISPLAY_FINISHED) {
    const int n = std::clamp<int32_t>(gNumDuelKeys, 0, MAX_DUEL_KEYS);
    const float firstX = kKeysFirstX + kKeySpacing * float((MAX_DUEL_KEYS - n) / 2);
    for (int i = 0; i < n; i++) {
      const int base = i < gDuelKeysTyped ? DUEL_SPRITE_KEY_LIT : DUEL_SPRITE_KEY;
      DrawInfobarSprite2_Centered(firstX + kKeySpacing * float(i), kKeysY, kKeyWidth, SPRITE_GROUP_DUEL,
                                  base + gDuelKeys[i]);
    }
  }

  const int pips = std::clamp<int32_t>(gDuelMeter, 0, DUEL_METER_MAX);
  for (int j = 0; j < pips; j++) {
    const float x = j < kPipsPerSegment ? kPipsFirstX + kPipSpacing * float(j)
                                        : kPipsSecondX + kPipSpacing * float(j - kPipsPerSegment);
    DrawInfobarSprite2(x, kPipsY, kPipWidth, SPRITE_GROUP_DUEL, DUEL_SPRITE_METER_PIP);
  }

  if (pips == DUEL_METER_MAX) {
    // In anaglyph mode the scene is drawn once per eye: the blink moves once a frame, so that both
    // eyes see the same phase.
    const bool secondEye = (gPrefs.anaglyph & 1) && gAnaglyphPass != 0;
    if (!secondEye) gInfobarBlinkTimer -= gFrameDuration;
    if (gInfobarBlinkTimer <= 0) gInfobarBlinkTimer += kBlinkPeriod;
    if (gInfobarBlinkTimer < kBlinkVisible) {
      DrawInfobarSprite2_Centered(kSignalX, kSignalY, kSignalWidth, SPRITE_GROUP_DUEL,
                                  DUEL_SPRITE_DRAW_SIGNAL);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      gAdditive = true;
      gGlobalTransparency = kGlowTransparency;
      DrawInfobarSprite2_Centered(kSignalX, kSignalY, kGlowWidth, SPRITE_GROUP_PARTICLE,
                                  PARTICLE_SPRITE_GLOW);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gAdditive = false;
      gGlobalTransparency = 1;
    }
  }
}

// The overlay of each stage, by gStageNum: a duel on every even stage, then the stage behind it.
using StageInfobarFunc = void (*)(const Anchors& anchors);
constexpr StageInfobarFunc kStageInfobars[] = {
    DrawDuelInfobar, DrawShootoutInfobar,       DrawDuelInfobar, DrawStampedeInfobar,
    DrawDuelInfobar, DrawTargetPracticeInfobar, DrawDuelInfobar, DrawShootoutInfobar,
    DrawDuelInfobar, DrawStampedeInfobar,       DrawDuelInfobar, DrawTargetPracticeInfobar,
};
static_assert(std::size(kStageInfobars) == 12);

}  // namespace

// ---- Sprite quads

void DrawInfobarSprite(float x, float y, float height, int spriteNum) {
  const SpriteType& s = CheckedSprite("DrawInfobarSprite", SPRITE_GROUP_INFOBAR, spriteNum);
  EmitSpriteQuad(s, SPRITE_GROUP_INFOBAR, spriteNum, x, y, height / s.aspectRatio, height);
}

void DrawInfobarSprite_Centered(float x, float y, float width, int spriteNum) {
  const SpriteType& s = CheckedSprite("DrawInfobarSprite_Centered", SPRITE_GROUP_INFOBAR, spriteNum);
  const float height = width * s.aspectRatio;
  EmitSpriteQuad(s, SPRITE_GROUP_INFOBAR, spriteNum, x - width / 2, y - height / 2, width, height);
}

void DrawInfobarSprite_Width(float x, float y, float width, int spriteNum) {
  const SpriteType& s = CheckedSprite("DrawInfobarSprite_Width", SPRITE_GROUP_INFOBAR, spriteNum);
  EmitSpriteQuad(s, SPRITE_GROUP_INFOBAR, spriteNum, x, y, width, width * s.aspectRatio);
}

void DrawInfobarSprite2(float x, float y, float width, int group, int spriteNum) {
  const SpriteType& s = CheckedSprite("DrawInfobarSprite2", group, spriteNum);
  EmitSpriteQuad(s, group, spriteNum, x, y, width, width * s.aspectRatio);
}

void DrawInfobarSprite2_Centered(float x, float y, float width, int group, int spriteNum) {
  const SpriteType& s = CheckedSprite("DrawInfobarSprite2_Centered", group, spriteNum);
  const float height = width * s.aspectRatio;
  EmitSpriteQuad(s, group, spriteNum, x - width / 2, y - height / 2, width, height);
}

void DrawInfobarNumber(int32_t value, float x, float y, float digitWidth, int numDigits, bool leadingZeros) {
  int64_t rest = value < 0 ? -int64_t(value) : int64_t(value);
  float digitX = x + float(numDigits - 1) * 0.4f * digitWidth;
  for (int i = 0; i < numDigits; i++) {
    DrawInfobarSprite2(digitX, y, digitWidth, SPRITE_GROUP_FONT, FONT_SPRITE_DIGIT_0 + int(rest % 10));
    rest /= 10;
    digitX -= 0.4f * digitWidth;
    if (!leadingZeros && rest == 0) break;
  }
}

// ---- The object

ObjNode* MakeInfobar() {
  ObjectDefType def = {};
  def.genre = GENRE_CUSTOM;
  def.slot = kInfobarSlot;
  def.flags = STATUS_DONT_CULL | STATUS_NO_ZBUFFER | STATUS_NO_ZWRITE | STATUS_NO_FOG;
  def.scale = 1;
  ObjNode* obj = MakeNewObject(&def);
  obj->DrawFunc = DrawInfobar;
  gInfobarBlinkTimer = 0;
  return obj;
}

// Fog goes off inside the pushed state; popping it brings back whatever the object draw had set.
void DrawInfobar(ObjNode*) {
  OGL_PushState();
  if (gGameViewInfoPtr && gGameViewInfoPtr->useFog) glDisable(GL_FOG);
  Set2DDrawingState(0);
  if (gStageNum >= 0 && gStageNum < int32_t(std::size(kStageInfobars)))
    kStageInfobars[gStageNum](ScreenAnchors());
  OGL_PopState();
}
