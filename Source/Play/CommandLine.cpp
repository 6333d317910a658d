/*
 * Turns argv into RunOptions and PlayOptions and returns a verdict: Help as soon as --help or -h
 * is met, Error with a one-line message, or Run. Both structs are reset first, then each argument
 * is matched against the known names, refused if repeated, and handed the next argument as its
 * value when it takes one. Numbers pass through ParseUnsigned and window sizes through
 * ParseWindowSize. The rules between options are checked only after every argument is read, so
 * options may come in any order.
 */
#include "Play/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// ParseWindowSize passes the maximum to ParseUnsigned as its bound and checks the minimum itself
// afterwards.
constexpr int kMaxWindowSide = 16384;
constexpr int kMinWindowSide = 64;

// Returned as is by CommandLineHelp; the option ranges it states are the ones ParseCommandLine
// enforces.
const char kHelp[] =
    "Usage: VarkoDustmere [options]\n"
    "\n"
    "Options:\n"
    "  --warp N          start a new game directly at stage N (0..11), no menus; quit after that stage\n"
    "  --seed N          run seed (0..4294967295); default: the calendar clock\n"
    "  --window WxH      windowed at W x H points (64..16384 each), whatever the preferences say\n"
    "  --autoplay        the game plays itself, at a fixed 1/60 s step, with the repository's run seed\n"
    "                    unless --seed is given\n"
    "  --record FILE     write the seed, the start and every frame's input to FILE\n"
    "                    (the run uses the fixed 1/60 s step, so that it replays exactly)\n"
    "  --replay FILE     play FILE back at the fixed step, drawing every frame; the run ends\n"
    "                    (normally, status 0) when the recording runs out of frames\n"
    "  --timedemo FILE   replay FILE as fast as the machine can, then print\n"
    "                    \"timedemo <frames> frames <seconds> s <fps> fps\"\n"
    "  --plan WORDS      with --autoplay: the game's course, words separated by commas:\n"
    "                    pairN (0..5) a pair's poster on the big board, saveN (0..4) save into\n"
    "                    slot N, end the end sign, loadN (first) start from saved slot N,\n"
    "                    lose (alone) lose a life in each mode until the game is lost;\n"
    "                    then the first pair not won; the program quits after the game\n"
    "  --frames N        with --autoplay, --replay or --timedemo: end the run (status 0) after\n"
    "                    N frames of input (1..100000000), e.g. a short recording for a timedemo\n"
    "  --unpaced         no frame limiter: frames run as fast as they are drawn\n"
    "  --nodraw          with --autoplay or --replay: play every frame exactly as a drawn run does\n"
    "                    but draw nothing, unpaced (the stage lines are the drawn run's)\n"
    "  --soak N          with --autoplay and --warp S: play N stages in turn from S (1..100000), each\n"
    "                    on the run seed plus its number, and check after each that the game's live\n"
    "                    memory blocks are back to their count before the first; status 1 if not\n"
    "  --help            this text\n"
    "\n"
    "A replay takes its seed, its start and its window size from the file, so --warp, --seed, --window\n"
    "and --autoplay cannot be combined with --replay or --timedemo. A bad option or a damaged\n"
    "recording ends the program with status 2.\n"
    "\n"
    "Controls:\n"
    "  shoot             Space, left mouse button\n"
    "  duck              Ctrl, right mouse button\n"
    "  walk on           Return, Alt, middle mouse button\n"
    "  jump              Space, Alt\n"
    "  turn left/right   A / D, Left / Right arrow\n"
    "  duel keys, menus  W A S D, arrow keys, controller d-pad\n"
    "  confirm           Return, keypad Enter, Space, controller A\n"
    "  back              Escape, Backspace, controller Back\n"
    "  pause             Escape, controller Start\n"
    "  aim               the mouse\n"
    "  full screen       Alt+Return\n";

// Whole decimal numbers only: no sign, no spaces, no trailing text, no overflow.
bool ParseUnsigned(const char* text, unsigned long long max, unsigned long long* value) {
  // A null or empty text fails here, before strtoull would read it as zero.
  if (!text || !*text) return false;
  // The digit scan rejects what strtoull would otherwise accept: leading spaces, a '+' sign, or a
  // '-' that strtoull negates instead of failing.
  for (const char* p = text; *p; p++)
    if (*p < '0' || *p > '9') return false;
  // Cleared first so that an ERANGE seen below comes from this call and not from an earlier one.
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  // For example, "99999999999999999999" overflows and sets ERANGE, and "12" with a max of 11 fails
  // on v > max.
  if (errno == ERANGE || *end != '\0' || v > max) return false;
  *value = v;
  return true;
}

// The text splits at the first lowercase 'x': "800x600" gives 800 and 600, while "800X600" and
// "800x600x2" fail, since the second part must be all digits.
bool ParseWindowSize(const char* text, int32_t* width, int32_t* height) {
  const char* x = std::strchr(text, 'x');
  if (!x) return false;
  std::string w(text, x - text);
  unsigned long long wv, hv;
  if (!ParseUnsigned(w.c_str(), kMaxWindowSide, &wv) || !ParseUnsigned(x + 1, kMaxWindowSide, &hv))
    return false;
  // ParseUnsigned has only an upper bound, so "63x600" gets through it and is refused here.
  if (wv < kMinWindowSide || hv < kMinWindowSide) return false;
  *width = int32_t(wv);
  *height = int32_t(hv);
  return true;
}

}  // namespace

const char* CommandLineHelp() { return kHelp; }

CommandLineVerdict ParseCommandLine(int argc, const char* const* argv, RunOptions* run, PlayOptions* play,
                                    std::string* error) {
  *run = RunOptions();
  *play = PlayOptions();
  // After --warp and --seed it holds "|--warp||--seed|"; the bars on both sides keep one name from
  // matching inside another. Later checks also read it to learn which options were given when the
  // stored values cannot tell.
  std::string seen;  // "|--opt|" for each option met, to refuse repeats

  // Storing the message and returning Error in one call lets every check end with a single return;
  // the structs keep whatever was parsed before the failure.
  auto fail = [&](const std::string& message) {
    *error = message;
    return CommandLineVerdict::Error;
  };

  for (int i = 1; i < argc; i++) {
    // A null entry becomes the empty string, which matches no name and fails as unknown.
    const std::string option = argv[i] ? argv[i] : "";
    // Help is returned at once, so arguments after it are never checked, while a bad argument
    // before it has already failed.
    if (option == "--help" || option == "-h") return CommandLineVerdict::Help;

    static const char* const kWithValue[] = {"--warp",     "--seed", "--window", "--record", "--replay",
                                             "--timedemo", "--soak", "--plan",   "--frames"};
    static const char* const kFlags[] = {"--autoplay", "--unpaced", "--nodraw"};
    bool takesValue = false, known = false;
    // The chained |= sets takesValue on a match, and known takes it up in the same expression.
    for (const char* name : kWithValue) known |= takesValue |= option == name;
    for (const char* name : kFlags) known |= option == name;
    if (!known) return fail("unknown option '" + option + "' (try --help)");
    if (seen.find("|" + option + "|") != std::string::npos) return fail("option " + option + " given twice");
    seen += "|" + option + "|";

    const char* value = nullptr;
    if (takesValue) {
      // The next argument is taken whatever it looks like, so "--record --seed" records to a file
      // named --seed; only a missing or empty value fails.
      if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) return fail("option " + option + " needs a value");
      value = argv[++i];
    }

    // Holds the parsed value for whichever numeric option is being handled.
    unsigned long long number = 0;
    if (option == "--warp") {
      if (!ParseUnsigned(value, 11, &number))
        return fail("--warp needs a stage number from 0 to 11, not '" + std::string(value) + "'");
      run->warpStage = int32_t(number);
    } else if (option == "--seed") {
      if (!ParseUnsigned(value, 0xFFFFFFFFull, &number))
        return fail("--seed needs a whole number from 0 to 4294967295, not '" + std::string(value) + "'");
      run->haveSeed = true;
      run->seed = uint32_t(number);
    } else if (option == "--window") {
      if (!ParseWindowSize(value, &run->windowWidth, &run->windowHeight))
        return fail("--window needs WIDTHxHEIGHT, each from 64 to 16384, not '" + std::string(value) + "'");
    } else if (option == "--soak") {
      // ParseUnsigned accepts 0, so zero is refused separately; the same holds for --frames.
      if (!ParseUnsigned(value, 100000, &number) || number == 0)
        return fail("--soak needs a number of stage plays from 1 to 100000, not '" + std::string(value) +
                    "'");
      run->soakPlays = int32_t(number);
    } else if (option == "--frames") {
      if (!ParseUnsigned(value, 100000000, &number) || number == 0)
        return fail("--frames needs a number of frames from 1 to 100000000, not '" + std::string(value) +
                    "'");
      play->frameLimit = uint32_t(number);
    } else if (option == "--record") {
      play->recordPath = value;
    } else if (option == "--replay") {
      play->replayPath = value;
    } else if (option == "--timedemo") {
      // --timedemo writes the same replayPath as --replay, so the later one overwrites it; the
      // check further down uses seen to catch both being given.
      play->replayPath = value;
      play->timedemo = true;
    } else if (option == "--plan") {
      play->plan = value;
    } else if (option == "--autoplay") {
      play->autoplay = true;
    } else if (option == "--unpaced") {
      run->unpaced = true;
    } else if (option == "--nodraw") {
      // No drawing also means no pacing, as the help text says.
      run->noDraw = true;
      run->unpaced = true;
    }
  }

  // The value of plan cannot show whether --plan was given, so seen is searched instead. Words in
  // the plan are parsed elsewhere.
  if (seen.find("|--plan|") != std::string::npos) {
    if (!play->autoplay) return fail("--plan needs --autoplay");
    // These checks treat a negative warpStage as meaning no --warp.
    if (run->warpStage >= 0)
      return fail("--plan cannot be combined with --warp (a plan starts at the title)");
  }
  // True for both --replay and --timedemo, since both set replayPath.
  const bool replaying = !play->replayPath.empty();
  if (run->soakPlays > 0) {
    if (!play->autoplay || run->warpStage < 0) return fail("--soak needs --autoplay and --warp");
    if (!play->recordPath.empty()) return fail("--soak cannot be combined with --record");
  }
  // Zero is refused at parse time, so a positive frameLimit means --frames was given.
  if (play->frameLimit > 0) {
    if (!play->autoplay && !replaying) return fail("--frames needs --autoplay, --replay or --timedemo");
    if (run->soakPlays > 0) return fail("--frames cannot be combined with --soak");
  }
  if (run->noDraw) {
    if (play->timedemo) return fail("--nodraw cannot be combined with --timedemo (it times the drawing)");
    if (!play->autoplay && !replaying) return fail("--nodraw needs --autoplay or --replay");
  }
  if (seen.find("|--replay|") != std::string::npos && play->timedemo)
    return fail("--replay and --timedemo cannot be combined");
  if (replaying) {
    const char* name = play->timedemo ? "--timedemo" : "--replay";
    // The recording supplies the seed, the start and the window size, so each of these options is
    // refused with either replay option.
    for (const char* other : {"--warp", "--seed", "--window", "--autoplay"})
      if (seen.find("|" + std::string(other) + "|") != std::string::npos)
        return fail(std::string(other) + " cannot be combined with " + name + " (the recording decides it)");
    // With no --record, recordPath is empty and replayPath is not, so this only matches two equal
    // paths.
    if (play->recordPath == play->replayPath)
      return fail(std::string("--record would overwrite the file given to ") + name);
  }
  return CommandLineVerdict::Run;
}
