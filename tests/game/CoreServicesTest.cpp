/*
 * Checks fatal alerts, assertions, plain alerts and tagged memory blocks. Fatal paths end by
 * throwing Kesto::QuitRequest, which the fixture expects while it captures stdout and stderr. A
 * fatal alert prints its text on stdout, prints its message box on stderr instead of showing it,
 * then writes the preferences under the test's own config folder before quitting. The memory tests
 * read the 16-byte header in front of each tagged block, follow gLivePointerCount, and require bad
 * releases to quit rather than free.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Memory/Memory.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"
#include "System/Prefs.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

namespace fs = std::filesystem;
using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

class CoreServices : public ::testing::Test {
 protected:
  // Declared before prefs so it is built first; members are built in declaration order and prefs
  // uses its path.
  TempDir dir;
  PrivatePrefsFolder prefs{dir / "config"};

  // Runs `call`, which must end the program the orderly way (after an alert box printed instead of
  // shown, unless `showsBox` is false), and returns what it wrote on standard output.
  template <typename Call>
  std::string ExpectOrderlyQuit(Call call, bool showsBox = true) {
    // Both streams are captured, because the box text goes to stderr while the alert text and the
    // prefs message go to stdout.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Quitting throws instead of exiting, so the test process survives to check the output.
    EXPECT_THROW(call(), Kesto::QuitRequest);
    std::string errors = testing::internal::GetCapturedStderr();
    // showsBox is false for paths such as CleanupAndQuit, which quit without raising an alert.
    EXPECT_EQ(errors.find("[message box] Varko Dustmere: ") != std::string::npos, showsBox) << errors;
    return testing::internal::GetCapturedStdout();
  }
};

// Fails for any value but 3; the message must carry the function name and the condition text.
void FailACheck(int value) { GAME_ASSERT(value == 3); }

}  // namespace

TEST_F(CoreServices, FatalAlertPrintsSavesThePreferencesAndQuits) {
  SetDefaultPrefs();
  gPrefs.mouseWheelSpeed = 3;
  std::string out = ExpectOrderlyQuit([] { FatalAlert("Can't find %s #%d", "sprite", 7); });
  // The alert text comes first, then the prefs write, and the file must exist afterwards.
  EXPECT_EQ(out, "Varko Dustmere Fatal Alert: Can't find sprite #7\nWrote Prefs\n");
  EXPECT_TRUE(fs::exists(dir / "config/VarkoDustmere/Prefs"));

  // Quitting again (a second fatal alert during the first one's cleanup) still saves and quits.
  out = ExpectOrderlyQuit([] { CleanupAndQuit(); }, false);
  EXPECT_EQ(out, "Wrote Prefs\n");
}

TEST_F(CoreServices, AssertionAndUnimplementedForms) {
  std::string out = ExpectOrderlyQuit([] { FailACheck(4); });
  EXPECT_NE(out.find("Varko Dustmere Fatal Alert: FailACheck:"), std::string::npos) << out;
  EXPECT_NE(out.find(": value == 3\n"), std::string::npos) << out;

  // Called directly, DoAssert formats the message as function, number and condition, separated by
  // colons.
  out = ExpectOrderlyQuit([] { DoAssert("LoadSpriteGroup", 123, "numSprites == 4"); });
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "Varko Dustmere Fatal Alert: LoadSpriteGroup:123: numSprites == 4");

  out = ExpectOrderlyQuit([] { IMPLEMENT_ME(); });
  // rfind with position 0 matches only at the start, so this checks that the message begins with
  // the prefix.
  EXPECT_EQ(out.rfind("Varko Dustmere Fatal Alert: IMPLEMENT ME: ", 0), 0u) << out;
}

// ShowAlert returns 0 instead of quitting. A 3000-character message comes out cut to 1023
// characters.
TEST_F(CoreServices, AlertReturnsAndCutsLongMessages) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowAlert("Warning: %s", "odd"), 0);
  EXPECT_EQ(ShowAlert("%s", std::string(3000, 'x').c_str()), 0);
  // The stderr capture has to be collected to end it, even though its text is not checked.
  testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "Varko Dustmere Alert: Warning: odd\nVarko Dustmere Alert: " + std::string(1023, 'x') + "\n");
}

TEST_F(CoreServices, TaggedBlocksCarryTheirHeaderAndAreCounted) {
  // Counts are checked against the value at entry, not against zero.
  int32_t liveBefore = gLivePointerCount;
  Ptr plain = AllocPtr(40);
  Ptr zeroed = AllocZeroedPtr(33);
  // A zero-size request still yields a counted block that must be released.
  Ptr empty = AllocPtr(0);
  EXPECT_EQ(gLivePointerCount, liveBefore + 3);

  // Plain and zeroed blocks carry different marks in the last three header words; the first word
  // is the same for both.
  struct Case {
    Ptr block;
    uint32_t marks[3];
  } cases[] = {
      {plain, {0x50545232, 0x50545233, 0x50545234}},
      {zeroed, {0x50544332, 0x50544333, 0x50544334}},
  };
  for (const Case& c : cases) {
    uint32_t header[4];
    // memcpy reads the 16 header bytes without assuming their alignment.
    std::memcpy(header, c.block - 16, sizeof(header));
    EXPECT_EQ(header[0], 0x46414345u);
    EXPECT_EQ(header[1], c.marks[0]);
    EXPECT_EQ(header[2], c.marks[1]);
    EXPECT_EQ(header[3], c.marks[2]);
  }
  EXPECT_EQ(std::string(zeroed, 33), std::string(33, '\0'));
  // Writing all 40 bytes uses the block at its full requested size.
  std::memset(plain, 0xAB, 40);

  SafeSafeDisposePtr(plain);
  SafeSafeDisposePtr(zeroed);
  SafeSafeDisposePtr(empty);
  EXPECT_EQ(gLivePointerCount, liveBefore);

  Handle h = AllocHandle(12);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetHandleSize(h), 12);
  DisposeHandle(h);
}

// A second release, a foreign block or nil is reported without touching released memory (the
// sanitizer build proves it) and without corrupting the heap.
TEST_F(CoreServices, BadReleasesAreReportedNotCommitted) {
  // twice has already been released, foreign comes from NewPtr without a header, and onStack + 16
  // keeps the 16 bytes before it inside the stack array.
  Ptr twice = AllocPtr(64);
  SafeSafeDisposePtr(twice);
  Ptr foreign = NewPtr(64);
  char onStack[32];
  int32_t live = gLivePointerCount;

  // Each bad pointer must quit with "invalid cookie!" and leave the live count unchanged.
  for (Ptr bad : {twice, foreign, onStack + 16, static_cast<Ptr>(nullptr)}) {
    std::string out = ExpectOrderlyQuit([bad] { SafeSafeDisposePtr(bad); });
    EXPECT_EQ(out.substr(0, out.find('\n')),
              "Varko Dustmere Fatal Alert: SafeSafeDisposePtr: invalid cookie!");
  }
  EXPECT_EQ(gLivePointerCount, live);
  // foreign was refused above, so it is still owned here and released through DisposePtr.
  DisposePtr(foreign);

  // The heap is intact: new blocks come and go normally.
  Ptr again = AllocZeroedPtr(64);
  SafeSafeDisposePtr(again);
}

TEST_F(CoreServices, ImpossibleSizesAreFatal) {
  // Negative sizes and INT32_MAX must quit. Both allocators report the same "AllocPtr: NewPtr
  // failed" text.
  for (SInt32 size : {-1, -16, INT32_MAX}) {
    std::string out = ExpectOrderlyQuit([size] { AllocPtr(size); });
    EXPECT_EQ(out.substr(0, out.find('\n')), "Varko Dustmere Fatal Alert: AllocPtr: NewPtr failed") << size;
    out = ExpectOrderlyQuit([size] { AllocZeroedPtr(size); });
    EXPECT_EQ(out.substr(0, out.find('\n')), "Varko Dustmere Fatal Alert: AllocPtr: NewPtr failed") << size;
  }
}
