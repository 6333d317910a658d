// Which loop of the game is running now: read by scripted players and tests, set by each loop when
// it starts (and restored by loops that return to another, such as the pause menu).
#pragma once

enum class ScreenTag {
  Boot,         // start-up, priming frames
  Picture,      // a full-screen picture (title, credits, win or lose picture)
  MainMenu,     // the main menu and its pages; gMenuPage says which
  BigBoard,
  Duel,
  Shootout,
  Stampede,
  TargetPractice,
  Pause,        // the pause menu over a mode
  HighScores,   // the high-score table, read-only or taking a name
  Fade,         // a FadeOutScene between two screens
};
constexpr int NUM_SCREEN_TAGS = 11;

extern ScreenTag gScreenTag;

// "picture", "main-menu", ... for logs and scripts.
const char* ScreenTagName(ScreenTag tag);
