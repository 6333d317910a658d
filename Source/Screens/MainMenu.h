// The main menu and its pages (main, settings, load a saved game, save the game), the credits and the
// pause menu. A page is a list of clickable font-string lines over a backdrop, driven by the mouse (a
// crosshair that leaves bullet holes where it clicks) and by the back need.
#pragma once

#include <cstdint>
#include <string>

struct ObjNode;

constexpr int MAX_MENU_ITEMS = 20;

extern int gMenuPage;                        // MENU_PAGE_…, -1 between menu visits
extern int gMenuSelection;                   // the line under the cursor this frame, -1 for none
extern ObjNode* gMenuItems[MAX_MENU_ITEMS];  // the current page's lines (nil where none)
extern float gMenuItemLeft[MAX_MENU_ITEMS], gMenuItemRight[MAX_MENU_ITEMS];
// The page's two-step state: settings = reset of the high scores asked for; load page = delete mode.
// Survives a rebuild of the same page, cleared when another page is built.
extern bool gMenuConfirm;
extern bool gMenuDone, gShowCredits, gShowHighScores;
extern int gDeleteItemIndex, gBackItemIndex;
extern ObjNode* gMenuCursor;

// ---- Pages ----
void LayOutMenu(int page);
void LayOutSettings();
void LayOutFileSelect();
// Line i of the current page (i < MAX_MENU_ITEMS, else a fatal assertion).
ObjNode* NewMenuItem(int i, const char* text);
void MoveMenuItem(ObjNode* line);
// label, a dot leader (tabs and dots alternately) and value, so that the line fills `width` units at
// scale 1; at most 63 characters.
std::string MakeMenuLine(const char* label, const char* value, float width);
// One frame of a menu visit's logic, after the objects moved.
void DoMenuControls();
// The text of the current page's line i ("" where there is none): for tests and scripts.
const char* MenuItemText(int i);

// The next display number for the settings' DISPLAY line. A display count below 1 (none reported, or
// an error) keeps display 0.
int NextDisplayNum(int current, int displayCount);
// What the windowing library reports (0 without a video subsystem).
int GetDisplayCount();

void ShowCredits();

// ---- Pause menu ----
extern int16_t gPauseSelection;  // 0 Resume, 1 Retire, 2 Quit, -1 none
extern float gPauseArrowPhase;
// The pause menu over the frozen stage; returns when the player resumes or retires (gGameOver set);
// quitting does not return. Passed as a mode's `pause` hook.
void DoPauseMenu();
bool DoPauseMenuControls();
void DrawPauseMenu();

// ---- The pointer's state, kept across the pause menu ----
struct MouseCaptureState {
  bool grabbed, relative, cursorShown;
};
// Releases the window's input grab, leaves relative mode and shows the cursor; returns what was set.
MouseCaptureState ReleaseMouseCapture();
void RestoreMouseCapture(const MouseCaptureState& state);
// Whether the mouse is over the game's window; supplied input (scripts, replays) always is.
bool WindowHasMouseFocus();
