// The big board: the stage select between stage pairs. Six posters (one per pair), the save sign and
// the end-game sign, shot with the mouse. Won pairs stay on the board greyed out and do not answer.
#include <cmath>
#include <iterator>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Effects/Effects.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Screens/Infobar.h"
#include "Screens/Screens.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/Progress.h"
#include "System/Random.h"
#include "System/SpriteNames.h"

// Runs the stage-select board. SetupBigBoardScreen builds a crosshair cursor, one sprite object
// per entry of kItems and a score-and-lives overlay; DoBigBoard then runs frames until a stage is
// chosen, the game ends or a save is asked for. Each frame gMenuSelection is cleared, and
// MoveObjects lets MoveBigBoardItem set it to the item whose hit rectangle holds the mouse,
// swapping that item to its highlighted frame. A left click leaves a bullet hole and passes the
// selection to ShootBigBoardItem. A save request tears the screen down, opens the menu's save page
// and builds the board again.
bool gSaveRequested = false;

namespace {

struct BigBoardItemDef {
  float x, y;                                              // centre, logical
  float scale;                                             // drawn width
  float marginTop, marginLeft, marginBottom, marginRight;  // added to each edge of the drawn rectangle
};

// The posters overlap on the board; the margins keep each hit box on the part of its poster that shows.
const BigBoardItemDef kItems[] = {
    {100, 220, 180, 0, 40, 0, -40},  // pair 0: stage 1
    {270, 182, 164, 0, 0, 0, -65},   // pair 1: stage 3
    {250, 339, 125, 50, 0, 0, 0},    // pair 2: stage 5
    {390, 180, 160, 0, 70, 0, -5},   // pair 3: stage 7
    {520, 222, 175, 0, 75, 0, 0},    // pair 4: stage 9
    {415, 328, 145, 50, 0, 0, 0},    // pair 5: stage 11
    {90, 440, 90, 0, 0, 0, 0},       // save the game
    {550, 440, 90, 0, 0, 0, 0},      // end the game
};
// One entry per item, in item order: the index into kItems is the object's Kind and its sprite
// pair.
static_assert(std::size(kItems) == NUM_BIG_BOARD_ITEMS_TOTAL);
// Poster index and pair index are the same number, which ShootBigBoardItem and IsStageWon both
// rely on.
static_assert(NUM_BIG_BOARD_POSTERS == NUM_PAIRS);

constexpr int16_t kItemSlot = 3100;
constexpr int16_t kBulletHoleSlot = 3101;
constexpr int16_t kCursorSlot = 3105;

// Filled by SetupBigBoardScreen and emptied by FreeBigBoardScreen; an entry stays null only
// between screens.
ObjNode* gBigBoardItems[NUM_BIG_BOARD_ITEMS_TOTAL];

void MoveBigBoardCursor(ObjNode* cursor) {
  OGLPoint2D p = GetMouseCoordOGL();
  cursor->Coord.x = p.x;
  cursor->Coord.y = p.y;
}

// Each click leaves one more hole object; the holes last until DeleteAllObjects at teardown.
void MakeBulletHole() {
  OGLPoint2D p = GetMouseCoordOGL();
  gNewObjectDef.group = SPRITE_GROUP_CURSOR;
  gNewObjectDef.type = CURSOR_SPRITE_BULLET_HOLE;
  gNewObjectDef.coord = {p.x, p.y, 0};
  gNewObjectDef.slot = kBulletHoleSlot;
  gNewObjectDef.moveFunc = nullptr;
  // Any angle in a full turn of 2π radians, so the holes do not all look alike.
  gNewObjectDef.rot = RandomUnit() * 6.2831855f;
  gNewObjectDef.scale = 50;
  gNewObjectDef.flags = 0;
  ObjNode* hole = MakeSpriteObject(&gNewObjectDef);
  hole->EyeShift = -5;
}

// Acts on a shot item: a poster chooses its pair's stage, the signs save or end the game.
void ShootBigBoardItem(int item) {
  PlayEffect_Parms(EFFECT_RICOCHET, 128, 256, 0x10000);
  if (item < NUM_BIG_BOARD_POSTERS) {
    // Pair n runs stage 2n + 1: pair 0 gives stage 1 and pair 5 gives stage 11.
    gStageNum = 2 * item + 1;
    gMenuDone = true;
  } else if (item == BIG_BOARD_ITEM_SAVE) {
    // Only sets the flag; DoBigBoard sees it, leaves its frame loop and opens the save page.
    gSaveRequested = true;
  } else {
    gGameOver = true;
  }
}

void FreeBigBoardScreen() {
  FadeOutScene(DrawObjects, nullptr);
  // Input is flushed after the wait, so a click made during the fade does not carry into the next
  // screen.
  WaitTicks(30);
  FlushInput();
  DeleteAllObjects();
  FreeAllSkeletonTypes(-1);
  DisposeSpriteGroup(SPRITE_GROUP_BIGBOARD);
  DisposeAllKM3DContainers();
  OGL_DisposeWindowSetup();
  // Cleared so that no entry points at an object that DeleteAllObjects has removed.
  for (ObjNode*& item : gBigBoardItems) item = nullptr;
}

}  // namespace

// Width is the drawn scale and height is scale times aspect, centred on the item, with each margin
// added to its edge. For pair 0 with an aspect of 1: half size 90, left 100−90+40 = 50, right
// 100+90−40 = 150, top 130, bottom 310.
BigBoardRect GetBigBoardItemHitRect(int item, float aspectRatio) {
  GAME_ASSERT(item >= 0 && item < NUM_BIG_BOARD_ITEMS_TOTAL);
  const BigBoardItemDef& d = kItems[item];
  const float halfW = d.scale / 2, halfH = d.scale * aspectRatio / 2;
  BigBoardRect r;
  r.left = d.x - halfW + d.marginLeft;
  r.top = d.y - halfH + d.marginTop;
  r.right = d.x + halfW + d.marginRight;
  r.bottom = d.y + halfH + d.marginBottom;
  return r;
}

void MoveBigBoardItem(ObjNode* item) {
  // The plain frame, kept here because Type changes to the highlighted frame while hovered.
  const int spriteNum = item->IntVal[0];
  const float aspect = gSpriteGroupList[SPRITE_GROUP_BIGBOARD][spriteNum].aspectRatio;
  const BigBoardRect r = GetBigBoardItemHitRect(item->Kind, aspect);
  const OGLPoint2D c = GetMouseCoordOGL();
  // Half-open bounds: a point on the right or bottom edge is outside.
  const bool over = c.x >= r.left && c.x < r.right && c.y >= r.top && c.y < r.bottom;
  // Several rectangles can hold the mouse where posters overlap; the item moved last in the frame
  // keeps the selection.
  if (over) gMenuSelection = item->Kind;
  const int frame = over ? spriteNum + 1 : spriteNum;
  // Frames change only on a transition, not on every frame.
  if (item->Type != frame) ModifySpriteObjectFrame(item, frame);
}

void DrawBigBoardOverlay(ObjNode*) {
  OGL_PushState();
  Set2DDrawingState(0);
  DrawInfobarNumber(gScore, 15, 15, 45, 5, true);
  // Lives are drawn from x = 605 leftward, 20 apart.
  for (int i = 0; i < gLives; i++) DrawInfobarSprite_Width(605 - 20 * float(i), 20, 30, INFOBAR_SPRITE_LIFE);
  OGL_PopState();
}

void SetupBigBoardScreen() {
  PlaySong(SONG_THEME, true);
  gMenuSelection = -1;
  gMenuDone = false;
  gGameOver = false;

  OGLSetupInputType viewDef;
  OGL_NewViewDef(&viewDef);
  viewDef.clearColor = {0, 0, 0, 1};
  OGL_SetupWindow(&viewDef);
  InitSparkles();
  LoadSpriteGroup(SPRITE_GROUP_CURSOR);
  LoadSpriteGroup(SPRITE_GROUP_FONT);
  LoadSpriteGroup(SPRITE_GROUP_BIGBOARD);
  LoadSpriteGroup(SPRITE_GROUP_INFOBAR);

  // A missing picture is fatal through DoAssert.
  if (!MakePictureObject(kBigBoardPicturePath)) DoAssert("SetupBigBoardScreen", __LINE__, "picture");

  gNewObjectDef.group = SPRITE_GROUP_CURSOR;
  gNewObjectDef.type = CURSOR_SPRITE_CROSSHAIR;
  gNewObjectDef.coord = {320, 240, 0};
  gNewObjectDef.slot = kCursorSlot;
  gNewObjectDef.moveFunc = MoveBigBoardCursor;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = 40;
  gNewObjectDef.flags = 0;
  ObjNode* cursor = MakeSpriteObject(&gNewObjectDef);
  cursor->EyeShift = 3;
  // Places the cursor at the mouse at once, so the first frame does not show it at the 320, 240
  // default.
  MoveBigBoardCursor(cursor);

  for (int i = 0; i < NUM_BIG_BOARD_ITEMS_TOTAL; i++) {
    const BigBoardItemDef& d = kItems[i];
    gNewObjectDef.group = SPRITE_GROUP_BIGBOARD;
    // Item i owns sprites 2i (plain) and 2i + 1 (highlighted).
    gNewObjectDef.type = uint8_t(2 * i);
    gNewObjectDef.coord = {d.x, d.y, 0};
    gNewObjectDef.slot = kItemSlot;
    gNewObjectDef.moveFunc = MoveBigBoardItem;
    gNewObjectDef.rot = 0;
    gNewObjectDef.scale = d.scale;
    gNewObjectDef.flags = 0;
    ObjNode* item = MakeSpriteObject(&gNewObjectDef);
    item->EyeShift = 2;
    item->Kind = i;
    item->IntVal[0] = 2 * i;
    // A won poster is greyed and given no move function, and its Kind is −1, so it never
    // highlights or sets gMenuSelection.
    if (i < NUM_BIG_BOARD_POSTERS && IsStageWon(i)) {
      item->Kind = -1;
      item->Color.a = 0.5f;
      item->MoveFunc = nullptr;
    }
    gBigBoardItems[i] = item;
  }

  gNewObjectDef.genre = GENRE_CUSTOM;
  gNewObjectDef.slot = kItemSlot;
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.scale = 1;
  gNewObjectDef.flags = 0;
  gNewObjectDef.coord = {0, 0, 0};
  ObjNode* overlay = MakeNewObject(&gNewObjectDef);
  overlay->DrawFunc = DrawBigBoardOverlay;

  MakeFadeEvent(true);
}

void DoBigBoard() {
  do {
    SetupBigBoardScreen();
    gScreenTag = ScreenTag::BigBoard;
    // Cleared on every pass, including the pass rebuilt after a save.
    gSaveRequested = false;
    UpdateFrameTiming();
    UpdateInput();

    while (!gMenuDone && !gGameOver && !gSaveRequested) {
      UpdateFrameTiming();
      UpdateInput();
      // Reset before MoveObjects, so only an item under the mouse in this frame can be shot.
      gMenuSelection = -1;
      MoveObjects();
      OGL_DrawScene(DrawObjects);

      if (GetNewClickState(MOUSE_BUTTON_LEFT)) {
        // The gunshot plays on every click, hit or miss; the ricochet plays only on a hit.
        PlayEffect_Parms(EFFECT_GUNSHOT2, 170, 85, 0x10000);
        MakeBulletHole();
        // Draws again so the new hole shows before a hit ends the loop.
        OGL_DrawScene(DrawObjects);
        if (gMenuSelection != -1) ShootBigBoardItem(gMenuSelection);
      }
      // The skip combo ends the game as lost.
      if (IsSkipComboDown()) {
        gGameWon = false;
        gGameLost = true;
        gGameOver = true;
      }
    }

    FreeBigBoardScreen();
    // Returns with gMenuDone and gStageNum set, or with gGameOver set.
    if (!gSaveRequested) return;
    SetupMainMenuScreen(MENU_PAGE_SAVE);
  } while (true);
}
