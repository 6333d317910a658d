// The players' screenshots: the real game at 854 x 480, played by the scripted players to a moment that
// shows each part of it well: the title picture, a duel just after the draw, a Shootout stop with the
// crosshair on an outlaw, the Stampede mid-race with animals in view, and the gallery with targets in
// the air. Each moment must really be there (not just some frame of the stage). They run only with
// VARKO_DOCS_SCREENSHOT_DIR set (the DocsScreenshots target), which gets the pictures as
// {title,duel,shootout,stampede,gallery}.png; the target copies them to docs/screenshots (reduce
// them to 256 colours before committing, e.g. `convert f.png -colors 256 PNG8:f.png`).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Modes/Duel.h"
#include "Modes/ModeGlobals.h"
#include "Modes/Modes.h"
#include "Modes/TargetPractice.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Play/DuelPlayer.h"
#include "Play/Play.h"
#include "Play/ShootoutPlayer.h"
#include "Play/StampedePlayer.h"
#include "Play/TargetPlayer.h"
#include "Player/Player.h"
#include "Screens/Screens.h"
#include "System/Progress.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/PlayMoments.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 854, kHeight = 480;

// The best frame seen so far by some measure of how well it shows the stage.
struct BestFrame {
  std::optional<gl_test::Image> image;
  int score = -1;
  void Offer(int frameScore) {
    if (frameScore <= score) return;
    score = frameScore;
    image = gl_test::CaptureStage();
  }
};

// A skeleton of the game's cast other than the hero, standing and shown.
bool IsShownCharacter(const ObjNode* obj) {
  return obj && obj->CType != INVALID_NODE_FLAG && obj->Genre == GENRE_SKELETON &&
         obj->Type != SKELETON_TYPE_VARKO && !(obj->Status & (STATUS_HIDDEN | STATUS_DETACHED));
}

OGLPoint3D BoxCentre(const ObjNode* obj) {
  OGLPoint3D c = obj->Coord;
  c.y += 0.5f * (obj->LocalBBox.minY + obj->LocalBBox.maxY);
  return c;
}

class DocsScreenshots : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{kWidth, kHeight};

  // Made on demand only: the five plays take several minutes here (the duel's camera show alone most
  // of them), and the review tests of each mode already judge the same stages in the suite.
  void SetUp() override {
    if (!std::getenv("VARKO_DOCS_SCREENSHOT_DIR")) GTEST_SKIP() << "set by the DocsScreenshots target";
    ASSERT_TRUE(gl_test::StartScriptedScreensRun());
  }
  void TearDown() override {
    if (!std::getenv("VARKO_DOCS_SCREENSHOT_DIR")) return;
    FinishRun();
    gGameOver = false;
    DeleteAllObjects();
    DisposeAllSpriteGroups();
  }
  ScriptedPlayer& Player() { return *dynamic_cast<ScriptedPlayer*>(GetInputSource()); }

  static void Keep(const std::optional<gl_test::Image>& image, const char* name) {
    ASSERT_TRUE(image.has_value()) << name << ": the moment never came";
    EXPECT_EQ(image->width, kWidth) << name;
    EXPECT_EQ(image->height, kHeight) << name;
    const fs::path out = std::getenv("VARKO_DOCS_SCREENSHOT_DIR");
    fs::create_directories(out);
    image->SavePNG(out / (std::string(name) + ".png"));
  }
};

TEST_F(DocsScreenshots, Title) {
  std::optional<gl_test::Image> shot;
  int settled = 0;
  gl_test::WatchingPlayer watch(
      [&](ScriptedPlayer& player, int) {
        if (shot || gFadeAlpha < 1 || ++settled < 20) return;
        shot = gl_test::RenderFrame(DrawObjects);
        player.Click(320, 240);
      },
      nullptr);
  Player().SetScreenPlayer(ScreenTag::Picture, &watch);
  ShowLogo();
  Keep(shot, "title");
}

// Duel 2 (three outlaws) a moment into the draw: the hero and the outlaws with their guns coming up.
TEST_F(DocsScreenshots, Duel) {
  std::optional<gl_test::Image> shot;
  int drawFrame = -1;
  gl_test::WatchingPlayer watch(
      [&](ScriptedPlayer&, int frame) {
        if (!gDuelDrawStarted || shot) return;
        if (drawFrame < 0) drawFrame = frame;
        if (frame == drawFrame + 40) shot = gl_test::CaptureStage();
      },
      DuelScreenPlayer());
  Player().SetScreenPlayer(ScreenTag::Duel, &watch);
  gStageNum = 4;
  PlayDuel(2);
  Keep(shot, "duel");
}

// The town's first stop, the hero holding his fire so the outlaws stand and shoot back, the scripted
// player's crosshair on one of them.
TEST_F(DocsScreenshots, Shootout) {
  std::optional<gl_test::Image> shot;
  int arrived = -1;
  gl_test::WatchingPlayer watch(
      [&](ScriptedPlayer&, int frame) {
        if (shot || gShootoutState != SHOOTOUT_STATE_AT_STOP) return;
        if (arrived < 0) arrived = frame;
        if (frame - arrived < 45) return;
        int inView = 0;
        bool onOne = false;
        auto look = [&](const ObjNode* obj) {
          if (!IsShownCharacter(obj) || obj->IntVal[0] != gCurrentStop) return;
          OGLPoint2D at;
          if (!gl_test::InView(BoxCentre(obj), 0.05f, &at)) return;
          inView++;
          const float halfHeight = 0.5f * (obj->LocalBBox.maxY - obj->LocalBBox.minY);
          if (std::hypot(at.x - gCrosshairCoord.x, at.y - gCrosshairCoord.y) < 0.4f * halfHeight)
            onOne = true;
        };
        for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) look(obj);
        for (ObjNode* obj : GetSplineObjectList()) look(obj);
        if (inView >= 2 && onOne) {
          shot = gl_test::CaptureStage();
          gGameOver = true;
        }
      },
      ShootoutScreenPlayer());
  Player().SetScreenPlayer(ScreenTag::Shootout, &watch);
  gShootoutPlan.strategy = ShootoutPlan::Strategy::HoldFire;
  gStageNum = 1;
  PlayShootout();
  gShootoutPlan = ShootoutPlan();
  Keep(shot, "shootout");
}

// The town's race: of a frame every half second from the fifth second to the twenty-fifth, the one
// with the most animals in view around the running hero.
TEST_F(DocsScreenshots, Stampede) {
  BestFrame best;
  gl_test::WatchingPlayer watch(
      [&](ScriptedPlayer&, int frame) {
        if (!gPlayerObj || frame < 300 || frame % 30 != 0) return;
        OGLPoint3D hero = gPlayerObj->Coord;
        hero.y += 40;
        if (gl_test::InView(hero, 0.1f)) {
          int animals = 0;
          for (ObjNode* animal : GetSplineObjectList())
            if (IsShownCharacter(animal) && gl_test::InView(animal->Coord, 0.02f)) animals++;
          best.Offer(animals);
        }
        if (frame >= 1500) gGameOver = true;
      },
      StampedeScreenPlayer());
  Player().SetScreenPlayer(ScreenTag::Stampede, &watch);
  gStampedePlan = StampedePlan();
  gStageNum = 3;
  gStagesWonMask = 0;
  PlayStampede();
  EXPECT_GE(best.score, 3) << "too few animals in view";
  Keep(best.image, "stampede");
}

// The town's gallery: of a frame every third of a second from the fourth second to the twentieth, the
// one with the most thrown targets in the air in view.
TEST_F(DocsScreenshots, Gallery) {
  BestFrame best;
  gl_test::WatchingPlayer watch(
      [&](ScriptedPlayer&, int frame) {
        if (frame < 240 || frame % 20 != 0) return;
        int inView = 0;
        for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
          if (obj->MoveFunc == TargetMove && gl_test::InView(obj->Coord, 0.1f)) inView++;
        best.Offer(inView);
        if (frame >= 1200) gGameOver = true;
      },
      TargetScreenPlayer());
  Player().SetScreenPlayer(ScreenTag::TargetPractice, &watch);
  gTargetPlan = TargetPlan();
  gStageNum = 5;
  gRunSeed = AutoplaySeedForStage(5);
  PlayTargetPractice();
  EXPECT_GE(best.score, 3) << "too few targets in the air";
  Keep(best.image, "gallery");
}

}  // namespace
