// The main menu's visits, its pages and the credits.
#include "Screens/MainMenu.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Effects/Effects.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Screens/Screens.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/Prefs.h"
#include "System/Progress.h"
#include "System/Random.h"
#include "System/SpriteNames.h"
#include "System/UserFiles.h"

// While this is -1, MoveBulletHole keeps every hole; RunMenuVisit sets it back to -1 after its
// tear-down.
int gMenuPage = -1;
// RunMenuVisit resets it to -1 before each frame's MoveObjects, and MoveMenuItem sets it for the
// hovered line, so DoMenuControls reads only this frame's hover.
int gMenuSelection = -1;
ObjNode* gMenuItems[MAX_MENU_ITEMS];
float gMenuItemLeft[MAX_MENU_ITEMS], gMenuItemRight[MAX_MENU_ITEMS];
bool gMenuConfirm = false;
bool gMenuDone = false, gShowCredits = false, gShowHighScores = false;
int gDeleteItemIndex = -1, gBackItemIndex = -1;
ObjNode* gMenuCursor = nullptr;

namespace {

constexpr uint16_t kMenuLineSlot = 3100;
constexpr uint16_t kBulletHoleSlot = 3099;
constexpr uint16_t kCursorSlot = 3105;
constexpr float kLineX = 130;
constexpr float kLineTop = 140;
constexpr float kLineSpacing = 30;
constexpr float kLineScale = 30;
constexpr float kSavePageDrop = 40;  // the save page's lines sit below its heading
// Half of kLineSpacing, so the hit bands of neighbouring lines meet without overlapping and at
// most one line can claim the cursor.
constexpr float kLineHalfHeight = 15;
// Dot-leader widths for MakeMenuLine in scale-1 units: menu lines are padded to 13, credit lines
// to 16.
constexpr float kMenuLineWidth = 13;
constexpr float kCreditsLineWidth = 16;
// Not a line: the save page's heading shares the lines' table so it goes with the page.
constexpr int kHeadingItem = MAX_MENU_ITEMS - 1;
// Items 9 and 10 hold the settings page's two-line restart notice; the settings lines themselves
// use only items 0 to 8.
constexpr int kRestartNoticeItem = 9;

// Each item's text as built, for MenuItemText; it is cleared with the items so a rebuilt page
// reports no stale line.
std::string gMenuItemTexts[MAX_MENU_ITEMS];

const OGLColorRGBA kLineWhite = {1, 1, 1, 1};
const OGLColorRGBA kLineHover = {1, 0.5f, 0, 1};

// Font strings keep no colour of their own; the line's Color tints its glyphs.
void DrawTintedFontString(ObjNode* obj) {
  // The global filter is swapped in for this object's glyphs only and then restored, so objects
  // drawn after it see the previous filter.
  const OGLColorRGBA saved = gGlobalColorFilter;
  gGlobalColorFilter = obj->Color;
  OGL_PushState();
  Set2DDrawingState(obj->EyeShift);
  for (int i = 0; i < obj->NumChars; i++) MO_DrawObject(obj->CharMOs[i]);
  OGL_PopState();
  gGlobalColorFilter = saved;
}

// A font-string line at (x, y) in the lines' slot; `mover` is MoveMenuItem for clickable lines and
// nullptr for text that never changes colour.
ObjNode* MakeText(const char* text, float x, float y, float scale, bool centred, ObjMoveFunc mover) {
  gNewObjectDef.coord = {x, y, 0};
  gNewObjectDef.slot = kMenuLineSlot;
  gNewObjectDef.flags = 0;
  gNewObjectDef.moveFunc = mover;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = scale;
  ObjNode* obj = MakeFontStringObject(text, &gNewObjectDef, centred);
  obj->DrawFunc = DrawTintedFontString;
  return obj;
}

// A page object that is not a line: nothing hits it, and it goes when the page is rebuilt.
void SetPassiveItem(int i, ObjNode* obj, const char* text) {
  gMenuItems[i] = obj;
  gMenuItemTexts[i] = text;
  // A zero-width span and Kind -1 both fail MoveMenuItem's hit test, so this item can never become
  // gMenuSelection.
  gMenuItemLeft[i] = gMenuItemRight[i] = 0;
  obj->Kind = -1;
}

// Deletes every recorded item and empties its slot, text and span. A pointer still here after its
// object was deleted elsewhere would be deleted twice, which is why RunMenuVisit clears the table
// around DeleteAllObjects.
void DeleteMenuItems() {
  for (int i = 0; i < MAX_MENU_ITEMS; i++) {
    if (gMenuItems[i]) DeleteObject(gMenuItems[i]);
    gMenuItems[i] = nullptr;
    gMenuItemTexts[i].clear();
    gMenuItemLeft[i] = gMenuItemRight[i] = 0;
  }
}

void MoveMenuCursor(ObjNode* cursor) {
  const OGLPoint2D p = GetMouseCoordOGL();
  cursor->Coord.x = p.x;
  cursor->Coord.y = p.y;
}

// Holes belong to the page they were shot on.
void MoveBulletHole(ObjNode* hole) {
  // Kind holds the page the hole was shot on. Once another page is built, the hole is deleted on
  // its next move; between visits (-1) it stays.
  if (gMenuPage != -1 && gMenuPage != hole->Kind) DeleteObject(hole);
}

void MakeBulletHole() {
  const OGLPoint2D p = GetMouseCoordOGL();
  gNewObjectDef.group = SPRITE_GROUP_CURSOR;
  gNewObjectDef.type = CURSOR_SPRITE_BULLET_HOLE;
  gNewObjectDef.coord = {p.x, p.y, 0};
  gNewObjectDef.slot = kBulletHoleSlot;
  gNewObjectDef.flags = 0;
  gNewObjectDef.moveFunc = MoveBulletHole;
  // Each hole gets a random rotation within a full turn.
  gNewObjectDef.rot = RandomUnit() * 2.0f * float(M_PI);
  gNewObjectDef.scale = 50;
  ObjNode* hole = MakeSpriteObject(&gNewObjectDef);
  hole->EyeShift = -5;
  hole->Kind = gMenuPage;
}

void MakeMenuCursor() {
  gNewObjectDef.group = SPRITE_GROUP_CURSOR;
  gNewObjectDef.type = CURSOR_SPRITE_CROSSHAIR;
  // Starts at the centre of the 640 x 480 space until MoveMenuCursor puts it at the mouse on its
  // first move.
  gNewObjectDef.coord = {320, 240, 0};
  gNewObjectDef.slot = kCursorSlot;
  gNewObjectDef.flags = 0;
  gNewObjectDef.moveFunc = MoveMenuCursor;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = 40;
  gMenuCursor = MakeSpriteObject(&gNewObjectDef);
  gMenuCursor->EyeShift = 2;
}

void PlayMenuClick() { PlayEffect_Parms(EFFECT_RICOCHET, 128, 256, 0x10000); }

void SettingsClicked(int line) {
  switch (line) {
    case 0:
      gPrefs.fullscreen = !gPrefs.fullscreen;
      SetFullscreenMode(true);
      break;
    case 1:
      gPrefs.displayNum = uint8_t(NextDisplayNum(gPrefs.displayNum, GetDisplayCount()));
      SetFullscreenMode(true);
      break;
    // Cycles 0 to 3, which LayOutSettings shows as OFF, MSAA 2x, 4x and 8x (1 << level).
    case 2: gPrefs.antialiasingLevel = uint8_t((gPrefs.antialiasingLevel + 1) % 4); break;
    case 3: gPrefs.mouseWheelSpeed = uint8_t((gPrefs.mouseWheelSpeed + 1) % 4); break;
    case 4: gPrefs.mouseWheelInverted = !gPrefs.mouseWheelInverted; break;
    case 6:
      // Two clicks are needed. The first sets the flag so the rebuilt line asks ARE YOU SURE?; the
      // second clears the scores and the flag. The same-page rebuild keeps the flag between the
      // two clicks.
      if (gMenuConfirm) {
        gMenuConfirm = false;
        ClearHighScores();
      } else {
        gMenuConfirm = true;
      }
      break;
    case 8:
      SavePrefs();
      LayOutMenu(MENU_PAGE_MAIN);
      return;
    default: return;
  }
  LayOutMenu(MENU_PAGE_SETTINGS);
}

// Line numbers follow LayOutFileSelect: 0 to NUM_SAVE_SLOTS - 1 are the slots, gDeleteItemIndex
// toggles delete mode and gBackItemIndex returns to the main page.
void LoadPageClicked(int line) {
  if (line == gDeleteItemIndex) {
    gMenuConfirm = !gMenuConfirm;
    LayOutMenu(MENU_PAGE_LOAD);
  } else if (line == gBackItemIndex) {
    LayOutMenu(MENU_PAGE_MAIN);
  } else if (line < NUM_SAVE_SLOTS) {
    // In delete mode, a slot click deletes that slot's file and leaves delete mode.
    if (gMenuConfirm) {
      DeleteSavedGame(line);
      gMenuConfirm = false;
      LayOutMenu(MENU_PAGE_LOAD);
      return;
    }
    SaveGameType record;
    // Either way the visit ends with gMenuDone; gResumingSavedGame tells the caller whether a
    // record was applied.
    if (LoadSavedGame(line, &record) == noErr) {
      UseSavedGame(&record);
      gResumingSavedGame = true;
    } else {
      gResumingSavedGame = false;  // an empty or damaged slot starts a new game
    }
    gMenuDone = true;
  }
}

// Both a save attempt and CANCEL SAVE end the visit. gDeleteItemIndex is -1 on this page, so no
// line deletes anything.
void SavePageClicked(int line) {
  if (line < NUM_SAVE_SLOTS) {
    // A failed write leaves the slot's old file as it was; the player must know the game is not in it.
    if (OSErr err = SaveGame(line); err != noErr)
      ShowAlert("The game could not be saved in slot %d (error %d). The slot keeps what it held before.",
                line + 1, int(err));
    gMenuDone = true;
  } else if (line == gBackItemIndex) {
    gMenuDone = true;
  }
}

void MainPageClicked(int line) {
  switch (line) {
    // A new game: gResumingSavedGame stays false from the visit's set-up.
    case 0: gMenuDone = true; break;
    case 1: LayOutMenu(MENU_PAGE_LOAD); break;
    case 2: LayOutMenu(MENU_PAGE_SETTINGS); break;
    case 3: gShowHighScores = gMenuDone = true; break;
    case 4: gShowCredits = gMenuDone = true; break;
    case 5: CleanupAndQuit();
    default: break;
  }
}

// One visit: set-up, frames until gMenuDone, tear-down.
void RunMenuVisit(int startMenu) {
  PlaySong(SONG_THEME, true);
  // Flags left by the last visit are cleared, so this visit ends only on its own clicks.
  gMenuDone = gShowCredits = gShowHighScores = false;
  gResumingSavedGame = false;
  // The table may still name objects from an earlier screen that are already gone. Clearing it
  // keeps the first LayOutMenu's DeleteMenuItems from deleting them again.
  for (ObjNode*& item : gMenuItems) item = nullptr;
  gMenuSelection = -1;

  OGLSetupInputType viewDef;
  OGL_NewViewDef(&viewDef);
  OGL_SetupWindow(&viewDef);
  InitSparkles();
  LoadSpriteGroup(SPRITE_GROUP_FONT);
  LoadSpriteGroup(SPRITE_GROUP_CURSOR);

  MakeMenuCursor();
  // The save page gets no backdrop picture; its heading and lines draw alone.
  if (startMenu != MENU_PAGE_SAVE) MakePictureObject(kMainMenuPicturePath);

  gScreenTag = ScreenTag::MainMenu;
  LayOutMenu(startMenu);
  MakeFadeEvent(true);
  // Timing and input are read once before the loop so the first frame measures from the end of the
  // set-up.
  UpdateFrameTiming();
  UpdateInput();

  while (!gMenuDone) {
    UpdateFrameTiming();
    UpdateInput();
    // Cleared before MoveObjects, so the MoveMenuItem calls inside it leave only this frame's
    // hovered line.
    gMenuSelection = -1;
    MoveObjects();
    OGL_DrawScene(DrawObjects);
    // Runs after the objects moved, when gMenuSelection holds this frame's hover.
    DoMenuControls();
  }

  FadeOutScene(DrawObjects, nullptr);
  WaitTicks(30);
  // Input given during the fade and the 30-tick wait is discarded, so it does not carry into the
  // next screen.
  FlushInput();
  DeleteAllObjects();
  FreeAllSkeletonTypes(-1);
  OGL_DisposeWindowSetup();
  // DeleteAllObjects already removed the items, so only the pointers and texts are cleared here.
  for (ObjNode*& item : gMenuItems) item = nullptr;
  for (std::string& text : gMenuItemTexts) text.clear();
  gMenuCursor = nullptr;
  gMenuPage = -1;
}

}  // namespace

// An index outside the table gives an empty string instead of reading past the table.
const char* MenuItemText(int i) { return i >= 0 && i < MAX_MENU_ITEMS ? gMenuItemTexts[i].c_str() : ""; }

// Wraps to 0 after the last display: with 2 displays, 1 becomes 0. With a count below 1 (0, or a
// negative SDL error) the result is 0.
int NextDisplayNum(int current, int displayCount) {
  if (displayCount < 1) return 0;
  return (current + 1) % displayCount;
}

// Widths are measured at scale 1. Each pad character, tab or dot, adds one dot width c to the
// running total a. Padding stops when a reaches `width`, when less than 0.4 c of room remains, or
// at 63 characters so the terminator fits. Example: label and value 10 wide, c = 1, width 13: a
// tab (a = 11), a dot (12), a tab (13), then a is no longer below 13.
std::string MakeMenuLine(const char* label, const char* value, float width) {
  char buffer[64] = {};
  std::snprintf(buffer, sizeof(buffer), "%s", label);
  float a = GetStringWidth(label, 1) + GetStringWidth(value, 1);
  const float c = GetStringWidth(".", 1);
  bool tab = true;
  size_t length = std::strlen(buffer);
  while (a < width && length < 63 && c * 0.4f + a <= width) {
    buffer[length++] = tab ? '\t' : '.';
    tab = !tab;
    a += c;
  }
  // The value fills whatever room remains; a label already at 63 characters leaves room for none
  // of it.
  std::snprintf(buffer + length, sizeof(buffer) - length, "%s", value);
  return buffer;
}

ObjNode* NewMenuItem(int i, const char* text) {
  if (!(i < MAX_MENU_ITEMS)) DoAssert("NewMenuItem", 282, "i < MAX_MENU_ITEMS");
  float y = kLineTop + kLineSpacing * float(i);
  if (gMenuPage == MENU_PAGE_SAVE) y += kSavePageDrop;
  ObjNode* line = MakeText(text, kLineX, y, kLineScale, false, MoveMenuItem);
  line->EyeShift = 1;
  // Kind keeps the line number for MoveMenuItem's hit test and gMenuSelection.
  line->Kind = i;
  gMenuItems[i] = line;
  gMenuItemTexts[i] = text;
  gMenuItemLeft[i] = kLineX;
  gMenuItemRight[i] = kLineX + GetStringWidth(text, kLineScale);
  return line;
}

// Recolours the line every frame: orange while the cursor is inside its x span and within 15 units
// of its y, white otherwise.
void MoveMenuItem(ObjNode* line) {
  const int i = line->Kind;
  const OGLPoint2D cursor = GetMouseCoordOGL();
  const bool hit = i >= 0 && i < MAX_MENU_ITEMS && gMenuItemLeft[i] <= cursor.x &&
                   cursor.x < gMenuItemRight[i] && std::fabs(cursor.y - line->Coord.y) < kLineHalfHeight;
  line->Color = hit ? kLineHover : kLineWhite;
  if (hit) gMenuSelection = i;
}

void LayOutMenu(int page) {
  // Only a change of page drops gMenuConfirm. Rebuilding the same page keeps it, which is how the
  // two-step lines show their question.
  if (page != gMenuPage) gMenuConfirm = false;
  gMenuPage = page;
  DeleteMenuItems();
  switch (page) {
    case MENU_PAGE_MAIN: {
      static const char* const kLines[] = {"PLAY NEW GAME", "PLAY SAVED GAME", "SETTINGS",
                                           "HIGH SCORES",   "CREDITS",         "EXIT"};
      for (int i = 0; i < 6; i++) NewMenuItem(i, kLines[i]);
      break;
    }
    case MENU_PAGE_SETTINGS: LayOutSettings(); break;
    // The load and save pages share LayOutFileSelect, which tells them apart by the gMenuPage set
    // above.
    default: LayOutFileSelect(); break;
  }
}

void LayOutSettings() {
  // One buffer is reused for each value; MakeMenuLine copies it into the line before the next
  // snprintf overwrites it.
  char value[32];
  NewMenuItem(0, MakeMenuLine("FULLSCREEN", gPrefs.fullscreen ? "YES" : "NO", kMenuLineWidth).c_str());
  // The display number and wheel speed are stored from 0 and shown from 1.
  std::snprintf(value, sizeof(value), "%d", gPrefs.displayNum + 1);
  NewMenuItem(1, MakeMenuLine("DISPLAY", value, kMenuLineWidth).c_str());
  if (gPrefs.antialiasingLevel == 0)
    std::snprintf(value, sizeof(value), "OFF");
  else
    std::snprintf(value, sizeof(value), "MSAA %dx", 1 << gPrefs.antialiasingLevel);
  NewMenuItem(2, MakeMenuLine("ANTIALIASING", value, kMenuLineWidth).c_str());
  std::snprintf(value, sizeof(value), "%d", gPrefs.mouseWheelSpeed + 1);
  NewMenuItem(3, MakeMenuLine("MOUSE WHEEL SPEED", value, kMenuLineWidth).c_str());
  NewMenuItem(
      4, MakeMenuLine("MOUSE WHEEL DIR.", gPrefs.mouseWheelInverted ? "INVERTED" : "NORMAL", kMenuLineWidth)
             .c_str());
  NewMenuItem(5, "");
  NewMenuItem(6, gMenuConfirm ? "ARE YOU SURE? confirm reset scores" : "RESET HIGH SCORES");
  NewMenuItem(7, "");
  NewMenuItem(8, "BACK");

  // The notice shows while the chosen level differs from the one at start-up, and it goes away if
  // the player cycles back to that level.
  if (gPrefs.antialiasingLevel != gMSAALevelAtStartup) {
    static const char* const kNotice[] = {"THE NEW ANTIALIASING SETTING WILL",
                                          "TAKE EFFECT WHEN YOU RESTART THE GAME."};
    for (int n = 0; n < 2; n++)
      SetPassiveItem(kRestartNoticeItem + n,
                     MakeText(kNotice[n], kLineX, 420.0f + 20.0f * float(n), 18, false, nullptr), kNotice[n]);
  }
}

// Each slot line reads that slot's file to show its score and completion. The label says OVERWRITE
// on the save page, DELETE in delete mode, and FILE otherwise.
void LayOutFileSelect() {
  const bool savePage = gMenuPage == MENU_PAGE_SAVE;
  char text[64];
  if (savePage) {
    std::snprintf(text, sizeof(text), "%d pts, %d%% complete", int(gScore),
                  GetCompletionPercent(gDuelsWonMask, gStagesWonMask));
    // The heading is kept in the last item, apart from the lines, so DeleteMenuItems removes it
    // along with the page.
    SetPassiveItem(kHeadingItem, MakeText(text, 320, 100, 45, true, nullptr), text);
  }

  for (int line = 0; line < NUM_SAVE_SLOTS; line++) {
    const int s = line + 1;
    char label[32], value[48] = "";
    std::snprintf(label, sizeof(label),
                  savePage       ? "OVERWRITE %d"
                  : gMenuConfirm ? "DELETE %d"
                                 : "FILE %d",
                  s);
    SaveGameType record;
    // An empty or unreadable slot leaves value empty, so its line shows only the label and the dot
    // leader.
    if (LoadSavedGame(line, &record) == noErr)
      std::snprintf(value, sizeof(value), "%5dpts\t.\t.\t.\t%2d%%", int(record.score),
                    GetCompletionPercent(record.duelsWon, record.stagesWon));
    NewMenuItem(line, MakeMenuLine(label, value, kMenuLineWidth).c_str());
  }
  NewMenuItem(5, "");
  if (savePage) {
    NewMenuItem(6, "CANCEL SAVE");
    // No line number equals -1, so the save page has no delete line; CANCEL SAVE is its back line.
    gDeleteItemIndex = -1;
    gBackItemIndex = 6;
  } else {
    NewMenuItem(6, gMenuConfirm ? "CANCEL DELETE" : "DELETE FILE");
    NewMenuItem(7, "BACK");
    gDeleteItemIndex = 6;
    gBackItemIndex = 7;
  }
}

// The back need is handled first and ends the frame's controls. It cancels a pending confirmation
// on the same page, otherwise leaves settings or load for the main page, otherwise ends the save
// page's visit; on the main page it does nothing.
void DoMenuControls() {
  if (GetNewNeedState(NEED_UI_BACK)) {
    if (gMenuConfirm) {
      gMenuConfirm = false;
      PlayMenuClick();
      LayOutMenu(gMenuPage);
    } else if (gMenuPage == MENU_PAGE_SETTINGS || gMenuPage == MENU_PAGE_LOAD) {
      PlayMenuClick();
      LayOutMenu(MENU_PAGE_MAIN);
    } else if (gMenuPage == MENU_PAGE_SAVE) {
      PlayMenuClick();
      gMenuDone = true;
    }
    return;
  }

  if (!GetNewClickState(1)) return;

  // Every left click fires and leaves a hole, whether or not it is on a line.
  PlayEffect_Parms(EFFECT_GUNSHOT2, 170, 85, 0x10000);
  MakeBulletHole();
  // Draws a frame with the new hole now, because the handler below may rebuild the page, and the
  // hole, tagged with the old page, is then deleted on its next move.
  OGL_DrawScene(DrawObjects);
  if (gMenuSelection == -1) return;

  PlayMenuClick();
  const int line = gMenuSelection;
  switch (gMenuPage) {
    case MENU_PAGE_MAIN: MainPageClicked(line); break;
    case MENU_PAGE_SETTINGS: SettingsClicked(line); break;
    case MENU_PAGE_LOAD: LoadPageClicked(line); break;
    case MENU_PAGE_SAVE: SavePageClicked(line); break;
    default: break;
  }
}

void SetupMainMenuScreen(int startMenu) {
  // A visit that ended for the credits or the high scores is followed by that screen and then a
  // fresh visit at startMenu; a visit that ended any other way returns.
  if (!(startMenu < NUM_MENU_PAGES)) DoAssert("SetupMainMenuScreen", 165, "startMenu < NUM_MENU_PAGES");
  while (true) {
    RunMenuVisit(startMenu);
    if (gShowCredits)
      ShowCredits();
    else if (gShowHighScores)
      ShowHighScores(true);
    else
      return;
  }
}

void ShowCredits() {
  // The credits' names are the team's own.
  static const char* const kCredits[][2] = {
      {"programming", "Ilse Varkonen"}, {"art direction", "Tomas Reyl"},     {"animation", "Maren Oduya"},
      {"music", "Joaquin Destre"},      {"modern version", "Pela Sunnarby"},
  };
  // DisplayPicture makes its own view; the text must be in the list before it starts, and the font
  // needs nothing but its sprite group.
  LoadSpriteGroup(SPRITE_GROUP_FONT);
  // Five lines centred at x 320, from y 213 down to 345 in steps of 33, each with a leader to 16
  // units.
  for (int n = 0; n < 5; n++) {
    const std::string line = MakeMenuLine(kCredits[n][0], kCredits[n][1], kCreditsLineWidth);
    MakeText(line.c_str(), 320, 213.0f + 33.0f * float(n), 28, true, nullptr);
  }
  // The text objects made above are already in the list when DisplayPicture draws, and its
  // DeleteAllObjects removes them before it returns.
  DisplayPicture(kCreditsPicturePath);
}
