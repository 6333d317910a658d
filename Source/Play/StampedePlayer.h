// The scripted player of the Stampede and what it aims for. Tests and the autoplay set the plan; the
// player reads it each time a Stampede starts.
#pragma once

class ScreenPlayer;

struct StampedePlan {
  enum class Strategy {
    Win,         // follows the course's centre line and jumps what lies on it
    Trampled,    // runs into the nearest animal
    StayBehind,  // turns round and runs into the wall behind the start until an animal finishes
  };
  Strategy strategy = Strategy::Win;
};
extern StampedePlan gStampedePlan;

ScreenPlayer* StampedeScreenPlayer();
