// The menu pages' lines, and clicks through the real menu loop and the real mode loop's pause hook,
// driven by the scripted players over the generated Data folder.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Game/RunOptions.h"
#include "Input/InputFrame.h"
#include "Objects/Objects.h"
#include "Play/MenuPlayers.h"
#include "Play/ScriptedPlayer.h"
#include "Screens/MainMenu.h"
#include "Screens/Screens.h"
#include "System/GameSound.h"
#include "System/Prefs.h"
#include "System/Progress.h"
#include "System/UserFiles.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace fs = std::filesystem;
using testing_support::FileSizeLimit;
using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

// Members are built in declaration order, so the temporary directory exists before the private
// preferences folder and the save folder are derived from it. Each test gets its own directory,
// 640x480 window and scripted player.
class MainMenu : public ::testing::Test {
 protected:
  TempDir dir;
  PrivatePrefsFolder prefsFolder{dir / "config"};
  // Saves, Prefs and HighScores land here, so the tests read and write these files directly.
  fs::path folder = dir / "config/VarkoDustmere";
  gl_test::TestWindow window{640, 480};
  ScriptedPlayer player;

  // Runs once for the whole suite. The data folder is taken as the VarkoDustmere sibling of
  // VARKO_DATA_DIR. For example, a/Data gives a/VarkoDustmere. The engine and sound are started
  // here and shut down in the reverse order below.
  static void SetUpTestSuite() {
    const char* data = std::getenv("VARKO_DATA_DIR");
    ASSERT_NE(data, nullptr);
    KestoInit();
    FindDataFolder((fs::path(data).parent_path() / "VarkoDustmere").c_str());
    InitSoundTools();
  }
  static void TearDownTestSuite() {
    ShutdownSound();
    KestoShutdown();
  }

  // The cursor, font and infobar sprite groups are loaded before any page is laid out. The menu
  // and pause plans are reset so no goal carries over from an earlier test. The scripted player
  // becomes the input source last.
  void SetUp() override {
    InitSpriteManager();
    ResetObjectList();
    for (int group : {SPRITE_GROUP_CURSOR, SPRITE_GROUP_FONT, SPRITE_GROUP_INFOBAR}) LoadSpriteGroup(group);
    InitPrefsFolder(true);
    SetDefaultPrefs();
    // The settings page compares the chosen antialiasing level with this start-up level to decide
    // whether the restart notice shows.
    gMSAALevelAtStartup = 0;
    gRunOptions.fixedStep = true;  // WaitTicks counts frames, not wall time
    gMenuPlan = MenuPlan();
    gPausePlan = PausePlan();
    SetInputSource(&player);
  }
  // The input source is unhooked first. gMenuPage goes back to -1 so the next test starts with no
  // page.
  void TearDown() override {
    SetInputSource(nullptr);
    DeleteAllObjects();
    DisposeAllSpriteGroups();
    gRunOptions = RunOptions();
    gMenuPage = -1;
  }

  // Lays out one page in a fresh view and returns its item texts. Trailing empty items are
  // dropped, while inner blanks keep their place, so an index like settings[6] always names the
  // same row.
  std::vector<std::string> PageTexts(int page) {
    OGLSetupInputType def;
    OGL_NewViewDef(&def);
    OGL_SetupWindow(&def);
    LayOutMenu(page);
    std::vector<std::string> texts;
    for (int i = 0; i < MAX_MENU_ITEMS; i++) texts.push_back(MenuItemText(i));
    while (!texts.empty() && texts.back().empty()) texts.pop_back();
    DeleteAllObjects();
    // DeleteAllObjects has just freed these nodes, so the item table is cleared before the next
    // layout.
    for (ObjNode*& item : gMenuItems) item = nullptr;
    OGL_DisposeWindowSetup();
    return texts;
  }
};

// Builds each expected label/value row through MakeMenuLine with width 13, so the tests follow its
// padding instead of spelling the spaces out.
std::string Line(const char* label, const char* value) { return MakeMenuLine(label, value, 13); }

TEST_F(MainMenu, PagesHoldTheirLines) {
  gMenuPage = -1;
  EXPECT_EQ(PageTexts(MENU_PAGE_MAIN),
            (std::vector<std::string>{"PLAY NEW GAME", "PLAY SAVED GAME", "SETTINGS", "HIGH SCORES",
                                      "CREDITS", "EXIT"}));

  // Read off the expectations below and the defaults further down: the second field 0 shows
  // FULLSCREEN NO, the third field 2 shows MSAA 4x, and the last field 1 shows INVERTED.
  gPrefs = {2, 0, 2, 1, 3, 1};
  gMenuConfirm = true;
  gMenuPage = MENU_PAGE_SETTINGS;  // a rebuild of the same page keeps the confirm step
  const std::vector<std::string> settings = PageTexts(MENU_PAGE_SETTINGS);
  // Nine rows plus the two-line restart notice at 9 and 10. The notice shows because 4x differs
  // from the start-up level of 0.
  ASSERT_EQ(settings.size(), 11u);
  EXPECT_EQ(settings[0], Line("FULLSCREEN", "NO"));
  EXPECT_EQ(settings[1], Line("DISPLAY", "2"));
  EXPECT_EQ(settings[2], Line("ANTIALIASING", "MSAA 4x"));
  EXPECT_EQ(settings[3], Line("MOUSE WHEEL SPEED", "4"));
  EXPECT_EQ(settings[4], Line("MOUSE WHEEL DIR.", "INVERTED"));
  EXPECT_EQ(settings[6], "ARE YOU SURE? confirm reset scores");
  EXPECT_EQ(settings[8], "BACK");
  EXPECT_EQ(settings[9], "THE NEW ANTIALIASING SETTING WILL");  // 4x differs from the start-up level
  EXPECT_EQ(settings[10], "TAKE EFFECT WHEN YOU RESTART THE GAME.");

  gPrefs = {2, 1, 0, 0, 0, 0};
  gMenuPage = MENU_PAGE_MAIN;  // another page clears the confirm step
  const std::vector<std::string> defaults = PageTexts(MENU_PAGE_SETTINGS);
  ASSERT_EQ(defaults.size(), 9u);  // back at the start-up level: no notice
  EXPECT_EQ(defaults[0], Line("FULLSCREEN", "YES"));
  EXPECT_EQ(defaults[2], Line("ANTIALIASING", "OFF"));
  EXPECT_EQ(defaults[4], Line("MOUSE WHEEL DIR.", "NORMAL"));
  EXPECT_EQ(defaults[6], "RESET HIGH SCORES");
}

TEST_F(MainMenu, FilePagesShowReadableSlotsOnly) {
  gScore = 1234;
  gDuelsWonMask = 0x3f;
  gStagesWonMask = 0;
  ASSERT_EQ(SaveGame(2), noErr);                                                               // 6 of 12: 50%
  // Slots are zero-based on disk and one-based on the page: SaveGame(2) shows as FILE 3, and this
  // unreadable slot 4 shows as an empty FILE 5.
  testing_support::WriteFile(folder / "VarkoSave4", std::string("NewVarkoSaveV01\0abc", 19));  // truncated
  gMenuPage = -1;
  const std::vector<std::string> load = PageTexts(MENU_PAGE_LOAD);
  ASSERT_EQ(load.size(), 8u);
  EXPECT_EQ(load[0], Line("FILE 1", ""));
  EXPECT_EQ(load[2], Line("FILE 3", " 1234pts\t.\t.\t.\t50%"));
  EXPECT_EQ(load[4], Line("FILE 5", ""));
  EXPECT_EQ(load[6], "DELETE FILE");
  EXPECT_EQ(load[7], "BACK");
  // The layout records which rows act as DELETE and BACK. On the save page there is no delete row,
  // so BACK moves up to 6.
  EXPECT_EQ(gDeleteItemIndex, 6);
  EXPECT_EQ(gBackItemIndex, 7);

  // With the confirm step on, the same page turns the file rows into DELETE n and the delete row
  // into CANCEL DELETE.
  gMenuConfirm = true;
  gMenuPage = MENU_PAGE_LOAD;
  const std::vector<std::string> deleting = PageTexts(MENU_PAGE_LOAD);
  EXPECT_EQ(deleting[2], Line("DELETE 3", " 1234pts\t.\t.\t.\t50%"));
  EXPECT_EQ(deleting[6], "CANCEL DELETE");

  gScore = 77;
  gDuelsWonMask = 1;
  const std::vector<std::string> save = PageTexts(MENU_PAGE_SAVE);
  EXPECT_EQ(save[0], Line("OVERWRITE 1", ""));
  EXPECT_EQ(save[6], "CANCEL SAVE");
  // The last row shows the current progress: one duel bit out of 12 gives 8%.
  EXPECT_EQ(save[MAX_MENU_ITEMS - 1], "77 pts, 8% complete");
  EXPECT_EQ(gBackItemIndex, 6);
}

// The menu loop runs until PLAY NEW GAME and then returns with no page. Prefs has six preference
// bytes after 16 leading bytes, so byte 21 is the sixth field.
TEST_F(MainMenu, SettingsChangedAndBackWritePrefs) {
  gMenuPlan.goal = MenuPlan::Goal::ChangeSetting;
  gMenuPlan.settingLine = 4;  // wheel direction; then BACK, then PLAY NEW GAME
  SetupMainMenuScreen(MENU_PAGE_MAIN);
  EXPECT_EQ(gMenuPage, -1);
  EXPECT_FALSE(gResumingSavedGame);
  const std::vector<uint8_t> file = testing_support::ReadFile(folder / "Prefs");
  ASSERT_EQ(file.size(), 16u + 6u);
  EXPECT_EQ(file[16 + 5], 1);  // mouseWheelInverted
}

// Settings: RESET HIGH SCORES once, the back need, then BACK and PLAY NEW GAME: nothing is reset.
class ResetCancelled : public ScreenPlayer {
 public:
  // Nothing is done until a page is up and the fade has finished. Each call then takes one step,
  // and Wait(2) lets the menu act on it before the next step.
  void PlayFrame(ScriptedPlayer& p) override {
    if (gMenuPage < 0 || gFadeAlpha < 1) return;
    switch (step_++) {
      case 0: p.Click(150, 200); break;  // SETTINGS
      case 1: p.Click(150, 320); break;  // RESET HIGH SCORES
      case 2:
        sawConfirm = std::string(MenuItemText(6)) == "ARE YOU SURE? confirm reset scores";
        p.PressKey(SDL_SCANCODE_ESCAPE);
        break;
      case 3:
        // Read after Escape, to show that Escape only dropped the confirm step and did not leave
        // the settings page.
        afterBack = MenuItemText(6);
        stillSettings = gMenuPage == MENU_PAGE_SETTINGS;
        p.Click(150, 380);  // BACK
        break;
      case 4: p.Click(150, 140); break;  // PLAY NEW GAME
      default: break;
    }
    p.Wait(2);
  }
  // The step counter and the results are read by the test once SetupMainMenuScreen returns.
  int step_ = 0;
  bool sawConfirm = false, stillSettings = false;
  std::string afterBack;
};

// A missing HighScores file shows the reset never ran. Prefs exists because BACK wrote it.
TEST_F(MainMenu, BackNeedCancelsTheResetConfirm) {
  ResetCancelled script;
  player.SetScreenPlayer(ScreenTag::MainMenu, &script);
  SetupMainMenuScreen(MENU_PAGE_MAIN);
  EXPECT_TRUE(script.sawConfirm);
  EXPECT_TRUE(script.stillSettings);
  EXPECT_EQ(script.afterBack, "RESET HIGH SCORES");
  EXPECT_FALSE(fs::exists(folder / "HighScores"));
  EXPECT_TRUE(fs::exists(folder / "Prefs"));
}

TEST_F(MainMenu, SaveLoadAndDeleteThroughThePages) {
  gScore = 4321;
  gLives = 3;
  gDuelsWonMask = 0x05;
  gStagesWonMask = 0x01;
  // The save slot number is the file's suffix: slot 1 becomes VarkoSave1.
  gMenuPlan.saveSlot = 1;
  SetupMainMenuScreen(MENU_PAGE_SAVE);
  ASSERT_TRUE(fs::exists(folder / "VarkoSave1"));

  gScore = 0;
  gDuelsWonMask = gStagesWonMask = 0;
  gMenuPlan.goal = MenuPlan::Goal::LoadSlot;
  gMenuPlan.slot = 1;
  // The progress is zeroed first, so the restored values can only have come from the file.
  SetupMainMenuScreen(MENU_PAGE_MAIN);
  EXPECT_TRUE(gResumingSavedGame);
  EXPECT_EQ(gScore, 4321);
  EXPECT_EQ(gDuelsWonMask, 0x05);
  EXPECT_EQ(gStagesWonMask, 0x01);

  gMenuPlan.goal = MenuPlan::Goal::DeleteSlot;
  SetupMainMenuScreen(MENU_PAGE_MAIN);
  EXPECT_FALSE(fs::exists(folder / "VarkoSave1"));
  EXPECT_FALSE(gResumingSavedGame);
}

TEST_F(MainMenu, DamagedSaveStartsANewGameAndStaysOnDisk) {
  // The save header is followed by five bytes, 21 in all.
  const std::string damaged("NewVarkoSaveV01\0\x10\x27\0\0\x03", 21);  // three bytes short
  testing_support::WriteFile(folder / "VarkoSave0", damaged);
  gScore = 99;
  gMenuPlan.goal = MenuPlan::Goal::LoadSlot;
  gMenuPlan.slot = 0;
  // Stdout is captured and thrown away, so whatever the failed load prints stays out of the test
  // output.
  testing::internal::CaptureStdout();
  SetupMainMenuScreen(MENU_PAGE_MAIN);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(gResumingSavedGame);
  EXPECT_EQ(gScore, 99);  // nothing of the damaged file was applied
  const std::vector<uint8_t> after = testing_support::ReadFile(folder / "VarkoSave0");
  EXPECT_EQ(std::string(after.begin(), after.end()), damaged);
}

TEST_F(MainMenu, AFailedSaveKeepsTheOldFileAndTellsThePlayer) {
  gScore = 500;
  ASSERT_EQ(SaveGame(3), noErr);
  const std::vector<uint8_t> before = testing_support::ReadFile(folder / "VarkoSave3");
  gScore = 900;
  gMenuPlan.saveSlot = 3;
  {
    // Writes fail as on a full disk. (The alert's line cannot be captured here: the capture is a
    // file too; it shows in the test's output.)
    FileSizeLimit full(10);
    // Only this save runs under the 10-byte limit. The limit ends with the block, before the old
    // file is read back.
    SetupMainMenuScreen(MENU_PAGE_SAVE);
  }
  EXPECT_EQ(testing_support::ReadFile(folder / "VarkoSave3"), before);
}

// ---- The pause menu from a running mode loop ----

int gModeFrames = 0;
// Sets up a view and restarts the frame count, so each stage run counts from zero.
void PauseModeInit() {
  OGLSetupInputType def;
  OGL_NewViewDef(&def);
  OGL_SetupWindow(&def);
  gModeFrames = 0;
}
void PauseModeUpdate() {
  // On the 40th update the stage completes on its own. A resumed stage reaches 40 frames, while a
  // retired one stops short.
  if (++gModeFrames == 40) StartStageCompletion(0.05f);
}
void PauseModeCleanup() {
  DeleteAllObjects();
  OGL_DisposeWindowSetup();
}

// Escape once, a few frames into the stage.
class EscapeOnce : public ScreenPlayer {
 public:
  // Once per stage: the stage's screen starts again when the pause menu returns.
  void PlayFrame(ScriptedPlayer& p) override {
    // The restarted screen counts its frames again, so without pressed_ it would pause a second
    // time after five frames.
    if (pressed_ || p.FramesOnScreen() < 5) return;
    pressed_ = true;
    p.PressKey(SDL_SCANCODE_ESCAPE);
  }
  bool pressed_ = false;
};

class PauseMenu : public MainMenu {
 protected:
  EscapeOnce escape;
  void RunStage() {
    player.SetScreenPlayer(ScreenTag::Shootout, &escape);
    // DoPauseMenu is given as the mode loop's pause hook. The pause plan in gPausePlan then
    // chooses the menu item.
    RunModeLoop(
        {ScreenTag::Shootout, PauseModeInit, PauseModeUpdate, nullptr, DoPauseMenu, true, PauseModeCleanup});
  }
};

TEST_F(PauseMenu, ResumeGoesBackToTheStage) {
  gPausePlan.choice = PausePlan::Choice::Resume;
  RunStage();
  EXPECT_TRUE(escape.pressed_);
  EXPECT_FALSE(gGameOver);
  EXPECT_GE(gModeFrames, 40);  // ran on to its own completion
  EXPECT_TRUE(gStageCompleted);
  // Resume is the first pause item.
  EXPECT_EQ(gPauseSelection, 0);
}

TEST_F(PauseMenu, RetireEndsTheStageWithGameOver) {
  gPausePlan.choice = PausePlan::Choice::Retire;
  RunStage();
  EXPECT_TRUE(gGameOver);
  EXPECT_FALSE(gStageCompleted);
  EXPECT_LT(gModeFrames, 40);
}

TEST_F(PauseMenu, QuitEndsTheProgram) {
  gPausePlan.choice = PausePlan::Choice::Quit;
  // Quit leaves RunModeLoop by throwing Kesto::QuitRequest, after the third item was selected.
  EXPECT_THROW(RunStage(), Kesto::QuitRequest);
  EXPECT_EQ(gPauseSelection, 2);
  EXPECT_TRUE(fs::exists(folder / "Prefs"));  // the orderly exit saved the preferences
}

}  // namespace
