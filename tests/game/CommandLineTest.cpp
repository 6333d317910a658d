// The command line: every option, its bad values and the combinations a replay refuses.
#include <gtest/gtest.h>

#include "Play/CommandLine.h"

namespace {

// Bundles everything one ParseCommandLine call yields, so a case can check the verdict, both
// option structs and the error text together.
struct Parsed {
  CommandLineVerdict verdict;
  RunOptions run;
  PlayOptions play;
  std::string error;
};

// Prepends a program name as argv[0], because ParseCommandLine takes a full argc/argv pair and the
// cases list only the options. The vector is taken by value, so the insert never alters the
// caller's list.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "VarkoDustmere");
  Parsed p;
  // args.data() serves as argv and stays valid for the whole call, since the vector outlives it.
  p.verdict = ParseCommandLine(int(args.size()), args.data(), &p.run, &p.play, &p.error);
  return p;
}

TEST(CommandLine, GoodOptionsFillTheRunAndPlayOptions) {
  // With no options, the defaults are: warp -1 (outside the 0 to 11 range accepted below), no
  // seed, width 0 and autoplay off.
  Parsed none = Parse({});
  EXPECT_EQ(none.verdict, CommandLineVerdict::Run);
  EXPECT_EQ(none.run.warpStage, -1);
  EXPECT_FALSE(none.run.haveSeed);
  EXPECT_EQ(none.run.windowWidth, 0);
  EXPECT_FALSE(none.play.autoplay);

  // Sets every run option at once, including the largest 32-bit seed, 4294967295. The error table
  // shows that 4294967296 is refused.
  Parsed all = Parse({"--warp", "11", "--seed", "4294967295", "--window", "320x240", "--autoplay", "--record",
                      "out.rec", "--unpaced"});
  ASSERT_EQ(all.verdict, CommandLineVerdict::Run) << all.error;
  EXPECT_EQ(all.run.warpStage, 11);
  EXPECT_TRUE(all.run.haveSeed);
  EXPECT_EQ(all.run.seed, 4294967295u);
  EXPECT_EQ(all.run.windowWidth, 320);
  EXPECT_EQ(all.run.windowHeight, 240);
  EXPECT_TRUE(all.run.unpaced);
  EXPECT_TRUE(all.play.autoplay);
  EXPECT_EQ(all.play.recordPath, "out.rec");
  // The plan comes back as the same comma-separated string it was given.
  EXPECT_EQ(Parse({"--autoplay", "--plan", "pair1,save0,end"}).play.plan, "pair1,save0,end");

  // --timedemo fills replayPath just as --replay does, and sets the timedemo flag that tells the
  // two apart.
  Parsed timedemo = Parse({"--timedemo", "a.rec"});
  ASSERT_EQ(timedemo.verdict, CommandLineVerdict::Run);
  EXPECT_EQ(timedemo.play.replayPath, "a.rec");
  EXPECT_TRUE(timedemo.play.timedemo);

  // Replaying while recording to a second file is accepted; giving the same path for both fails
  // with "would overwrite" in the error table.
  Parsed rerecord = Parse({"--replay", "a.rec", "--record", "b.rec"});
  ASSERT_EQ(rerecord.verdict, CommandLineVerdict::Run) << rerecord.error;
  EXPECT_FALSE(rerecord.play.timedemo);

  // 600 and the upper bound 100000000 are accepted; 0 stays the unset default, and the table
  // refuses 0 and 100000001 when given.
  EXPECT_EQ(Parse({"--autoplay", "--warp", "3", "--frames", "600"}).play.frameLimit, 600u);
  EXPECT_EQ(Parse({"--timedemo", "a.rec", "--frames", "100000000"}).play.frameLimit, 100000000u);
  EXPECT_EQ(none.play.frameLimit, 0u);

  // --soak is accepted only together with --autoplay and --warp, and its count lands in
  // run.soakPlays.
  Parsed soak = Parse({"--autoplay", "--warp", "3", "--soak", "100"});
  ASSERT_EQ(soak.verdict, CommandLineVerdict::Run) << soak.error;
  EXPECT_EQ(soak.run.soakPlays, 100);
  EXPECT_EQ(none.run.soakPlays, 0);

  // Drawing nothing is never paced: frames run as fast as the logic does.
  Parsed headless = Parse({"--autoplay", "--warp", "5", "--nodraw"});
  ASSERT_EQ(headless.verdict, CommandLineVerdict::Run) << headless.error;
  EXPECT_TRUE(headless.run.noDraw);
  EXPECT_TRUE(headless.run.unpaced);
  EXPECT_FALSE(none.run.noDraw);
  // --nodraw also works with --replay; the table shows it is refused with --timedemo.
  EXPECT_EQ(Parse({"--replay", "a.rec", "--nodraw"}).verdict, CommandLineVerdict::Run);

  // --help wins over valid options, but an unknown option still makes the verdict Error even with
  // --help present.
  EXPECT_EQ(Parse({"--warp", "0", "--help"}).verdict, CommandLineVerdict::Help);
  EXPECT_EQ(Parse({"--bogus", "--help"}).verdict, CommandLineVerdict::Error);
}

// Each bad command line must give Error and a message that contains the expected piece and no
// newline.
TEST(CommandLine, BadOptionsGiveOneLineNamingTheFault) {
  struct Case {
    std::vector<const char*> args;
    const char* expected;  // a piece of the message
  };
  // Covers range checks (warp 0 to 11, window sides 64 to 16384, soak 1 to 100000, frames 1 to
  // 100000000), malformed numbers (sign, trailing text, empty value, too many digits), repeated
  // options, and the options a replay or timedemo refuses.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-warp", "3"}, "unknown option '-warp'"},
      {{"--warp"}, "--warp needs a value"},
      {{"--warp", "12"}, "0 to 11, not '12'"},
      {{"--warp", "-1"}, "not '-1'"},
      {{"--warp", "3x"}, "not '3x'"},
      {{"--warp", ""}, "--warp needs a value"},
      {{"--seed", "4294967296"}, "not '4294967296'"},
      {{"--seed", "99999999999999999999999"}, "--seed needs"},
      {{"--seed", "+5"}, "not '+5'"},
      {{"--window", "640"}, "WIDTHxHEIGHT"},
      {{"--window", "640x"}, "WIDTHxHEIGHT"},
      {{"--window", "10x10"}, "from 64 to 16384"},
      {{"--window", "640x480x2"}, "not '640x480x2'"},
      {{"--window", "99999x480"}, "not '99999x480'"},
      {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
      {{"--replay", "a", "--timedemo", "b"}, "cannot be combined"},
      {{"--replay", "a", "--warp", "1"}, "--warp cannot be combined with --replay"},
      {{"--timedemo", "a", "--seed", "1"}, "--seed cannot be combined with --timedemo"},
      {{"--replay", "a", "--autoplay"}, "--autoplay cannot be combined"},
      {{"--replay", "a", "--window", "640x480"}, "--window cannot be combined"},
      {{"--replay", "a", "--record", "a"}, "would overwrite"},
      {{"--autoplay", "--warp", "0", "--soak", "0"}, "from 1 to 100000, not '0'"},
      {{"--autoplay", "--warp", "0", "--soak", "100001"}, "not '100001'"},
      {{"--warp", "0", "--soak", "5"}, "--soak needs --autoplay and --warp"},
      {{"--autoplay", "--soak", "5"}, "--soak needs --autoplay and --warp"},
      {{"--autoplay", "--warp", "0", "--soak", "5", "--record", "a"},
       "--soak cannot be combined with --record"},
      {{"--plan", "lose"}, "--plan needs --autoplay"},
      {{"--autoplay", "--frames", "0"}, "from 1 to 100000000, not '0'"},
      {{"--autoplay", "--frames", "100000001"}, "not '100000001'"},
      {{"--warp", "3", "--frames", "60"}, "--frames needs --autoplay, --replay or --timedemo"},
      {{"--autoplay", "--warp", "0", "--soak", "5", "--frames", "60"},
       "--frames cannot be combined with --soak"},
      {{"--nodraw"}, "--nodraw needs --autoplay or --replay"},
      {{"--warp", "5", "--nodraw"}, "--nodraw needs --autoplay or --replay"},
      {{"--timedemo", "a", "--nodraw"}, "--nodraw cannot be combined with --timedemo"},
      {{"--autoplay", "--plan", "lose", "--warp", "3"}, "--plan cannot be combined with --warp"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    std::string joined;
    // Joins the arguments with spaces so that a failing expectation names its case.
    for (const char* a : c.args) joined += std::string(a) + " ";
    EXPECT_EQ(p.verdict, CommandLineVerdict::Error) << joined;
    EXPECT_NE(p.error.find(c.expected), std::string::npos) << joined << "-> " << p.error;
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << joined;
  }
}

// The help text must show each option with its argument form, plus the controls section.
TEST(CommandLine, HelpListsEveryOptionAndTheControls) {
  const std::string help = CommandLineHelp();
  for (const char* word :
       {"--warp N", "--seed N", "--window WxH", "--autoplay", "--record FILE", "--replay FILE",
        "--timedemo FILE", "--plan WORDS", "--unpaced", "--nodraw", "--soak N", "--frames N", "--help",
        "runs out of frames", "Controls:", "Alt+Return", "Escape"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
