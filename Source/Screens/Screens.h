// The screens between the stages: pictures, the main menu and its pages, the big board and the
// end-of-game and high-score screens. Each runs its own frame loop and sets gScreenTag while it runs.
#pragma once

#include <cstdint>

struct ObjNode;

enum { MENU_PAGE_MAIN, MENU_PAGE_SETTINGS, MENU_PAGE_LOAD, MENU_PAGE_SAVE, NUM_MENU_PAGES };

// A full-screen picture of the Data folder (colon path), faded in; it leaves on UserWantsOut, a new
// left click, or after 40 seconds, and fades out. Everything it made is gone when it returns.
void DisplayPicture(const char* path);
// The title picture, shown once at start-up.
void ShowLogo();

// Runs menu visits from `startMenu` until the player starts or loads a game, or leaves the save page.
void SetupMainMenuScreen(int startMenu);
// The stage select: returns with gStageNum set to the odd stage of the chosen pair, or gGameOver.
void DoBigBoard();
// The end-of-game screen with high-score entry (viewOnly false), or the read-only table.
void ShowHighScores(bool viewOnly);
// Empties the high-score table and stores it.
void ClearHighScores();

// ---- Shared by the menus and the big board ----
extern int gMenuSelection;   // the item under the cursor this frame, -1 when none
extern bool gMenuDone;       // the current menu visit is over
extern bool gSaveRequested;  // the big board's save sign was shot: the save page follows

// ---- The big board ----
// Items 0..5 are the six stage pairs' posters, 6 the save sign, 7 the end-game sign. Item i's
// normal sprite is 2i of SPRITE_GROUP_BIGBOARD, its highlighted sprite 2i + 1.
constexpr int NUM_BIG_BOARD_POSTERS = 6;
constexpr int BIG_BOARD_ITEM_SAVE = 6;
constexpr int BIG_BOARD_ITEM_END = 7;
constexpr int NUM_BIG_BOARD_ITEMS_TOTAL = 8;

// Where an item answers the cursor: its drawn rectangle (centre +- half its width and height) narrowed
// by the item's margins; a point hits when left <= x < right and top <= y < bottom.
struct BigBoardRect {
  float left, top, right, bottom;
};
// `aspectRatio` is the item's sprite's height / width. The item must be 0..7.
BigBoardRect GetBigBoardItemHitRect(int item, float aspectRatio);

void SetupBigBoardScreen();
void MoveBigBoardItem(ObjNode* item);
void DrawBigBoardOverlay(ObjNode* overlay);
