// The program's command line: the run options the game honours (gRunOptions) and the play options
// (autoplay, record, replay, timedemo) that this folder acts on.
#pragma once

#include <cstdint>
#include <string>

#include "Game/RunOptions.h"

struct PlayOptions {
  bool autoplay = false;
  std::string recordPath;   // empty = no recording
  std::string replayPath;   // empty = live or scripted input
  bool timedemo = false;    // replayPath is replayed as fast as the machine draws, then timed
  std::string plan;         // --autoplay's course through the game (Play/GamePlan.h); empty = win it
  uint32_t frameLimit = 0;  // > 0: the run ends (status 0) after this many frames of scripted or
                            // replayed input
};

enum class CommandLineVerdict {
  Run,    // start the game with the parsed options
  Help,   // print CommandLineHelp() and exit with status 0
  Error,  // print the error on standard error and exit with status 2
};

// Parses argv[1..argc-1] into `run` and `play`. On Error, `error` holds one line (no newline) that
// names the bad option or value. Options may appear in any order, each at most once.
CommandLineVerdict ParseCommandLine(int argc, const char* const* argv, RunOptions* run, PlayOptions* play,
                                    std::string* error);

// The --help text: usage, the options and the controls.
const char* CommandLineHelp();
