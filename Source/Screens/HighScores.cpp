// The end-of-game screen: the win or lose picture alone for a few seconds, then the ten best scores
// over it, darkened, with the new score's name typed in; and the same table read-only from the menu.
#include "Screens/HighScores.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Functions.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Screens/Screens.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/Progress.h"
#include "System/SpriteNames.h"
#include "System/UserFiles.h"

// Only the first gNewScoreIndex row is ever edited; the file holds exactly this array's bytes.
HighScoreType gHighScores[NUM_HIGH_SCORES];
bool gHighScoresViewOnly = false;
int gNewScoreIndex = -1;
int16_t gNameCursor = 0;
float gEndScreenDelay = 0;
float gScoreTableAlpha = 0;
float gCursorBlinkPhase = 0;
bool gHighScoreDone = false;

namespace {

constexpr const char* kHighScoresFile = "HighScores";
constexpr const char* kHighScoresMagic = "NewVarkoScorV01";
// The only characters a typed name can take; a lower-case letter is upper-cased before the lookup.
constexpr const char* kAllowedNameChars = " .-?!'0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kLastNamePos = HIGH_SCORE_NAME_LENGTH - 1;  // 18: the last character a name can hold
// How long the win or lose picture shows before the dimmer and the table appear.
constexpr float kPictureAloneSeconds = 3;
constexpr float kDimmerAlpha = 0.6f;

// A blank entry scores 0, and PlaceNewHighScore needs a strictly higher score, so a score of 0
// never enters the table.
void BlankEntry(HighScoreType* entry) {
  std::memset(entry->name, ' ', HIGH_SCORE_NAME_LENGTH);
  entry->name[HIGH_SCORE_NAME_LENGTH] = 0;
  entry->score = 0;
}

void BlankTable() {
  for (HighScoreType& entry : gHighScores) BlankEntry(&entry);
}

// The darkening layer between the picture and the table.
void MoveScoreBackdropDimmer(ObjNode* dimmer) {
  // Alpha rises by one per second of frame time, so the dimmer reaches 0.6 after 0.6 s and stays
  // there.
  dimmer->Color.a = std::min(kDimmerAlpha, dimmer->Color.a + gFrameDuration);
}

void DrawScoreBackdropDimmer(ObjNode* dimmer) {
  OGL_PushState();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  // The quad writes no depth, so the table drawn after it is not hidden by it.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(dimmer->Color.r, dimmer->Color.g, dimmer->Color.b, dimmer->Color.a);
  glBegin(GL_QUADS);
  // A 2000-wide quad at z = 450, larger than the view, so the whole picture darkens.
  glVertex3f(-1000, -1000, 450);
  glVertex3f(1000, -1000, 450);
  glVertex3f(1000, 1000, 450);
  glVertex3f(-1000, 1000, 450);
  glEnd();
  // Colour goes back to white so that later textured draws are not tinted.
  glColor4f(1, 1, 1, 1);
  glDepthMask(GL_TRUE);
  gMostRecentMaterial = nullptr;  // the texture state changed behind the material cache
  OGL_PopState();
}

void MakeScoreBackdropDimmer() {
  gNewObjectDef.genre = GENRE_CUSTOM;
  gNewObjectDef.coord = {0, 0, 0};
  gNewObjectDef.slot = 3099;
  gNewObjectDef.moveFunc = MoveScoreBackdropDimmer;
  gNewObjectDef.flags = STATUS_NO_FOG | STATUS_NO_ZWRITE | STATUS_NO_LIGHTING | STATUS_DOUBLE_SIDED;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = 1;
  ObjNode* dimmer = MakeNewObject(&gNewObjectDef);
  // Starts fully transparent black and fades in through MoveScoreBackdropDimmer.
  dimmer->Color = {0, 0, 0, 0};
  dimmer->DrawFunc = DrawScoreBackdropDimmer;
}

// Draws `count` characters of `text` (stopping at a zero) as FONT sprites `width` wide, top-left at
// (x, y); returns the pen's x after them.
float DrawTableText(const char* text, int count, float x, float y, float width) {
  for (int i = 0; i < count && text[i]; i++) {
    const int sprite = CharToFontSprite(text[i]);
    // A character with no font sprite still advances the pen, keeping columns aligned.
    if (sprite >= 0) {
      const float aspect = gSpriteGroupList[SPRITE_GROUP_FONT][sprite].aspectRatio;
      DrawSpriteCentered2D(x + width / 2, y + width * aspect / 2, width, SPRITE_GROUP_FONT, sprite);
    }
    x += CharWidth(text[i], width);
  }
  return x;
}

// Uses the same advance as DrawTableText, so the name cursor sits exactly on a drawn character.
float TextWidth(const char* text, int count, float width) {
  float w = 0;
  for (int i = 0; i < count && text[i]; i++) w += CharWidth(text[i], width);
  return w;
}

// The key of this frame's name editing, by priority (one action a frame).
NameEditKey NameEditKeyThisFrame() {
  if (GetNewKeyState(SCANCODE_LEFT)) return NameEditKey::Left;
  if (GetNewKeyState(SCANCODE_RIGHT)) return NameEditKey::Right;
  if (GetNewKeyState(SCANCODE_BACKSPACE)) return NameEditKey::Backspace;
  if (GetNewKeyState(SCANCODE_DELETE)) return NameEditKey::Delete;
  return NameEditKey::None;
}

}  // namespace

// ---- The table and its file ----

void LoadHighScores() {
  // Blanked first, so a failed load leaves an empty table.
  BlankTable();
  HighScoreType loaded[NUM_HIGH_SCORES];
  // Reads into a local array and copies it only on noErr, leaving the blank table otherwise.
  if (LoadUserDataFile(kHighScoresFile, kHighScoresMagic, sizeof(loaded), loaded) == noErr)
    std::memcpy(gHighScores, loaded, sizeof(loaded));
  // A damaged file may hold names without their zero; they end at their field's last byte.
  for (HighScoreType& entry : gHighScores) entry.name[HIGH_SCORE_NAME_LENGTH] = 0;
}

OSErr SaveHighScores() {
  OSErr err = SaveUserDataFile(kHighScoresFile, kHighScoresMagic, sizeof(gHighScores), gHighScores);
  if (err != noErr) std::fprintf(stderr, "SaveHighScores: the table could not be written (error %d)\n", err);
  return err;
}

void ClearHighScores() {
  BlankTable();
  SaveHighScores();
}

int PlaceNewHighScore(int32_t score, bool resumedGame, int32_t loadedSaveScore) {
  // Example: a game resumed at 1200 that ends at 1200, with 1200 already listed, returns −1 and
  // adds no duplicate row.
  if (resumedGame && score == loadedSaveScore)
    for (const HighScoreType& entry : gHighScores)
      if (entry.score == score) return -1;

  for (int i = 0; i < NUM_HIGH_SCORES; i++) {
    // Equal scores stay above the new one. With 500, 400, 400 above it, a new 400 lands at index
    // 3.
    if (gHighScores[i].score >= score) continue;
    // Shifts from the bottom up; the old tenth entry is overwritten and lost.
    for (int k = NUM_HIGH_SCORES - 1; k > i; k--) gHighScores[k] = gHighScores[k - 1];
    BlankEntry(&gHighScores[i]);
    gHighScores[i].score = score;
    return i;
  }
  return -1;
}

// ---- Name entry ----

char NameCharFromTypedText(const char* utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  if (!p || !p[0]) return 0;
  // Only plain ASCII can be a name character; the first character of anything else (a letter with
  // an accent, a symbol, a broken sequence) is one "-", never one per byte nor a look-alike glyph.
  char ch = char(p[0]);
  // Any lead byte of 0x80 or above yields a single '-', whatever follows it.
  if (p[0] >= 0x80) return '-';
  if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  // ch is never zero here, so strchr cannot match the string's terminating zero.
  return std::strchr(kAllowedNameChars, ch) ? ch : '-';
}

void EditHighScoreName(char name[HIGH_SCORE_NAME_LENGTH + 1], int16_t* cursor, NameEditKey key,
                       const char* typedText) {
  int16_t& c = *cursor;
  switch (key) {
    case NameEditKey::Left:
      // The cursor runs from 0 to 19. Right stops at 18, and only typing the nineteenth character
      // reaches 19.
      if (c > 0) c--;
      return;
    case NameEditKey::Right:
      if (c < kLastNamePos) c++;
      return;
    case NameEditKey::Backspace:
      // Moves left, then closes the gap: with "ABC" and the cursor at 2, the cursor becomes 1 and
      // the name "AC", padded with a space at 18.
      if (c > 0) {
        c--;
        for (int i = c; i < kLastNamePos; i++) name[i] = name[i + 1];
        name[kLastNamePos] = ' ';
      }
      return;
    case NameEditKey::Delete:
      // At 19 the cursor is past the last character, so nothing is deleted. Byte 19, the zero, is
      // never written.
      if (c <= kLastNamePos) {
        for (int i = c; i < kLastNamePos; i++) name[i] = name[i + 1];
        name[kLastNamePos] = ' ';
      }
      return;
    case NameEditKey::None: break;
  }
  const char ch = NameCharFromTypedText(typedText);
  // Typing at 19 is ignored, so a full name cannot grow.
  if (ch && c <= kLastNamePos) name[c++] = ch;
}

// ---- The screen ----

void SetupHighScoreScreen() {
  gNewScoreIndex = -1;
  // The score is inserted here, before anything is drawn; a view-only visit never changes the
  // table.
  if (!gHighScoresViewOnly) gNewScoreIndex = PlaceNewHighScore(gScore, gResumingSavedGame, gLoadedSaveScore);

  OGLSetupInputType viewDef;
  OGL_NewViewDef(&viewDef);
  viewDef.fov = 1;
  viewDef.hither = 20;
  viewDef.yon = 5000;
  viewDef.cameraFrom = {0, -350, 800};
  viewDef.clearColor = {0, 0, 0, 1};
  OGL_SetupWindow(&viewDef);
  LoadSpriteGroup(SPRITE_GROUP_FONT);

  const char* picture = kHighScoresPicturePath;
  // View-only shows the table at once at full alpha; otherwise the picture shows alone for three
  // seconds.
  if (gHighScoresViewOnly) {
    gEndScreenDelay = 0;
    gScoreTableAlpha = 1;
  } else {
    gEndScreenDelay = kPictureAloneSeconds;
    gScoreTableAlpha = 0;
    picture = gGameWon ? kWinScreenPicturePath : kLoseScreenPicturePath;
  }
  if (!MakePictureObject(picture)) DoAssert("SetupHighScoreScreen", __LINE__, "picture");

  gNewObjectDef.genre = GENRE_CUSTOM;
  gNewObjectDef.coord = {0, 0, 0};
  gNewObjectDef.slot = 3100;
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.flags = 0;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = 1;
  ObjNode* overlay = MakeNewObject(&gNewObjectDef);
  overlay->DrawFunc = DrawHighScores;
}

void DrawHighScores(ObjNode*) {
  // The countdown runs in the draw function. When it ends, the dimmer is made and the table starts
  // on the next frame.
  if (gEndScreenDelay > 0) {
    gEndScreenDelay -= gFrameDuration;
    if (gEndScreenDelay <= 0) MakeScoreBackdropDimmer();
    return;
  }

  OGL_PushState();
  Set2DDrawingState(0);
  // Capped just below 1, so the table stays drawn with transparency.
  gScoreTableAlpha = std::min(0.99f, gScoreTableAlpha + gFrameDuration);
  gCursorBlinkPhase += 10 * gFrameDuration;
  gGlobalColorFilter = {1, 1, 1, 1};
  gGlobalTransparency = gScoreTableAlpha;

  constexpr float kCharWidth = 25;
  float cursorX = 0, cursorY = 0;
  char digits[16];
  for (int k = 0; k < NUM_HIGH_SCORES; k++) {
    // Rows are 26.25 apart from y = 120, so row 9 is at 356.25.
    const float y = 120 + 26.25f * float(k);
    DrawTableText(gHighScores[k].name, HIGH_SCORE_NAME_LENGTH, 150, y, kCharWidth);
    // Zero-padded to five digits, for example 42 becomes "00042"; DrawTableText stops at the zero
    // byte, so the buffer size only bounds the loop.
    std::snprintf(digits, sizeof(digits), "%05d", int(gHighScores[k].score));
    DrawTableText(digits, int(sizeof(digits)), 450, y, kCharWidth);
    if (k == gNewScoreIndex) {
      // The cursor's x is the width of the name's first gNameCursor characters, clamped to the 19
      // a name holds.
      cursorX = 150 + TextWidth(gHighScores[k].name, std::min<int>(gNameCursor, HIGH_SCORE_NAME_LENGTH),
                                kCharWidth);
      cursorY = y;
    }
  }

  if (!gHighScoresViewOnly) {
    std::snprintf(digits, sizeof(digits), "%05d", int(gScore));
    DrawTableText(digits, int(sizeof(digits)), 270, 56, 50);
    if (gNewScoreIndex >= 0) {
      // The blink swings between 0.3 and 0.999 of the table's alpha.
      gGlobalTransparency = ((std::sin(gCursorBlinkPhase) + 1) * 0.5f * 0.699f + 0.3f) * gScoreTableAlpha;
      const float aspect = gSpriteGroupList[SPRITE_GROUP_FONT][FONT_SPRITE_NAME_CURSOR].aspectRatio;
      DrawSpriteCentered2D(cursorX + kCharWidth / 2, cursorY + kCharWidth * aspect / 2, kCharWidth,
                           SPRITE_GROUP_FONT, FONT_SPRITE_NAME_CURSOR);
    }
  }

  // The globals are reset so that objects drawn after the table are not faded.
  gGlobalColorFilter = {1, 1, 1, 1};
  gGlobalTransparency = 1;
  OGL_PopState();
}

void ShowHighScores(bool viewOnly) {
  gHighScoresViewOnly = viewOnly;
  // Editing always starts at the first character of the name.
  gNameCursor = 0;
  PlaySong(gGameLost ? SONG_LOSE : SONG_THEME, true);

  // Reloaded on every visit, so this screen always starts from the file's contents.
  LoadHighScores();
  SetupHighScoreScreen();
  gScreenTag = ScreenTag::HighScores;
  MakeFadeEvent(true);
  FlushInput();
  UpdateFrameTiming();

  gHighScoreDone = false;
  while (!gHighScoreDone) {
    UpdateFrameTiming();
    MoveObjects();
    OGL_DrawScene(DrawObjects);
    UpdateInput();

    // Without a name to type, the screen waits out the picture, then leaves on a click or on
    // UserWantsOut.
    if (gHighScoresViewOnly || gNewScoreIndex < 0) {
      if (gEndScreenDelay <= 0 && (UserWantsOut() || GetNewClickState(MOUSE_BUTTON_LEFT)))
        gHighScoreDone = true;
    } else if (gEndScreenDelay > 0) {
      InvalidateAllInputs();  // keys pressed over the picture never reach the name
    } else if (GetNewKeyState(SCANCODE_RETURN) || GetNewKeyState(SCANCODE_KP_ENTER)) {
      gHighScoreDone = true;
    } else {
      // At most one key action or one typed character per frame; a key action takes priority over
      // typed text.
      EditHighScoreName(gHighScores[gNewScoreIndex].name, &gNameCursor, NameEditKeyThisFrame(), gTextInput);
    }
  }

  FadeOutScene(DrawObjects, nullptr);
  // Saved only when an entry was made, after the fade-out.
  if (!gHighScoresViewOnly && gNewScoreIndex >= 0) SaveHighScores();
  FlushInput();
  DeleteAllObjects();
  DisposeAllKM3DContainers();
  OGL_DisposeWindowSetup();
}
