// The screens between the stages: pictures, the main menu and its pages, the big board and the
// end-of-game and high-score screens. Each runs its own frame loop and sets gScreenTag while it runs.
#pragma once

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
