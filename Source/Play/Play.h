// Scripted, recorded and replayed runs as the command line asks for them: the glue between the
// program entry, the command line, the recorder, the replay and the scripted player.
#pragma once

#include <cstdint>

// The run seed --autoplay uses unless --seed is given. The scripted players are tuned against the
// stages this seed produces (each stage re-seeds from it and its stage number), so a change of the
// seed must come with a check that autoplay still wins every stage.
constexpr uint32_t kAutoplaySeed = 0x5EED1874u;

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
