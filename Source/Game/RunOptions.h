// How this run was started: the command line's choices that the game flow, the boot and the input
// honour. Filled by the command-line parser before Boot; defaults give a normal interactive game.
#pragma once

#include <cstdint>

struct RunOptions {
  int32_t warpStage = -1;  // 0..11: a new game starts directly at this stage (no menus) and the
                           // program quits after it; -1: the normal start
  bool haveSeed = false;   // the run seed was given; otherwise the calendar seed is used
  uint32_t seed = 0;
  bool fixedStep = false;   // every frame lasts 1/60 s and the tick clock advances one tick per
                            // frame of input (scripted, replayed and timed runs)
  bool unpaced = false;     // no frame limiter: frames run as fast as the machine draws them
  bool noDraw = false;      // frames run their draw routines but send no primitive to GL and present
                            // nothing: the same game, unpaced and unseen (tools that want outcomes)
  int32_t windowWidth = 0;  // > 0: windowed at this size in points, whatever the preferences say
  int32_t windowHeight = 0;
  int32_t soakPlays = 0;  // > 0 (with a warp): this many stage plays in turn from warpStage, each
                          // on its own seed, the live memory blocks checked after each
};

extern RunOptions gRunOptions;
