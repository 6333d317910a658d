// Record a scripted run through the real mode loop and replay it: the same stage lines, the same
// number of frames. The modes are test doubles in the game's entry-point table; the one behind the
// duel reads its input each frame and scores and wins by it, with random points from the stage seed.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <sstream>

#include "3D/OGL_Support/OGL_Support.h"
#include "Game/GameFlow.h"
#include "Game/RunOptions.h"
#include "Input/InputFrame.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Play/RecordFile.h"
#include "Play/ScriptedPlayer.h"
#include "System/Progress.h"
#include "System/Random.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace {

// Sits between the game and the real source, so the test modes can read the frames the game used.
class ProbeSource : public InputSource {
 public:
  InputSource* inner = nullptr;
  InputFrame previous{}, current{};
  uint64_t frames = 0;
  void SupplyFrame(InputFrame* frame) override {
    inner->SupplyFrame(frame);
    previous = current;
    current = *frame;
    frames++;
  }
};
ProbeSource gProbe;

bool NewKey(int scancode) { return gProbe.current.keys[scancode] && !gProbe.previous.keys[scancode]; }
bool NewClick() { return (gProbe.current.mouseButtons & 1) && !(gProbe.previous.mouseButtons & 1); }

void ViewInit() {
  OGLSetupInputType def;
  OGL_NewViewDef(&def);
  OGL_SetupWindow(&def);
}
void ViewCleanup() {
  DeleteAllObjects();
  OGL_DisposeWindowSetup();
}

// Duel: won after a second, with a few random points.
void DuelUpdate() {
  gScore += int32_t(NextRandom() & 3);
  if (gStageFrameCount == 60) StartStageCompletion(0.1f);
}
void PlayTestDuel(int) {
  RunModeLoop({ScreenTag::Duel, ViewInit, DuelUpdate, nullptr, nullptr, false, ViewCleanup});
}

// The stage behind it: each new Space press scores 10 + a random amount; a click in the middle of the
// screen wins, a click elsewhere loses; nothing for ten seconds loses too.
void ShootoutUpdate() {
  if (NewKey(SDL_SCANCODE_SPACE)) gScore += 10 + int32_t(NextRandom() & 15);
  if (NewClick()) {
    OGLPoint2D logical =
        DrawableToLogical({float(gProbe.current.cursorX) + 0.5f, float(gProbe.current.cursorY) + 0.5f});
    if (logical.x > 300 && logical.x < 340 && logical.y > 220 && logical.y < 260)
      SetStageWon(gStageNum / 2);
    else
      gStageFailed = true;
    StartStageCompletion(0.2f);
  }
  if (gStageFrameCount > 600 && !gStageCompleted) {
    gStageFailed = true;
    StartStageCompletion(0.1f);
  }
}
void PlayTestShootout() {
  RunModeLoop({ScreenTag::Shootout, ViewInit, ShootoutUpdate, nullptr, nullptr, false, ViewCleanup});
}

int gBoardVisits = 0;
void TestBigBoard() {
  gScreenTag = ScreenTag::BigBoard;
  if (gBoardVisits++ == 0)
    gStageNum = 1;
  else
    gGameOver = true;
}
void Nothing() {}

// Five presses of Space, then a click on the centre.
class ShootoutScript : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer&) override { step_ = 0; }
  void PlayFrame(ScriptedPlayer& player) override {
    if (step_ < 5)
      player.PressKey(SDL_SCANCODE_SPACE);
    else if (step_ == 5)
      player.Click(320, 240);
    step_++;
  }

 private:
  int step_ = 0;
};

std::vector<std::string> StageLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("stage ", 0) == 0) lines.push_back(line);
  return lines;
}

struct RunResult {
  std::vector<std::string> lines;
  uint64_t frames;
};

// One game through the command line's set-up, as the program entry does it.
RunResult RunGame(std::vector<const char*> args, ShootoutScript* script) {
  args.insert(args.begin(), "VarkoDustmere");
  EXPECT_EQ(StartRunFromCommandLine(int(args.size()), const_cast<char**>(args.data())), -1);
  if (script) dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::Shootout, script);
  gProbe = ProbeSource();
  gProbe.inner = GetInputSource();
  SetInputSource(&gProbe);
  gRunSeed = gRunOptions.seed;
  gBoardVisits = 0;
  gScore = 12345;  // a new game clears it

  testing::internal::CaptureStdout();
  RunOneGame();
  RunResult result{StageLines(testing::internal::GetCapturedStdout()), gProbe.frames};
  FinishRun();
  return result;
}

TEST(ScriptedPlay, ARecordedRunReplaysWithTheSameStageLinesAndFrames) {
  gl_test::TestWindow window(640, 480);
  ResetObjectList();
  gGameEntryPoints = {Nothing,          Nothing, TestBigBoard, PlayTestDuel,
                      PlayTestShootout, nullptr, nullptr,      Nothing};
  testing_support::TempDir dir;
  const std::string path = (dir / "run.rec").string();

  ShootoutScript script;
  RunResult recorded = RunGame({"--autoplay", "--seed", "1234", "--record", path.c_str()}, &script);
  ASSERT_EQ(recorded.lines.size(), 2u);
  EXPECT_EQ(recorded.lines[0].rfind("stage 0 ", 0), 0u) << recorded.lines[0];
  EXPECT_NE(recorded.lines[1].find(" won "), std::string::npos) << recorded.lines[1];
  EXPECT_EQ(recorded.lines[1].find("score 0 "), std::string::npos) << recorded.lines[1];

  Recording recording;
  std::string error;
  ASSERT_TRUE(LoadRecording(path, &recording, &error)) << error;
  EXPECT_EQ(recording.header.frameCount, recorded.frames);
  EXPECT_EQ(recording.header.seed, 1234u);
  EXPECT_EQ(recording.header.start, -1);
  EXPECT_EQ(recording.header.windowWidth, 640);
  EXPECT_EQ(recording.header.windowHeight, 480);

  RunResult replayed = RunGame({"--replay", path.c_str()}, nullptr);
  EXPECT_EQ(replayed.lines, recorded.lines);
  EXPECT_EQ(replayed.frames, recorded.frames);

  // The same script with another seed gives other points: the lines really depend on the seed.
  RunResult reseeded = RunGame({"--autoplay", "--seed", "99"}, &script);
  EXPECT_NE(reseeded.lines, recorded.lines);
  EXPECT_EQ(reseeded.frames, recorded.frames);

  gGameEntryPoints = kRealEntryPoints;
  gRunOptions = RunOptions();
}

}  // namespace
