// The game flow without a window: the stage loop driven by test doubles of the screens and modes,
// the completion percentage, stage completion, the fade's timing, the stage lines and the seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Game/GameFlow.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "System/FrameTiming.h"
#include "System/Progress.h"
#include "System/Random.h"
#include "Terrain/TerrainItems.h"

namespace {

// ---- Test doubles of the screens and modes

enum Outcome { WIN, LOSE, UNWON, RETIRE, LOSE_AND_RETIRE };

// Scripts the doubles: each board visit takes the next choice and each duel or stage the next
// outcome. The names of the screens visited are joined by single spaces into trace.
struct Script {
  std::vector<int> boardChoices;  // odd stage chosen; -1 (or running out) ends the game
  std::vector<Outcome> outcomes;  // consumed by each duel and stage in turn
  size_t nextChoice = 0, nextOutcome = 0;
  std::string trace;
};
Script gScript;

void Trace(const char* what) {
  if (!gScript.trace.empty()) gScript.trace += ' ';
  gScript.trace += what;
}

// The next choice becomes gStageNum. A choice of -1, or having no choices left, sets gGameOver,
// which is how every scripted game ends.
void FakeBoard() {
  Trace("board");
  int choice =
      gScript.nextChoice < gScript.boardChoices.size() ? gScript.boardChoices[gScript.nextChoice++] : -1;
  if (choice < 0)
    gGameOver = true;
  else
    gStageNum = choice;
}

// Every attempt earns 100 points, then ends the way the script says.
void PlayAttempt(bool isDuel) {
  // Flags are cleared first so that an attempt's result depends only on its own outcome. Running
  // out of outcomes plays UNWON. Only a stage win sets its bit here; a duel's bit is left to
  // RunOneGame.
  gStageFailed = gStageCompleted = false;
  gStageFrameCount = 60;
  gScore += 100;
  Outcome outcome =
      gScript.nextOutcome < gScript.outcomes.size() ? gScript.outcomes[gScript.nextOutcome++] : UNWON;
  // Stages pair up by stage / 2, so stage 3's win sets bit 1.
  if (outcome == WIN && !isDuel) SetStageWon(gStageNum / 2);
  if (outcome == LOSE || outcome == LOSE_AND_RETIRE) gStageFailed = true;
  if (outcome == RETIRE || outcome == LOSE_AND_RETIRE) gGameOver = true;
}

void FakeDuel(int duelNum) {
  Trace(("duel" + std::to_string(duelNum)).c_str());
  PlayAttempt(true);
}
void FakeShootout() {
  Trace("shootout");
  PlayAttempt(false);
}
void FakeStampede() {
  Trace("stampede");
  PlayAttempt(false);
}
void FakeTargetPractice() {
  Trace("target");
  PlayAttempt(false);
}
void FakeEnd() { Trace("end"); }
void FakeMenu() {}

// Aggregate order must follow GameEntryPoints' member order, or a double would be called for the
// wrong screen.
const GameEntryPoints kFakes = {FakeMenu,     FakeMenu,     FakeBoard,          FakeDuel,
                                FakeShootout, FakeStampede, FakeTargetPractice, FakeEnd};

class GameFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    gGameEntryPoints = kFakes;
    gScript = Script();
    DeleteAllObjects();
  }
  // Puts back the real entry points and clears the fixed frame duration so later tests run the
  // real game at measured timing.
  void TearDown() override {
    gGameEntryPoints = kRealEntryPoints;
    SetFixedFrameDuration(0);
    DeleteAllObjects();
  }
};

// "stage ..." lines without their frames and state fields, which these doubles do not vary.
std::vector<std::string> ShortLines(const std::string& out) {
  // Cuts each line at " frames ", dropping the frame count and state hash that these doubles leave
  // at values the rows do not check.
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find(" frames ")));
  return lines;
}

// ---- The stage loop

struct StartState {
  bool resuming;
  int8_t lives;
  uint8_t duels, stages;
  int32_t score;
};
struct EndState {
  int8_t lives;
  uint8_t duels, stages;
  int32_t score;
  bool won, lost;
};
struct StageLoopCase {
  const char* name;
  StartState start;  // when not resuming, a new game's values apply whatever is given
  std::vector<int> board;
  std::vector<Outcome> outcomes;
  const char* trace;
  EndState end;
  std::vector<std::string> lines;
};

// An odd choice c plays duel (c - 1) / 2 on stage c - 1 and, once that duel is won, stage c. Odd
// stages cycle shootout, stampede and target practice. A loss costs a life and restores the score
// from before that attempt. A game lost with lives at -1 shows the end screen, but a retire does
// not. All six low stage bits won wins the game; bits 6 and 7 are not counted.
TEST_F(GameFlow, StageLoopRows) {
  const StageLoopCase cases[] = {
      {"duel lost: a life and its points, back to the board",
       {false, 0, 0, 0, 0},
       {1, -1},
       {LOSE},
       "board duel0 board",
       {2, 0, 0, 0, false, false},
       {"stage 0 duel lost score 0 lives 2"}},
      {"duel won, then the stage behind it at once",
       {false, 0, 0, 0, 0},
       {1, -1},
       {WIN, WIN},
       "board duel0 shootout board",
       {3, 0x01, 0x01, 200, false, false},
       {"stage 0 duel won score 100 lives 3", "stage 1 shootout won score 200 lives 3"}},
      {"stage failed: a life, the duel's points stay",
       {false, 0, 0, 0, 0},
       {3, -1},
       {WIN, LOSE},
       "board duel1 stampede board",
       {2, 0x02, 0x00, 100, false, false},
       {"stage 2 duel won score 100 lives 3", "stage 3 stampede lost score 100 lives 2"}},
      {"stage unwon costs nothing and can be chosen again",
       {false, 0, 0, 0, 0},
       {5, 5, -1},
       {WIN, UNWON, WIN},
       "board duel2 target board target board",
       {3, 0x04, 0x04, 300, false, false},
       {"stage 4 duel won score 100 lives 3", "stage 5 target-practice unwon score 200 lives 3",
        "stage 5 target-practice won score 300 lives 3"}},
      {"a won duel is skipped; a lost stage then restores the score from before it",
       {true, 3, 0x08, 0x00, 500},
       {7, -1},
       {LOSE},
       "board shootout board",
       {2, 0x08, 0x00, 500, false, false},
       {"stage 7 shootout lost score 500 lives 2"}},
      {"the last life lost in a duel ends the game as lost",
       {true, 0, 0x00, 0x00, 50},
       {1},
       {LOSE},
       "board duel0 end",
       {-1, 0, 0, 50, false, true},
       {"stage 0 duel lost score 50 lives -1"}},
      {"one life left: a lost duel returns to the board with none",
       {true, 1, 0x00, 0x00, 0},
       {1, -1},
       {LOSE},
       "board duel0 board",
       {0, 0, 0, 0, false, false},
       {"stage 0 duel lost score 0 lives 0"}},
      {"the last life lost in a stage ends the game as lost",
       {true, 0, 0x01, 0x00, 0},
       {1},
       {LOSE},
       "board shootout end",
       {-1, 0x01, 0x00, 0, false, true},
       {"stage 1 shootout lost score 0 lives -1"}},
      {"the sixth stage won wins the game at once",
       {true, 3, 0x3F, 0x1F, 0},
       {11},
       {WIN},
       "board target end",
       {3, 0x3F, 0x3F, 100, true, false},
       {"stage 11 target-practice won score 100 lives 3"}},
      {"bits above the six pairs do not win the game",
       {true, 3, 0x3F, 0xC7, 0},
       {9, -1},
       {WIN},
       "board stampede board",
       {3, 0x3F, 0xD7, 100, false, false},
       {"stage 9 stampede won score 100 lives 3"}},
      {"retire in a duel: no life lost, no end screen",
       {false, 0, 0, 0, 0},
       {1},
       {RETIRE},
       "board duel0",
       {3, 0, 0, 100, false, false},
       {"stage 0 duel unwon score 100 lives 3"}},
      {"retire after a stage's failure still costs its life, no end screen",
       {false, 0, 0, 0, 0},
       {1},
       {WIN, LOSE_AND_RETIRE},
       "board duel0 shootout",
       {2, 0x01, 0, 100, false, false},
       {"stage 0 duel won score 100 lives 3", "stage 1 shootout lost score 100 lives 2"}},
      {"ending the game on the board",
       {false, 0, 0, 0, 0},
       {-1},
       {},
       "board",
       {3, 0, 0, 0, false, false},
       {}},
  };
  // Each row restarts the script and the starting progress, then plays one whole game with stdout
  // captured for its stage lines.
  for (const StageLoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    gScript = Script();
    gScript.boardChoices = c.board;
    gScript.outcomes = c.outcomes;
    gResumingSavedGame = c.start.resuming;
    gLives = c.start.lives;
    gDuelsWonMask = c.start.duels;
    gStagesWonMask = c.start.stages;
    gScore = c.start.score;

    testing::internal::CaptureStdout();
    RunOneGame();
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(gScript.trace, c.trace);
    EXPECT_EQ(gLives, c.end.lives);
    EXPECT_EQ(gDuelsWonMask, c.end.duels);
    EXPECT_EQ(gStagesWonMask, c.end.stages);
    EXPECT_EQ(gScore, c.end.score);
    EXPECT_EQ(gGameWon, c.end.won);
    EXPECT_EQ(gGameLost, c.end.lost);
    // Every row must end with the game over, whether by the board, a retire or the end screen.
    EXPECT_TRUE(gGameOver);
    EXPECT_EQ(ShortLines(out), c.lines);
  }
}

// A new game starts with score 0, 3 lives and no coins or won bits, while a resumed game keeps
// what was saved. Either way, the player's coordinates and the start's x and z are zeroed.
TEST_F(GameFlow, NewGameResetsProgressAndCoinsButAResumedOneKeepsThem) {
  for (bool resuming : {false, true}) {
    SCOPED_TRACE(resuming ? "resumed" : "new");
    gResumingSavedGame = resuming;
    gScore = 500, gLives = 1, gCoins = 7, gDuelsWonMask = 0x03, gStagesWonMask = 0x01;
    gPlayerStartCoord = {10, 20, 30};
    gPlayerCoord = {1, 2, 3};
    gScript.boardChoices = {-1};
    RunOneGame();
    EXPECT_EQ(gScore, resuming ? 500 : 0);
    EXPECT_EQ(gLives, resuming ? 1 : 3);
    EXPECT_EQ(gCoins, resuming ? 7 : 0);
    EXPECT_EQ(gDuelsWonMask, resuming ? 0x03 : 0);
    EXPECT_EQ(gStagesWonMask, resuming ? 0x01 : 0);
    EXPECT_EQ(gPlayerStartCoord.x, 0);
    EXPECT_EQ(gPlayerStartCoord.y, 20);  // only x and z: the stage's set-up places the rest
    EXPECT_EQ(gPlayerStartCoord.z, 0);
    EXPECT_EQ(gPlayerCoord.x, 0);
    EXPECT_EQ(gPlayerCoord.y, 0);
    EXPECT_EQ(gPlayerCoord.z, 0);
  }
}

// Although the globals claim a resumed game with every bit won and no lives, each line shows a
// fresh score of 100 and 3 lives. Only the warped stage is played: stage 4 plays its duel alone,
// and stage 7 its shootout without the duel.
TEST_F(GameFlow, WarpPlaysOneStageOfANewGame) {
  struct {
    int stage;
    const char* trace;
    const char* line;
  } const cases[] = {
      {4, "duel2", "stage 4 duel won score 100 lives 3"},
      {7, "shootout", "stage 7 shootout won score 100 lives 3"},
      {11, "target", "stage 11 target-practice won score 100 lives 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    gScript = Script();
    gScript.outcomes = {WIN};
    gResumingSavedGame = true;  // a warp is always a new game
    gScore = 900, gLives = 0, gDuelsWonMask = 0x3F, gStagesWonMask = 0x3F;
    testing::internal::CaptureStdout();
    RunWarpStage(c.stage);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(gScript.trace, c.trace);
    EXPECT_EQ(ShortLines(out), std::vector<std::string>{c.line});
  }
}

// ---- Progress

TEST_F(GameFlow, CompletionPercentForEveryCountOfWonBits) {
  // The value is the count of won bits among the low six of each mask, times 100 / 12, rounded.
  // One bit gives 8.33, which rounds to 8; two give 16.67, which rounds to 17. The two masks weigh
  // the same, so swapping them changes nothing.
  const int expected[13] = {0, 8, 17, 25, 33, 42, 50, 58, 67, 75, 83, 92, 100};
  for (int count = 0; count <= 12; count++) {
    // The first `count` of the twelve bits, duels first; the high bits set must change nothing.
    uint8_t duels = uint8_t((1 << std::min(count, 6)) - 1);
    uint8_t stages = uint8_t((1 << std::max(count - 6, 0)) - 1);
    EXPECT_EQ(GetCompletionPercent(duels, stages), expected[count]) << count;
    EXPECT_EQ(GetCompletionPercent(duels | 0xC0, stages | 0xC0), expected[count]) << count;
    EXPECT_EQ(GetCompletionPercent(stages, duels), expected[count]) << count;
  }
  EXPECT_EQ(GetCompletionPercent(0x01, 0x01), 17);
}

// Once gStageCompleted is set, a later start keeps the first timer of 5.
TEST_F(GameFlow, StageCompletionFirstCallWins) {
  gStageCompleted = false;
  StartStageCompletion(5);
  StartStageCompletion(0.1f);
  EXPECT_TRUE(gStageCompleted);
  EXPECT_EQ(gStageCompletionTimer, 5);
}

// ---- Fades, at a fixed frame step

int FramesToFade(float from, float to) {
  // Counts the frames a fade moving 4 alpha per second takes at 60 fps, in steps of 1/15. Going
  // from 0 to 1 is 15 steps, or 16 if float rounding falls short.
  const float step = (1.0f / 60.0f) * 4.0f;
  int frames = 0;
  for (float a = from; (to > from) ? a < to : a > to; a += (to > from) ? step : -step) frames++;
  return frames;
}

// The fade object stays in the list until its last frame reaches alpha 1, then deletes itself,
// leaving the list empty.
TEST_F(GameFlow, FadeInTakesAQuarterSecondAndRemovesItself) {
  SetFixedFrameDuration(1.0f / 60.0f);
  UpdateFrameTiming();
  MakeFadeEvent(true);
  EXPECT_EQ(gFadeAlpha, 0);
  const int frames = FramesToFade(0, 1);
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 16);
  for (int i = 0; i < frames - 1; i++) MoveObjects();
  EXPECT_LT(gFadeAlpha, 1);
  EXPECT_NE(gObjectList, nullptr);
  MoveObjects();
  EXPECT_EQ(gFadeAlpha, 1);
  EXPECT_EQ(gObjectList, nullptr);
  EXPECT_EQ(gNumObjects, 0);
}

// Six frames at 4/60 each bring alpha to 0.4. The fade-out starts from that alpha rather than from
// 1 and loses 4/60 on its first frame. The count starts at 1 for that frame and runs until the
// fade drops its move function.
TEST_F(GameFlow, FadeOutRequestedDuringAFadeInReversesFromTheCurrentAlpha) {
  SetFixedFrameDuration(1.0f / 60.0f);
  UpdateFrameTiming();
  MakeFadeEvent(true);
  for (int i = 0; i < 6; i++) MoveObjects();
  const float reached = gFadeAlpha;
  EXPECT_NEAR(reached, 0.4f, 1e-5f);

  MakeFadeEvent(false);
  EXPECT_EQ(gFadeAlpha, reached);
  MoveObjects();
  EXPECT_NEAR(gFadeAlpha, reached - 4.0f / 60.0f, 1e-6f);

  int frames = 1;
  while (gObjectList->MoveFunc && frames < 100) {
    MoveObjects();
    frames++;
  }
  EXPECT_EQ(frames, FramesToFade(reached, 0));
  EXPECT_LE(frames, 7);
  EXPECT_EQ(gFadeAlpha, 0);
  // A finished fade-out stays as the black overlay until the list is emptied.
  ASSERT_NE(gObjectList, nullptr);
  EXPECT_EQ(gObjectList->Slot, 4000);
  EXPECT_NE(gObjectList->DrawFunc, nullptr);

  DeleteAllObjects();
  MakeFadeEvent(false);  // a new fade-out starts from a fully visible scene
  EXPECT_EQ(gFadeAlpha, 1);
}

// ---- Stage lines and seeds

TEST_F(GameFlow, StageLineFormat) {
  // The stage name comes from the number (0 is a duel, 5 target practice, 9 stampede). The state
  // is printed as 16 zero-padded hex digits and the line ends in a newline.
  char line[160];
  FormatStageLine(line, sizeof(line), 9, StageResult::Unwon, 1234, -1, 4567, 0x0123456789abcdefull);
  EXPECT_STREQ(line, "stage 9 stampede unwon score 1234 lives -1 frames 4567 state 0123456789abcdef\n");
  FormatStageLine(line, sizeof(line), 0, StageResult::Won, 0, 3, 0, 0xf);
  EXPECT_STREQ(line, "stage 0 duel won score 0 lives 3 frames 0 state 000000000000000f\n");
  FormatStageLine(line, sizeof(line), 5, StageResult::Lost, 10, 2, 1, 0);
  EXPECT_STREQ(line, "stage 5 target-practice lost score 10 lives 2 frames 1 state 0000000000000000\n");
}

// The same seed and the same play give the same state; any change of what matters changes it.
TEST_F(GameFlow, StateHashIsReproducibleAndSeesWhatMatters) {
  // Reseeds for stage 3 from the run seed, fixes the progress, and places and kinds five objects
  // from the random stream, so the hash covers those draws. Moving one object's y, or changing the
  // lives, must change the hash.
  auto playSomething = [](uint32_t seed) {
    DeleteAllObjects();
    gRunSeed = seed;
    gStageNum = 3;
    ReseedForStage();
    gScore = 100, gLives = 2, gDuelsWonMask = 1, gStagesWonMask = 0;
    gPlayerCoord = {1, 2, 3};
    for (int i = 0; i < 5; i++) {
      ObjectDefType def = {};
      def.genre = GENRE_CUSTOM;
      def.slot = int16_t(100 + i);
      def.coord = {RandomSigned() * 1000, 0, RandomSigned() * 1000};
      def.scale = 1;
      MakeNewObject(&def)->Kind = int32_t(NextRandom() & 7);
    }
    return HashGameState();
  };
  const uint64_t first = playSomething(1234);
  EXPECT_EQ(playSomething(1234), first);
  EXPECT_NE(playSomething(1235), first);

  playSomething(1234);
  gObjectList->NextNode->Coord.y = 0.5f;
  EXPECT_NE(HashGameState(), first);
  playSomething(1234);
  gLives = 1;
  EXPECT_NE(HashGameState(), first);
}

TEST_F(GameFlow, EachStageHasItsOwnReproducibleSeed) {
  // Three draws after reseeding depend only on the run seed and the stage; draws made before the
  // reseed have no effect.
  auto firstDraws = [](uint32_t runSeed, int stage) {
    gRunSeed = runSeed;
    gStageNum = stage;
    ReseedForStage();
    return std::vector<uint32_t>{NextRandom(), NextRandom(), NextRandom()};
  };
  const auto stage3 = firstDraws(42, 3);
  NextRandom();  // whatever ran before the stage does not matter
  EXPECT_EQ(firstDraws(42, 3), stage3);
  EXPECT_NE(firstDraws(42, 4), stage3);
  EXPECT_NE(firstDraws(43, 3), stage3);
}

// A whole game on the autoplay seed meets every stage as the warp to it does: the target practices
// on their recorded seeds, the other stages on the autoplay seed itself.
TEST_F(GameFlow, AutoplaySeedPlaysEachStageOnItsWarpSeed) {
  // For every stage, reseeding from kAutoplaySeed and reseeding from that stage's warp seed must
  // give the same first three draws.
  auto firstDraws = [](uint32_t runSeed, int stage) {
    gRunSeed = runSeed;
    gStageNum = stage;
    ReseedForStage();
    return std::vector<uint32_t>{NextRandom(), NextRandom(), NextRandom()};
  };
  for (int stage = 0; stage < NUM_STAGES; stage++)
    EXPECT_EQ(firstDraws(kAutoplaySeed, stage), firstDraws(AutoplaySeedForStage(stage), stage)) << stage;
  EXPECT_NE(firstDraws(kAutoplaySeed, 5), firstDraws(kAutoplaySeed + 1, 5));
}

// A mode that recorded its end state is reported with it, not with what its cleanup left.
TEST_F(GameFlow, StageLineReportsTheRecordedEndState) {
  // It is static so that the captureless lambda, which is stored as a plain function, can write to
  // it. The double records the state while one object is alive, then empties the list; the line
  // must carry the recorded hash, not that of the empty list.
  static uint64_t recorded;
  gGameEntryPoints.playShootout = [] {
    gStageFailed = false;
    ObjectDefType def = {};
    def.genre = GENRE_CUSTOM;
    def.slot = 10;
    def.scale = 1;
    MakeNewObject(&def);
    RecordStageEndState();
    recorded = HashGameState();
    DeleteAllObjects();
  };
  testing::internal::CaptureStdout();
  RunWarpStage(1);
  std::string out = testing::internal::GetCapturedStdout();
  char hex[17];
  // Formats the recorded hash the way the stage line prints it, as 16 zero-padded hex digits.
  std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(recorded));
  EXPECT_NE(out.find(std::string("state ") + hex + "\n"), std::string::npos) << out;
}

}  // namespace
