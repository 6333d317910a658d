// The menu lines' dot leader and the settings' display stepping: pure functions of the font metrics.
#include <gtest/gtest.h>

#include <string>

#include "3D/Sprites/Sprites.h"
#include "Screens/MainMenu.h"

namespace {

// The leader between label and value: tabs and dots alternately, a tab first.
std::string LeaderOf(const std::string& line, const std::string& label, const std::string& value) {
  EXPECT_EQ(line.rfind(label, 0), 0u) << line;
  EXPECT_GE(line.size(), label.size() + value.size());
  EXPECT_EQ(line.substr(line.size() - value.size()), value) << line;
  return line.substr(label.size(), line.size() - label.size() - value.size());
}

TEST(MenuLine, FillsTheWidthWithAnAlternatingLeader) {
  struct Case {
    const char* label;
    const char* value;
    float width;
  };
  const Case cases[] = {
      {"FULLSCREEN", "YES", 13},
      {"MOUSE WHEEL SPEED", "4", 13},
      {"FILE 1", "", 13},
      {"FILE 3", "  120pts\t.\t.\t.\t 42%", 13},
      {"programming", "Ilse Varkonen", 16},
  };
  const float dot = GetStringWidth(".", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string line = MakeMenuLine(c.label, c.value, c.width);
    const std::string leader = LeaderOf(line, c.label, c.value);
    for (size_t i = 0; i < leader.size(); i++) EXPECT_EQ(leader[i], i % 2 ? '.' : '\t') << i;
    // Each leader character counts one dot's width; the loop stops once another would overshoot.
    const float filled = GetStringWidth(c.label, 1) + GetStringWidth(c.value, 1) + dot * float(leader.size());
    if (!leader.empty()) {
      EXPECT_LE(filled - dot + dot * 0.4f, c.width);
    }
    EXPECT_TRUE(filled >= c.width || filled + dot * 0.4f > c.width) << filled;
    EXPECT_LT(line.size(), 64u);
  }
}

TEST(MenuLine, NeverExceedsSixtyThreeCharacters) {
  const std::string label(70, 'W');
  EXPECT_EQ(MakeMenuLine(label.c_str(), "X", 13).size(), 63u);
  // A label already wider than the line gets no leader at all.
  const std::string wide(30, 'W');
  ASSERT_GT(GetStringWidth(wide.c_str(), 1), 13);
  EXPECT_EQ(MakeMenuLine(wide.c_str(), "NO", 13), wide + "NO");
  // Leader characters stop at 63 even when the width asks for more.
  EXPECT_EQ(MakeMenuLine("A", "B", 1000).size(), 63u);
}

TEST(MenuSettings, DisplayStepsModuloTheCountAndKeepsZeroWithoutOne) {
  struct Case {
    int current, count, next;
  };
  const Case cases[] = {
      {0, 1, 0},
      {0, 2, 1},
      {1, 2, 0},
      {2, 3, 0},
      // No display reported, or an error code: display 0, never a division by the count.
      {0, 0, 0},
      {3, 0, 0},
      {1, -1, 0},
      {5, -19, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextDisplayNum(c.current, c.count), c.next) << c.current << " of " << c.count;
}

}  // namespace
