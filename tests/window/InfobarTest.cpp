// The stage infobars as the quads they draw (recorded through gInfobarQuadObserver), with the
// generated sprites, at 4:3 and 16:9; one pixel check that the panels really reach the window's
// edges. With VARKO_INFOBAR_REVIEW_DIR set, InfobarReview keeps each mode's infobar there as a PNG
// (the InfobarReview target does this).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Screens/Infobar.h"
#include "System/FrameTiming.h"
#include "System/Prefs.h"
#include "System/Progress.h"
#include "System/SpriteNames.h"
#include "window/GLTestSupport.h"

namespace fs = std::filesystem;
using gl_test::Image;
using gl_test::TestView;
using gl_test::TestWindow;

namespace {

constexpr float kTol = 0.01f;
constexpr OGLColorRGBA kSky = {0.45f, 0.62f, 0.8f, 1};  // the backdrop: a dusty sky

std::vector<InfobarQuad> gQuads;
void RecordQuad(const InfobarQuad& q) { gQuads.push_back(q); }

std::vector<InfobarQuad> Find(const std::vector<InfobarQuad>& quads, int group, int sprite = -2) {
  std::vector<InfobarQuad> found;
  for (const InfobarQuad& q : quads)
    if (q.group == group && (sprite == -2 || q.sprite == sprite)) found.push_back(q);
  return found;
}

float CentreX(const InfobarQuad& q) { return (q.left + q.right) / 2; }
float CentreY(const InfobarQuad& q) { return (q.top + q.bottom) / 2; }

// The digits drawn as FONT sprites whose top is at `top`, read left to right.
std::string DigitsAt(const std::vector<InfobarQuad>& quads, float top) {
  std::vector<InfobarQuad> row;
  for (const InfobarQuad& q : Find(quads, SPRITE_GROUP_FONT))
    if (std::fabs(q.top - top) < kTol) row.push_back(q);
  std::sort(row.begin(), row.end(),
            [](const InfobarQuad& a, const InfobarQuad& b) { return a.left < b.left; });
  std::string digits;
  for (const InfobarQuad& q : row) digits += char('0' + q.sprite - FONT_SPRITE_DIGIT_0);
  return digits;
}

// A stage's state as the modes leave it; each test changes what it looks at.
void SetQuietStage(int stage) {
  gStageNum = stage;
  gScore = 0;
  gLives = 3;
  gBulletsLeft = 72;
  gShieldPower = 20;
  gShootoutState = SHOOTOUT_STATE_AT_STOP;
  gStopCleared = false;
  gCrosshairCoord = {320, 240};
  gTimeLeft = 61;
  gPeppersLeft = 5;
  gDuelKeyDisplay = DUEL_KEY_DISPLAY_NONE;
  gNumDuelKeys = 0;
  gDuelKeysTyped = 0;
  gDuelMeter = 0;
  gInfobarBlinkTimer = 0;
  gFrameDuration = 1.0f / 60;
}

// A window of its own size with the sprite groups the infobar draws and a view with a plain backdrop.
class Infobar : public ::testing::Test {
 protected:
  void Open(int width, int height) {
    window_ = std::make_unique<TestWindow>(width, height);
    ASSERT_TRUE(gl_test::StartScreenServices(true));
    LoadSpriteGroup(SPRITE_GROUP_DUEL);
    view_ = std::make_unique<TestView>([](OGLSetupInputType& def) { def.clearColor = kSky; });
    gInfobarQuadObserver = RecordQuad;
  }
  void TearDown() override {
    gInfobarQuadObserver = nullptr;
    DeleteAllObjects();
    view_.reset();
    DisposeAllSpriteGroups();
    window_.reset();
  }
  // One frame with the infobar drawn over the backdrop; the quads it drew.
  std::vector<InfobarQuad> Frame(Image* image = nullptr) {
    gQuads.clear();
    const Image frame = gl_test::RenderFrame([] { DrawInfobar(nullptr); });
    if (image) *image = frame;
    return gQuads;
  }

 private:
  std::unique_ptr<TestWindow> window_;
  std::unique_ptr<TestView> view_;
};

TEST_F(Infobar, ShootoutPanelCountsBulletsLivesScoreAndShield) {
  Open(640, 480);
  struct Case {
    int32_t bullets;
    int lives;
    int32_t score;
    float shield;
    int cartridges;
    const char* spares;
    int lifeIcons;
    const char* scoreDigits;
  };
  const Case cases[] = {
      {13, 5, 42, 20, 1, "02", 3, "00042"},   // one odd bullet, two full cylinders behind it
      {12, 0, 0, 10, 6, "01", 0, "00000"},    // a whole number of cylinders: one is loaded
      {0, 1, 99999, 0, 0, "00", 1, "99999"},  // empty gun, no shield
      {72, 3, 123, 3, 6, "11", 3, "00123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bullets);
    SetQuietStage(1);
    gBulletsLeft = c.bullets;
    gLives = int8_t(c.lives);
    gScore = c.score;
    gShieldPower = c.shield;
    const std::vector<InfobarQuad> quads = Frame();

    // The cartridges fill the chambers in order.
    const auto cartridges = Find(quads, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_CARTRIDGE);
    ASSERT_EQ(int(cartridges.size()), c.cartridges);
    const OGLPoint2D chambers[] = {{102.8f, 9.2f},  {94.4f, 14},  {94.4f, 23.6f},
                                   {103.2f, 28.8f}, {112, 23.6f}, {112, 14}};
    for (size_t i = 0; i < cartridges.size(); i++) {
      EXPECT_NEAR(CentreX(cartridges[i]), chambers[i].x, kTol) << i;
      EXPECT_NEAR(CentreY(cartridges[i]), chambers[i].y, kTol) << i;
      EXPECT_NEAR(cartridges[i].right - cartridges[i].left, 8, kTol);
    }
    EXPECT_EQ(DigitsAt(quads, 9.2f), c.spares);
    EXPECT_EQ(DigitsAt(quads, 20), c.scoreDigits);

    const auto lives = Find(quads, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_LIFE);
    ASSERT_EQ(int(lives.size()), c.lifeIcons);
    for (size_t i = 0; i < lives.size(); i++) {
      EXPECT_NEAR(lives[i].left, 26.6f, kTol);
      EXPECT_NEAR(lives[i].right, 47.8f, kTol);
      EXPECT_NEAR(CentreY(lives[i]), 6 + 12 * float(i), kTol);
    }

    // The red gauge rises from its foot in proportion to the shield; gone with the shield.
    const auto gauge = Find(quads, -1);
    if (c.shield > 0) {
      ASSERT_EQ(gauge.size(), 1u);
      EXPECT_NEAR(gauge[0].left, 196, kTol);
      EXPECT_NEAR(gauge[0].right, 203, kTol);
      EXPECT_NEAR(gauge[0].bottom, 33.5f, kTol);
      EXPECT_NEAR(gauge[0].bottom - gauge[0].top, c.shield / 20 * 30.1f, kTol);
    } else {
      EXPECT_TRUE(gauge.empty());
    }
  }
}

TEST_F(Infobar, ShootoutCrosshairAndWalkOnPromptFollowTheStopState) {
  Open(640, 480);
  struct Case {
    uint8_t state;
    bool cleared;
    bool crosshair, prompt;
  };
  const Case cases[] = {
      {SHOOTOUT_STATE_AT_STOP, false, true, false},
      {SHOOTOUT_STATE_AT_STOP, true, true, true},
      {SHOOTOUT_STATE_FINISHED, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.state) << " " << c.cleared);
    SetQuietStage(7);
    gShootoutState = c.state;
    gStopCleared = c.cleared;
    gCrosshairCoord = {100, 300};
    const std::vector<InfobarQuad> quads = Frame();
    const auto crosshair = Find(quads, SPRITE_GROUP_CURSOR, CURSOR_SPRITE_CROSSHAIR);
    ASSERT_EQ(crosshair.size(), c.crosshair ? 1u : 0u);
    if (c.crosshair) {
      EXPECT_NEAR(CentreX(crosshair[0]), 100, kTol);
      EXPECT_NEAR(CentreY(crosshair[0]), 300, kTol);
      EXPECT_NEAR(crosshair[0].right - crosshair[0].left, 50, kTol);
    }
    const auto prompt = Find(quads, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_WALK_ON);
    ASSERT_EQ(prompt.size(), c.prompt ? 1u : 0u);
    if (c.prompt) {
      EXPECT_NEAR(CentreX(prompt[0]), 320, kTol);
      EXPECT_NEAR(CentreY(prompt[0]), 420, kTol);
    }
  }
}

TEST_F(Infobar, DuelKeyRowIsCentredAndLightsTypedKeys) {
  Open(640, 480);
  struct Case {
    int n, typed;
    uint8_t display;
    float centre;  // of the row; unused when nothing shows
    bool shown;
  };
  const Case cases[] = {
      {3, 1, DUEL_KEY_DISPLAY_SHOWN, 299, true},
      {8, 5, DUEL_KEY_DISPLAY_SHOWN, 320.25f, true},
      {5, 0, DUEL_KEY_DISPLAY_NONE, 0, false},
      {5, 0, DUEL_KEY_DISPLAY_FINISHED, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " keys, display " << int(c.display));
    SetQuietStage(4);
    gNumDuelKeys = c.n;
    gDuelKeysTyped = c.typed;
    gDuelKeyDisplay = c.display;
    for (int i = 0; i < MAX_DUEL_KEYS; i++) gDuelKeys[i] = uint8_t((i * 3 + 1) % 4);
    std::vector<InfobarQuad> keys;
    for (const InfobarQuad& q : Find(Frame(), SPRITE_GROUP_DUEL))
      if (q.sprite >= DUEL_SPRITE_KEY && q.sprite < DUEL_SPRITE_METER_PIP) keys.push_back(q);
    if (!c.shown) {
      EXPECT_TRUE(keys.empty());
      continue;
    }
    ASSERT_EQ(int(keys.size()), c.n);
    EXPECT_NEAR((CentreX(keys.front()) + CentreX(keys.back())) / 2, c.centre, kTol);
    for (int i = 0; i < c.n; i++) {
      const int base = i < c.typed ? DUEL_SPRITE_KEY_LIT : DUEL_SPRITE_KEY;
      EXPECT_EQ(keys[i].sprite, base + gDuelKeys[i]) << i;
      EXPECT_NEAR(CentreX(keys[i]) - CentreX(keys[0]), 42.5f * float(i), kTol) << i;
      EXPECT_NEAR(CentreY(keys[i]), 430.5f, kTol);
      EXPECT_NEAR(keys[i].right - keys[i].left, 33, kTol);
    }
  }
}

TEST_F(Infobar, DuelMeterLightsOnePipPerSequenceInTwoSegments) {
  Open(640, 480);
  struct Case {
    int32_t meter;
    std::vector<float> lefts;
  };
  const Case cases[] = {
      {0, {}},
      {3, {156, 174.1f, 192.2f}},
      {10, {156, 174.1f, 192.2f, 210.3f, 228.4f, 246.5f, 264.6f, 282.7f, 337, 355.1f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter);
    SetQuietStage(0);
    gDuelMeter = c.meter;
    const auto pips = Find(Frame(), SPRITE_GROUP_DUEL, DUEL_SPRITE_METER_PIP);
    ASSERT_EQ(pips.size(), c.lefts.size());
    for (size_t j = 0; j < pips.size(); j++) {
      EXPECT_NEAR(pips[j].left, c.lefts[j], kTol) << j;
      EXPECT_NEAR(pips[j].top, 455, kTol);
      EXPECT_NEAR(pips[j].right - pips[j].left, 20, kTol);
    }
  }
  // Full: the last pip ends the second segment.
  gDuelMeter = DUEL_METER_MAX;
  const auto pips = Find(Frame(), SPRITE_GROUP_DUEL, DUEL_SPRITE_METER_PIP);
  ASSERT_EQ(pips.size(), 16u);
  EXPECT_NEAR(pips.back().left, 337 + 7 * 18.1f, kTol);
}

// With the meter full the draw signal and its additive glow show 0.3 s of every 0.5 s; below full
// they never show.
TEST_F(Infobar, DrawSignalBlinksOnlyWithAFullMeter) {
  Open(640, 480);
  constexpr float kStep = 1.0f / 64;  // exact in binary: 32 frames a period
  for (int32_t meter : {DUEL_METER_MAX - 1, DUEL_METER_MAX}) {
    SCOPED_TRACE(meter);
    SetQuietStage(10);
    gDuelMeter = meter;
    gFrameDuration = kStep;
    std::vector<bool> shown;
    for (int frame = 0; frame < 32 * 5; frame++) {
      gQuads.clear();
      DrawInfobar(nullptr);
      const auto signal = Find(gQuads, SPRITE_GROUP_DUEL, DUEL_SPRITE_DRAW_SIGNAL);
      const auto glow = Find(gQuads, SPRITE_GROUP_PARTICLE, PARTICLE_SPRITE_GLOW);
      ASSERT_EQ(signal.size(), glow.size());
      if (!signal.empty()) {
        EXPECT_NEAR(CentreX(signal[0]), 320.5f, kTol);
        EXPECT_NEAR(CentreY(signal[0]), 463, kTol);
        EXPECT_NEAR(signal[0].right - signal[0].left, 41, kTol);
        EXPECT_FALSE(signal[0].additive);
        EXPECT_NEAR(CentreX(glow[0]), 320.5f, kTol);
        EXPECT_NEAR(CentreY(glow[0]), 463, kTol);
        EXPECT_NEAR(glow[0].right - glow[0].left, 100, kTol);
        EXPECT_TRUE(glow[0].additive);
        EXPECT_FLOAT_EQ(glow[0].transparency, 0.9f);
      }
      shown.push_back(!signal.empty());
    }
    if (meter < DUEL_METER_MAX) {
      EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 0);
      continue;
    }
    // Each whole period after the first: one unbroken run of visible frames lasting about 0.3 s.
    for (int period = 1; period < 5; period++) {
      const auto begin = shown.begin() + 32 * period, end = begin + 32;
      const int visible = int(std::count(begin, end, true));
      EXPECT_NEAR(visible * kStep, 0.3f, kStep) << period;
      const auto first = std::find(begin, end, true);
      EXPECT_EQ(std::find(first, first + visible, false), first + visible) << "one run in period " << period;
    }
  }
}

// At 16:9 the panels hug the window's corners, the bottom bar is the faded one, and the Target
// practice's right panel shows its timer and peppers from the top-right corner.
struct AnchorCase {
  int width, height;
  float tlx, trx;  // the window's corners in logical units
  int bar;
};
class InfobarAnchors : public Infobar, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(InfobarAnchors, PanelsFollowTheWindowCorners) {
  const AnchorCase& c = GetParam();
  Open(c.width, c.height);

  SetQuietStage(2);
  std::vector<InfobarQuad> quads = Frame();
  const auto panel = Find(quads, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_SMALL);
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_NEAR(panel[0].left, c.tlx, kTol);
  EXPECT_NEAR(panel[0].top, 0, kTol);
  EXPECT_NEAR(panel[0].bottom, 40, kTol);
  EXPECT_EQ(DigitsAt(quads, 20), "00000");
  EXPECT_NEAR(Find(quads, SPRITE_GROUP_FONT).front().left, c.tlx + 48.4f + 4 * 6.4f, kTol);
  const auto bar = Find(quads, SPRITE_GROUP_DUEL, c.bar);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_NEAR(bar[0].left, 0, kTol);
  EXPECT_NEAR(bar[0].right, 640, kTol);
  EXPECT_NEAR(bar[0].top, 400, kTol);

  SetQuietStage(11);
  gTimeLeft = 61.9f;
  gPeppersLeft = 8;
  quads = Frame();
  EXPECT_NEAR(Find(quads, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_LARGE).at(0).left, c.tlx, kTol);
  const auto right = Find(quads, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_RIGHT);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_NEAR(right[0].left, c.trx - 165, kTol);
  EXPECT_NEAR(right[0].bottom - right[0].top, 42, kTol);
  EXPECT_EQ(DigitsAt(quads, 2), "618");  // "61" without leading zeros, then the peppers' one digit
  std::vector<float> lefts;
  for (const InfobarQuad& q : Find(quads, SPRITE_GROUP_FONT))
    if (std::fabs(q.top - 2) < kTol) lefts.push_back(q.left);
  std::sort(lefts.begin(), lefts.end());
  ASSERT_EQ(lefts.size(), 3u);
  EXPECT_NEAR(lefts[0], c.trx - 110 + 12.8f, kTol);
  EXPECT_NEAR(lefts[1], c.trx - 110 + 25.6f, kTol);
  EXPECT_NEAR(lefts[2], c.trx - 24, kTol);
  EXPECT_EQ(Find(quads, SPRITE_GROUP_CURSOR).size(), 1u) << "the crosshair always shows here";
  for (const InfobarQuad& q : quads) EXPECT_FLOAT_EQ(q.transparency, 1);

  SetQuietStage(12);
  EXPECT_TRUE(Frame().empty()) << "no stage past 11 has an infobar";
}

INSTANTIATE_TEST_SUITE_P(Aspects, InfobarAnchors,
                         ::testing::Values(AnchorCase{640, 480, 0, 640, DUEL_SPRITE_BAR},
                                           AnchorCase{854, 480, -107, 747, DUEL_SPRITE_BAR_WIDE}),
                         [](const testing::TestParamInfo<AnchorCase>& info) {
                           return info.param.width == 640 ? std::string("FourByThree")
                                                          : std::string("SixteenByNine");
                         });

// In anaglyph mode the 2D projection is the 640-wide screen stretched over the window, so the panels
// anchor to its corners; the scene is drawn once per eye, and the blink moves once a frame.
TEST_F(Infobar, AnaglyphAnchorsToTheScreenAndBlinksOncePerFrame) {
  Open(854, 480);
  SetQuietStage(6);
  gDuelMeter = DUEL_METER_MAX;
  gFrameDuration = 0.1f;
  gInfobarBlinkTimer = 0.35f;
  gPrefs.anaglyph = 1;
  for (int pass : {0, 1}) {
    SCOPED_TRACE(pass);
    gAnaglyphPass = pass;
    gQuads.clear();
    DrawInfobar(nullptr);
    EXPECT_NEAR(Find(gQuads, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_SMALL).at(0).left, 0, kTol);
    EXPECT_EQ(Find(gQuads, SPRITE_GROUP_DUEL, DUEL_SPRITE_DRAW_SIGNAL).size(), 1u);
  }
  gPrefs.anaglyph = 0;
  gAnaglyphPass = 0;
  EXPECT_NEAR(gInfobarBlinkTimer, 0.25f, 1e-5f);
}

// The infobar object, drawn through the object list in a 16:9 window: the Stampede panel's first
// columns are the window's, not the 640-wide screen's.
TEST_F(Infobar, ObjectDrawsThePanelAtTheWindowsLeftEdge) {
  Open(854, 480);
  SetQuietStage(3);
  ObjNode* bar = MakeInfobar();
  EXPECT_EQ(bar->Slot, 3100);
  Image image;
  gQuads.clear();
  image = gl_test::RenderFrame([] { DrawObjects(); });
  ASSERT_FALSE(gQuads.empty());
  const gl_test::Pixel background = image.At(853, 479);
  auto inked = [&](int x, int y) {
    const gl_test::Pixel p = image.At(x, y);
    return std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 60;
  };
  for (int y : {10, 20, 30}) {
    EXPECT_TRUE(inked(1, y)) << y;
    EXPECT_FALSE(inked(853, y)) << y;
  }
  EXPECT_FALSE(inked(1, 60)) << "the panel is 40 high";
}

// ---- Review pictures: every mode's infobar, as a player would see it

struct ReviewCase {
  const char* name;
  void (*set)();
};
const ReviewCase kReviewCases[] = {
    {"duel",
     [] {
       SetQuietStage(0);
       gScore = 1250;
       gLives = 2;
       gNumDuelKeys = 6;
       gDuelKeysTyped = 2;
       gDuelKeyDisplay = DUEL_KEY_DISPLAY_SHOWN;
       const uint8_t keys[] = {0, 1, 2, 3, 1, 0};
       std::copy(std::begin(keys), std::end(keys), gDuelKeys);
       gDuelMeter = DUEL_METER_MAX;
       gInfobarBlinkTimer = 0.2f;
       gFrameDuration = 0;
     }},
    {"shootout",
     [] {
       SetQuietStage(1);
       gScore = 4720;
       gBulletsLeft = 40;
       gShieldPower = 13;
       gStopCleared = true;
       gCrosshairCoord = {420, 230};
     }},
    {"stampede",
     [] {
       SetQuietStage(9);
       gScore = 860;
       gLives = 3;
     }},
    {"targets",
     [] {
       SetQuietStage(5);
       gScore = 2310;
       gBulletsLeft = 29;
       gShieldPower = 6;
       gTimeLeft = 47.4f;
       gPeppersLeft = 3;
       gCrosshairCoord = {250, 260};
     }},
};

class InfobarReview : public Infobar, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(InfobarReview, EveryMode) {
  const auto [width, height] = GetParam();
  Open(width, height);
  const char* out = std::getenv("VARKO_INFOBAR_REVIEW_DIR");
  if (out) fs::create_directories(out);
  for (const ReviewCase& c : kReviewCases) {
    c.set();
    Image image;
    EXPECT_FALSE(Frame(&image).empty()) << c.name;
    if (out)
      image.SavePNG(fs::path(out) / (std::string(c.name) + "-" + std::to_string(width) + "x" +
                                     std::to_string(height) + ".png"));
  }
}

INSTANTIATE_TEST_SUITE_P(Aspects, InfobarReview,
                         ::testing::Values(std::make_pair(640, 480), std::make_pair(854, 480)),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                           return info.param.first == 640 ? std::string("FourByThree")
                                                          : std::string("SixteenByNine");
                         });

}  // namespace
