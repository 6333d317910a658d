// --plan's words: what each puts into the plan and the words it refuses; and one planned strategy
// for each duel.
#include <gtest/gtest.h>

#include "Game/GameFlow.h"
#include "Play/DuelPlayer.h"
#include "Play/GamePlan.h"
#include "Play/ScriptedPlayer.h"
#include "Screens/Screens.h"

namespace {

TEST(GamePlan, WordsBecomeBoardItemsSlotsAndALoad) {
  GamePlan plan;
  std::string error;
  ASSERT_TRUE(ParseGamePlan("load3,pair4,save1,pair0,save4,end", &plan, &error)) << error;
  EXPECT_EQ(plan.loadSlot, 3);
  EXPECT_EQ(plan.boardItems,
            (std::vector<int>{4, BIG_BOARD_ITEM_SAVE, 0, BIG_BOARD_ITEM_SAVE, BIG_BOARD_ITEM_END}));
  EXPECT_EQ(plan.saveSlots, (std::vector<int>{1, 4}));
  EXPECT_FALSE(plan.lose);

  ASSERT_TRUE(ParseGamePlan("", &plan, &error));
  EXPECT_EQ(plan.loadSlot, -1);
  EXPECT_TRUE(plan.boardItems.empty());

  ASSERT_TRUE(ParseGamePlan("lose", &plan, &error));
  EXPECT_TRUE(plan.lose);
  EXPECT_EQ(plan.boardItems, (std::vector<int>{0, 0, 1, 2}));  // pair 0 twice: once for the lost duel
}

TEST(GamePlan, BadWordsAreNamed) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"pair6", "unknown word 'pair6'"},         {"save5", "unknown word 'save5'"},
      {"pair", "unknown word 'pair'"},           {"pair12", "unknown word 'pair12'"},
      {"pair1,,end", "unknown word ''"},         {"pair1,", "unknown word ''"},
      {"PAIR1", "unknown word 'PAIR1'"},         {"pair1,load0", "'load0' must be the first word"},
      {"lose,end", "'lose' cannot be combined"},
  };
  for (const Case& c : cases) {
    GamePlan plan;
    std::string error;
    EXPECT_FALSE(ParseGamePlan(c.text, &plan, &error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
  }
}

// Each duel takes the next planned strategy as it starts; coming back from its pause menu is not a
// new duel.
TEST(GamePlan, EachDuelTakesTheNextStrategyOnceAtItsStart) {
  gDuelPlan.upcoming = {DuelPlan::Strategy::Nothing, DuelPlan::Strategy::Win};
  ScriptedPlayer player;
  InputFrame frame{};
  auto enter = [&](ScreenTag tag, int32_t frameCount) {
    gScreenTag = tag;
    gStageFrameCount = frameCount;
    player.SupplyFrame(&frame);
  };
  enter(ScreenTag::Duel, 0);
  EXPECT_EQ(gDuelPlan.strategy, DuelPlan::Strategy::Nothing);
  enter(ScreenTag::Pause, 300);
  enter(ScreenTag::Duel, 300);
  EXPECT_EQ(gDuelPlan.strategy, DuelPlan::Strategy::Nothing);
  EXPECT_EQ(gDuelPlan.upcoming.size(), 1u);
  enter(ScreenTag::BigBoard, 0);
  enter(ScreenTag::Duel, 0);
  EXPECT_EQ(gDuelPlan.strategy, DuelPlan::Strategy::Win);
  enter(ScreenTag::BigBoard, 0);
  enter(ScreenTag::Duel, 0);
  EXPECT_EQ(gDuelPlan.strategy, DuelPlan::Strategy::Win);  // the plan used up: the last one stays

  gScreenTag = ScreenTag::Boot;
  gStageFrameCount = 0;
  gDuelPlan = DuelPlan();
}

}  // namespace
