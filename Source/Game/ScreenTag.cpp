/*
 * Tracks the running screen, starting at Boot, and names each tag for logs.
 */
#include "Game/ScreenTag.h"

#include <iterator>

ScreenTag gScreenTag = ScreenTag::Boot;

namespace {

// Indexed by ScreenTag, in its declaration order.
constexpr const char* kScreenTagNames[] = {
    "boot",     "picture",         "main-menu", "big-board",   "duel", "shootout",
    "stampede", "target-practice", "pause",     "high-scores", "fade",
};
// A tag added without its name stops the build.
static_assert(std::size(kScreenTagNames) == NUM_SCREEN_TAGS);

}  // namespace

const char* ScreenTagName(ScreenTag tag) {
  int index = int(tag);
  // Values cast from outside the enum answer "unknown".
  if (index < 0 || index >= NUM_SCREEN_TAGS) return "unknown";
  return kScreenTagNames[index];
}
