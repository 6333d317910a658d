// The scripted player of the Shootout and what it aims for. Tests and the autoplay set the plan; the
// player reads it each time a Shootout starts.
#pragma once

class ScreenPlayer;

struct ShootoutPlan {
  enum class Strategy {
    Win,       // shoots every enemy of each stop and walks on; at the Walker's stop, the Walker
    EmptyGun,  // fires every bullet into open sky from the first frame, shooting nothing
    HoldFire,  // never shoots; keeps the stop's enemies in view so they keep firing
  };
  Strategy strategy = Strategy::Win;
};
extern ShootoutPlan gShootoutPlan;

ScreenPlayer* ShootoutScreenPlayer();
