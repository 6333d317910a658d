// The infobar's quad routines refuse a sprite their group does not have before touching GL or the
// group's table, so this needs no window: the groups are counts over a stand-in table.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "3D/Sprites/Sprites.h"
#include "Screens/Infobar.h"
#include "System/Alerts.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

namespace {

std::string FatalLine(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  EXPECT_THROW(call(), Kesto::QuitRequest);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string prefix = "Varko Dustmere Fatal Alert: ";
  const size_t start = out.find(prefix) == std::string::npos ? 0 : out.find(prefix) + prefix.size();
  return out.substr(start, out.find('\n', start) - start);
}

TEST(InfobarSprites, ASpriteOutsideItsGroupIsFatal) {
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  // The first fatal alert of a process tears the scene down: let it happen before the groups are set.
  FatalLine([] { FatalAlert("set-up"); });
  SpriteType table[12] = {};
  gSpriteGroupList[SPRITE_GROUP_CURSOR] = table;
  gNumSpritesInGroupList[SPRITE_GROUP_CURSOR] = 2;
  gSpriteGroupList[SPRITE_GROUP_INFOBAR] = table;
  gNumSpritesInGroupList[SPRITE_GROUP_INFOBAR] = 12;

  struct Case {
    int group, sprite;
    const char* message;
  };
  const Case cases[] = {
      {SPRITE_GROUP_CURSOR, 2, "DrawInfobarSprite2_Centered: sprite #2 > max in group (2)"},
      {SPRITE_GROUP_CURSOR, -1, "DrawInfobarSprite2_Centered: sprite #-1 > max in group (2)"},
      {SPRITE_GROUP_DUEL, 0, "DrawInfobarSprite2_Centered: sprite #0 > max in group (0)"},  // not loaded
      {NUM_SPRITE_GROUPS, 0, "DrawInfobarSprite2_Centered: sprite #0 > max in group (0)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FatalLine([&] { DrawInfobarSprite2_Centered(10, 10, 10, c.group, c.sprite); }), c.message);
  // The other routines check too, each under its own name.
  EXPECT_EQ(FatalLine([] { DrawInfobarSprite_Width(0, 0, 10, 12); }),
            "DrawInfobarSprite_Width: sprite #12 > max in group (12)");
  EXPECT_EQ(FatalLine([] { DrawInfobarNumber(5, 0, 0, 10, 1, false); }),
            "DrawInfobarSprite2: sprite #35 > max in group (0)");

  for (int group : {SPRITE_GROUP_CURSOR, SPRITE_GROUP_INFOBAR}) {
    gSpriteGroupList[group] = nullptr;
    gNumSpritesInGroupList[group] = 0;
  }
}

}  // namespace
