// The game-progress globals, the outer loop and the stage loop, and the stage lines.
#include "Game/GameFlow.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "Input/Input.h"
#include "Modes/Modes.h"
#include "Screens/Screens.h"
#include "System/Progress.h"
#include "Terrain/TerrainItems.h"

int32_t gStageNum = 0;
int32_t gCoins = 0;
bool gGameOver = false, gGameWon = false, gGameLost = false;
bool gStageFailed = false;
bool gResumingSavedGame = false;
bool gStageCompleted = false;
float gStageCompletionTimer = 0;
int32_t gStageFrameCount = 0;

namespace {

constexpr uint8_t kAllPairsMask = (1 << NUM_PAIRS) - 1;
constexpr int kNewGameLives = 3;

void ShowMainMenu() { SetupMainMenuScreen(MENU_PAGE_MAIN); }
void ShowEndOfGame() { ShowHighScores(false); }

// What the current attempt's stage line reports as its state.
struct StageEndRecord {
  bool recorded;
  uint64_t state;
};
StageEndRecord gStageEnd;

void BeginAttempt() { gStageEnd.recorded = false; }

void PrintStageLine(int stageNum, StageResult result) {
  uint64_t state = gStageEnd.recorded ? gStageEnd.state : HashGameState();
  char line[160];
  FormatStageLine(line, sizeof(line), stageNum, result, gScore, gLives, gStageFrameCount, state);
  std::fputs(line, stdout);
  std::fflush(stdout);
}

// A loss costs a life and the points of the attempt; below 0 lives the game is lost.
void TakeLife(int32_t savedScore) {
  gLives--;
  gScore = savedScore;
  if (gLives < 0) gGameOver = gGameLost = true;
}

// The duel of `pair` and its bookkeeping. Leaving the game (gGameOver) costs nothing; a lost duel a
// life; a won duel sets its bit.
void PlayDuelAttempt(int pair, int32_t savedScore) {
  BeginAttempt();
  gGameEntryPoints.playDuel(pair);

  StageResult result;
  if (gStageFailed) {
    result = StageResult::Lost;
    if (!gGameOver) TakeLife(savedScore);
  } else if (gGameOver) {
    result = StageResult::Unwon;
  } else {
    result = StageResult::Won;
    SetDuelWon(pair);
  }
  PrintStageLine(2 * pair, result);
}

// The stage behind the duel of `pair` (gStageNum already set to it) and its bookkeeping: a failure
// costs a life even when the player then left the game.
void PlayStageAttempt(int pair, int32_t savedScore) {
  static void (*const* const kStagePlayers[NUM_PAIRS])() = {
      &gGameEntryPoints.playShootout, &gGameEntryPoints.playStampede, &gGameEntryPoints.playTargetPractice,
      &gGameEntryPoints.playShootout, &gGameEntryPoints.playStampede, &gGameEntryPoints.playTargetPractice,
  };
  const bool wonBefore = IsStageWon(pair);
  BeginAttempt();
  (*kStagePlayers[pair])();

  if (gStageFailed) TakeLife(savedScore);
  StageResult result = StageResult::Unwon;
  if (!wonBefore && IsStageWon(pair))
    result = StageResult::Won;
  else if (gStageFailed)
    result = StageResult::Lost;
  PrintStageLine(2 * pair + 1, result);
}

}  // namespace

const GameEntryPoints kRealEntryPoints = {
    ShowLogo,     ShowMainMenu, DoBigBoard,         PlayDuel,
    PlayShootout, PlayStampede, PlayTargetPractice, ShowEndOfGame,
};
GameEntryPoints gGameEntryPoints = kRealEntryPoints;

// ---- Progress ----

bool IsDuelWon(int pair) { return (gDuelsWonMask >> pair) & 1; }
bool IsStageWon(int pair) { return (gStagesWonMask >> pair) & 1; }
void SetDuelWon(int pair) { gDuelsWonMask |= uint8_t(1 << pair); }
void SetStageWon(int pair) { gStagesWonMask |= uint8_t(1 << pair); }

int GetCompletionPercent(uint8_t duelsMask, uint8_t stagesMask) {
  int count = std::popcount(unsigned(duelsMask & kAllPairsMask)) +
              std::popcount(unsigned(stagesMask & kAllPairsMask));
  return int(std::roundf(float(count) * 100.0f / 12.0f));
}

void StartStageCompletion(float delaySeconds) {
  if (gStageCompleted) return;
  gStageCompletionTimer = delaySeconds;
  gStageCompleted = true;
}

// ---- The loops ----

void ResetForNewGame() {
  if (!gResumingSavedGame) {
    gStagesWonMask = 0;
    gCoins = 0;
    gScore = 0;
    gDuelsWonMask = 0;
    gLives = kNewGameLives;
  }
  gPlayerStartCoord.x = gPlayerStartCoord.z = 0;
  gPlayerCoord = {0, 0, 0};
}

void RunOneGame() {
  FlushInput();
  gGameEntryPoints.mainMenu();
  gGameWon = gGameLost = gGameOver = false;
  ResetForNewGame();
  RunStageLoop();
  if (gGameWon || gGameLost) gGameEntryPoints.endOfGame();
}

void RunStageLoop() {
  while (true) {
    gGameEntryPoints.bigBoard();
    if (gGameOver) return;
    FlushInput();

    const int duelStage = gStageNum - 1;
    const int pair = duelStage / 2;
    gStageNum = duelStage;
    int32_t savedScore = gScore;

    if (!IsDuelWon(pair)) {
      PlayDuelAttempt(pair, savedScore);
      if (gGameOver) return;       // left the game, or the last life lost
      if (gStageFailed) continue;  // back to the big board
      savedScore = gScore;         // the duel's points stay
    }

    gStageNum = duelStage + 1;
    PlayStageAttempt(pair, savedScore);
    if ((gStagesWonMask & kAllPairsMask) == kAllPairsMask) {
      gGameWon = gGameOver = true;
      return;
    }
    if (gGameOver) return;
  }
}

void RunWarpStage(int stageNum) {
  gResumingSavedGame = false;
  gGameWon = gGameLost = gGameOver = false;
  ResetForNewGame();
  gStageNum = stageNum;
  if (stageNum % 2 == 0)
    PlayDuelAttempt(stageNum / 2, gScore);
  else
    PlayStageAttempt(stageNum / 2, gScore);
}

// ---- Stage lines ----

const char* StageModeName(int stageNum) {
  static const char* const kModes[NUM_STAGES] = {
      "duel", "shootout", "duel", "stampede", "duel", "target-practice",
      "duel", "shootout", "duel", "stampede", "duel", "target-practice",
  };
  if (stageNum < 0 || stageNum >= NUM_STAGES) return "unknown";
  return kModes[stageNum];
}

int FormatStageLine(char* buffer, unsigned long size, int stageNum, StageResult result, int32_t score,
                    int lives, int32_t frames, uint64_t state) {
  static const char* const kResults[] = {"won", "lost", "unwon"};
  return std::snprintf(buffer, size, "stage %d %s %s score %d lives %d frames %d state %016llx\n", stageNum,
                       StageModeName(stageNum), kResults[int(result)], int(score), lives, int(frames),
                       static_cast<unsigned long long>(state));
}

void RecordStageEndState() {
  gStageEnd.state = HashGameState();
  gStageEnd.recorded = true;
}
