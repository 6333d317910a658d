// The stage sequence: lives, score, the won masks, stage completion, fades and the stage loop that
// runs the screens and modes. The screens and modes reach it only through these calls and globals.
#pragma once

#include <cstdint>

#include "Game/ScreenTag.h"

constexpr int NUM_STAGES = 12;
constexpr int NUM_PAIRS = 6;

extern int32_t gStageNum;  // 0..11: the duel of pair p is 2p, the stage behind it 2p + 1
extern int32_t gCoins;
extern bool gGameOver, gGameWon, gGameLost;
extern bool gStageFailed;
extern bool gResumingSavedGame;
extern bool gStageCompleted;
extern float gStageCompletionTimer;
extern int32_t gStageFrameCount;
extern float gFadeAlpha;  // 1 = the scene fully visible, 0 = black

// ---- Progress ----
bool IsDuelWon(int pair);
bool IsStageWon(int pair);
void SetDuelWon(int pair);
void SetStageWon(int pair);
int GetCompletionPercent(uint8_t duelsMask, uint8_t stagesMask);
void StartStageCompletion(float delaySeconds);

// ---- Art of the current gStageNum, loaded by each mode's initialisation ----
void LoadDuelArt();
void LoadShootoutArt();
void LoadStampedeArt();
void LoadTargetPracticeArt();

// Objects, then sparkles, then the lens flare: the draw routine every mode passes to OGL_DrawScene.
void DrawStage();

// ---- Fades and waits ----
void MakeFadeEvent(bool fadeIn);
void FadeOutScene(void (*drawRoutine)(), void (*moveRoutine)());
void WaitTicks(uint32_t ticks);

// ---- The common frame loop of the modes ----
// Every mode runs its stage through RunModeLoop, which keeps the one frame order: input, objects,
// the mode's own update (terrain, camera, logic), DoPlayerTerrainUpdate, the draw, the pause check,
// timing, completion. It also re-seeds the random generator for the stage and records the state the
// stage ended in (for the stage line). `init` loads and sets up the stage (it calls its art loader);
// `cleanup` frees it all after the fade-out.
struct ModeLoopType {
  ScreenTag tag;
  void (*init)();
  void (*update)();        // the mode's own per-frame logic, after MoveObjects
  void (*moveForFade)();   // what moves during the fade-out (may be nil)
  void (*pause)();         // opens the pause menu; nil = the mode has none
  bool pauseOnEscapeOnly;  // only the Escape key pauses (else NEED_PAUSE)
  void (*cleanup)();
};
void RunModeLoop(const ModeLoopType& mode);
// The end of a stage played on a playfield: sounds stopped, spline riders and objects deleted (the
// hero with them), skeletons, terrain, particle groups, the stage's sprite group (when not -1), the
// models and the view freed. Modes clear their own pointers into the world first.
void DisposeStageWorld(int spriteGroup);
// One frame of RunModeLoop's loop; false when the loop ends (gGameOver, or the completion countdown
// has run out). The set-up before the loop and the fade and cleanup after it are RunModeLoop's.
bool RunModeFrame(const ModeLoopType& mode);

// ---- Run seed and stage lines ----
extern uint32_t gRunSeed;
// Seeds the generator from the run seed and gStageNum; called at the start of every mode.
void ReseedForStage();
// A hash of the state that matters at a stage's end: score, lives, masks, the hero's place and the
// object list's kinds and places.
uint64_t HashGameState();

// ---- The entry points the stage loop calls; tests may replace any of them ----
struct GameEntryPoints {
  void (*showTitle)();
  void (*mainMenu)();
  void (*bigBoard)();
  void (*playDuel)(int duelNum);
  void (*playShootout)();
  void (*playStampede)();
  void (*playTargetPractice)();
  void (*endOfGame)();  // win or lose picture and high-score entry
};
extern GameEntryPoints gGameEntryPoints;  // the real ones by default
extern const GameEntryPoints kRealEntryPoints;

// One pass of the outer loop: menu, start-of-game reset, stage loop, end screen.
void RunOneGame();
// The stage loop alone, for a game whose progress is already set.
void RunStageLoop();
// The start-of-game reset: unless gResumingSavedGame, a new game's score, lives, coins and masks;
// always the player's start and place back at the origin (the stage's set-up places them).
void ResetForNewGame();
// A new game started directly at `stageNum` (0..11): the start-of-game reset, then that one stage (the
// duel of an even stage; for an odd one the stage behind the duel, without the duel) with the stage
// loop's bookkeeping and its stage line. Used by the command line's warp; the caller quits after it.
void RunWarpStage(int stageNum);

// ---- Stage lines ----
// Whenever a duel or a stage ends, one line goes to standard output:
//   stage <n> <mode> <won|lost|unwon> score <s> lives <l> frames <f> state <16 hex digits>
// with the score and lives after the stage loop's bookkeeping for that attempt, the frames of
// gStageFrameCount and the state hash the mode's frame loop recorded when it ended.
enum class StageResult { Won, Lost, Unwon };
// "duel", "shootout", "stampede" or "target-practice" for a stage number 0..11; "unknown" otherwise.
const char* StageModeName(int stageNum);
// Writes the line (with its newline) into `buffer`; returns what snprintf returns.
int FormatStageLine(char* buffer, unsigned long size, int stageNum, StageResult result, int32_t score,
                    int lives, int32_t frames, uint64_t state);
// RunModeLoop calls this when a mode's frame loop ends, before the fade and the cleanup empty the
// object list. A stage that never called it (a test double) is reported with the state at its end.
void RecordStageEndState();
