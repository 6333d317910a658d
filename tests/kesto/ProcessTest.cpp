/*
 * Checks the clock, process and text helpers: the microsecond and tick clocks against a real
 * sleep, calendar seconds counted from 1904, the quit exception thrown by ExitToShell, the stderr
 * line and throw rule of ReportUnimplemented, and four-character codes shown as text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "Time/Process.h"
#include "Time/Time.h"

TEST(Clocks, TicksAndMicrosecondsAdvanceTogether) {
  UnsignedWide before;
  Microseconds(&before);
  UInt32 ticksBefore = TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  UnsignedWide after;
  Microseconds(&after);
  UInt32 ticksAfter = TickCount();

  // Each reading's two 32-bit halves are joined into one 64-bit count before subtracting, so a
  // carry into hi between the readings is not lost.
  UInt64 us = ((UInt64(after.hi) << 32) | after.lo) - ((UInt64(before.hi) << 32) | before.lo);
  EXPECT_GE(us, 120000u);
  EXPECT_LT(us, 2000000u);
  // 120 ms at 60 ticks per second is 7.2 ticks, so at least 7; the upper bound allows one tick of
  // rounding above the measured time.
  EXPECT_GE(ticksAfter - ticksBefore, 7u);  // 60 per second
  EXPECT_LE(ticksAfter - ticksBefore, UInt32(us * 60 / 1000000 + 1));
}

TEST(Clocks, CalendarSecondsCountFrom1904) {
  // 3061152000 - 978307200 = 2082844800 seconds, the span from 1904 to 1970.
  EXPECT_EQ(Kesto::UnixToMacTime(978307200), 3061152000u);  // 2001-01-01 00:00 UTC
  UInt32 secs = 0;
  UInt32 now = GetDateTime(&secs);
  EXPECT_EQ(secs, now);
  EXPECT_GT(now, 3061152000u);
}

TEST(Process, ExitToShellThrowsTheQuitRequest) {
  std::string caught = "(nothing thrown)";
  try {
    ExitToShell();
  } catch (const Kesto::QuitRequest& quit) {
    caught = quit.what();
  } catch (...) {
    caught = "(something else thrown)";
  }
  EXPECT_EQ(caught, "the user has requested to quit the application");
}

TEST(Process, UnimplementedReportPrintsThenThrows) {
  struct Case {
    const char* name;
    const char* message;
    int level;
    const char* printed;
  } cases[] = {
      {"SetHandleSize", "", 2, "\x1b[31m[TODO] \x1b[1mSetHandleSize\x1b[22m\x1b[0m\n"},
      {"snd ", "format 3", 2, "\x1b[31m[TODO] \x1b[1msnd \x1b[22m: format 3\x1b[0m\n"},
      {"Quiet", "note", 0, "\x1b[33m[TODO] \x1b[1mQuiet\x1b[22m: note\x1b[0m\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    bool threw = false;
    try {
      Kesto::ReportUnimplemented(c.name, c.message, c.level);
    } catch (const std::runtime_error&) {
      threw = true;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    // Only a level above 1 throws; level 0 still prints its line, and an empty message prints no
    // colon after the name.
    EXPECT_EQ(threw, c.level > 1);
  }
}

TEST(Process, FourCharacterCodesAsText) {
  EXPECT_EQ(Kesto::FourCCString(MakeFourCC("ima4")), "ima4");
  EXPECT_EQ(Kesto::FourCCString(MakeFourCC("snd ")), "snd?");
  // The space in "snd " and the 0x00 and 0xFF bytes are each shown as the replacement character,
  // which is '?' unless another is passed.
  EXPECT_EQ(Kesto::FourCCString(0x00FF2D41, '*'), "**-A");
}
