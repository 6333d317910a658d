// Duel 2 (three outlaws) as the game draws it: one frame from the middle of the first take of every
// camera shot of the script, and frames of the draw. Each frame must show what its shot is on: the
// hero, the chosen dueler or dueler 0 inside the view and in front of the camera. With
// VARKO_DUEL_REVIEW_DIR set (the DuelReview target) the frames are kept there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Enemies/Enemies.h"
#include "Game/GameFlow.h"
#include "Modes/Duel.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Play/DuelPlayer.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/Progress.h"
#include "Terrain/Terrain.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/PlayMoments.h"

namespace fs = std::filesystem;

namespace {

using gl_test::InView;

struct Shot {
  gl_test::Image image;
  std::string subject;
  bool subjectInView;
};

// After each frame: the win strategy, and a picture of every new shot once half a second of it has
// played (the short takes late in the script by their middle), and of the draw.
struct ReviewWitness : ScreenPlayer {
  std::map<std::string, Shot> shots;
  int shotStartFrame = 0, lastShot = -1, lastIndex = -1, drawFrame = -1;

  void PlayFrame(ScriptedPlayer& player) override {
    const int frame = player.FramesOnScreen();
    if (gDuelCamIndex != lastIndex) {
      lastIndex = gDuelCamIndex;
      lastShot = gDuelCamShot;
      shotStartFrame = frame;
    }
    const std::string name = "shot-" + std::to_string(lastShot);
    if (!gDuelDrawStarted && !shots.count(name) && frame - shotStartFrame == 15) Capture(name, lastShot);
    if (gDuelDrawStarted && drawFrame < 0) drawFrame = frame;
    for (int seconds : {1, 3, 6, 10})
      if (drawFrame >= 0 && frame == drawFrame + seconds * 60)
        Capture("draw-" + std::to_string(seconds) + "s", 11);
    DuelScreenPlayer()->PlayFrame(player);
  }

  // What the shot is meant to show, in world space.
  static std::string Subject(int shot, OGLPoint3D* where) {
    OGLPoint3D heroHead;
    FindCoordOfJoint(gPlayerObj, PLAYER_JOINT_HEAD, &heroHead);
    switch (shot) {
      case 4:
      case 5: FindEnemyHeadCoord(gDuelCamEnemy, where); return "the chosen dueler's head";
      case 7: FindEnemyGunHandCoord(gDuelCamEnemy, where); return "the chosen dueler's gun hand";
      case 3:  // a low close-up from his left
        FindCoordOfJoint(gPlayerObj, PLAYER_JOINT_LEFT_HOLSTER, where);
        return "the hero's left holster";
      case 8: FindEnemyHeadCoord(gDuelers[0], where); return "dueler 0's head";
      default: *where = heroHead; return "the hero's head";
    }
  }

  void Capture(const std::string& name, int shot) {
    OGLPoint3D where;
    const std::string subject = Subject(shot, &where);
    gl_test::Image image = gl_test::CaptureStage();
    shots[name] = Shot{std::move(image), subject, InView(where)};
  }
};

TEST(DuelReview, EveryShotOfDuelTwoShowsItsSubject) {
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{640, 480};
  ASSERT_TRUE(gl_test::StartScriptedScreensRun());
  ReviewWitness witness;
  dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::Duel, &witness);
  gStageNum = 4;
  PlayDuel(2);
  FinishRun();

  EXPECT_FALSE(gStageFailed);
  // Shot 1 is not in the script.
  for (const char* name : {"shot-0", "shot-2", "shot-3", "shot-4", "shot-5", "shot-6", "shot-7", "shot-8",
                           "shot-9", "shot-10", "shot-11", "draw-1s", "draw-3s", "draw-6s", "draw-10s"})
    EXPECT_TRUE(witness.shots.count(name)) << name;

  const char* out = std::getenv("VARKO_DUEL_REVIEW_DIR");
  if (out) fs::create_directories(out);
  for (const auto& [name, shot] : witness.shots) {
    EXPECT_TRUE(shot.subjectInView) << name << ": " << shot.subject << " is out of the view";
    if (out) shot.image.SavePNG(fs::path(out) / ("duel2-" + name + ".png"));
  }
  DeleteAllObjects();
  DisposeAllSpriteGroups();
}

}  // namespace
