// Screens that are not in the game yet: each ends the program with an alert naming itself.
#include "Game/ScreenTag.h"
#include "Screens/Screens.h"
#include "System/Alerts.h"
#include "System/UserFiles.h"

#include <cstdint>
#include <cstring>

void DoBigBoard() {
  gScreenTag = ScreenTag::BigBoard;
  FatalAlert("DoBigBoard: this screen is not in the game yet");
}

void ShowHighScores(bool viewOnly) {
  (void)viewOnly;
  gScreenTag = ScreenTag::HighScores;
  FatalAlert("ShowHighScores: this screen is not in the game yet");
}

// Until the high-score screen exists: a blank table (ten entries of 19 spaces and a zero, score 0)
// stored in the table's file. Weak, so that the screen's own definition replaces it without a clash.
__attribute__((weak)) void ClearHighScores() {
  struct BlankEntry {
    char name[20];
    int32_t score;
  } table[10];
  static_assert(sizeof(table) == 240);
  for (BlankEntry& entry : table) {
    std::memset(entry.name, ' ', 19);
    entry.name[19] = 0;
    entry.score = 0;
  }
  SaveUserDataFile("HighScores", "NewVarkoScorV01", sizeof(table), table);
}
