// Scripted, recorded and replayed runs as the command line asks for them: the glue between the
// program entry, the command line, the recorder, the replay and the scripted player.
#pragma once

#include <cstdint>

// The run seed --autoplay uses unless --seed is given. The scripted players are tuned against the
// stages this seed produces (each stage re-seeds from it and its stage number), so a change of the
// seed must come with a check that autoplay still wins every stage.
constexpr uint32_t kAutoplaySeed = 0x5EED1874u;

// The Target practice throws its targets at random, and the scripted player wins only when enough
// peppers come within reach: --autoplay --warp to one of its stages (without --seed) uses a run seed
// known to win there at a 160 x 120 window (tools/seedsearch finds them). They must be found again
// whenever the gallery's models, its random draws or its player change.
struct AutoplayStageSeed {
  int32_t stage;
  uint32_t seed;
};
constexpr AutoplayStageSeed kAutoplayStageSeeds[] = {
    {5, 15u},
    {11, 14u},
};
// The run seed autoplay uses for a warp to `stage`: its own from the table, else kAutoplaySeed.
constexpr uint32_t AutoplaySeedForStage(int32_t stage) {
  for (const AutoplayStageSeed& row : kAutoplayStageSeeds)
    if (row.stage == stage) return row.seed;
  return kAutoplaySeed;
}
// The run seed a stage is played on: a run on kAutoplaySeed (a whole game played, recorded or
// replayed by the scripted players) plays each stage of the table on that stage's own seed, so the
// whole game meets the same targets as the warps; any other run seed is used for every stage.
constexpr uint32_t RunSeedForStage(uint32_t runSeed, int32_t stage) {
  return runSeed == kAutoplaySeed ? AutoplaySeedForStage(stage) : runSeed;
}
// A run seed whose stage 5 throws a skull the scripted player can reach early (the losing test).
constexpr uint32_t kTargetPracticeSkullSeed = 2u;

// How many frames the recorder keeps following the window's size: start-up may still be settling
// the window (full screen) during the first frames; after that the size the run uses is fixed.
constexpr int kWindowSettleFrames = 30;

// Called by the program entry before Boot. Parses the command line into gRunOptions and prepares
// the run: the fixed step and the frame limiter, the input source (scripted player or replay) and
// the recorder. Returns -1 when the game should start; otherwise the exit status to end with at
// once, having printed the help (0) or a one-line error on standard error (2: a bad option, an
// unreadable or damaged recording, a recording that cannot be created).
int StartRunFromCommandLine(int argc, char** argv);

// Called by the program entry once the game has unwound (an orderly quit or not), while the window
// still exists: finishes the recording, prints the timedemo line and uninstalls the input source
// and observer. Does nothing when no run was started.
void FinishRun();
