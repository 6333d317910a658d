// The scripted player of the Target practice and what it aims for. Tests, the seed search and the
// autoplay set the plan; the player reads it every frame.
#pragma once

class ScreenPlayer;

struct TargetPlan {
  enum class Strategy {
    Win,       // shoots every pepper it can reach (and time bonuses, and ammunition when low), never a
               // skull, an explosive or a bottle; with the peppers done it empties the gun into the sky
    Skull,     // waits for a skull and shoots it (three explosives do as well when no skull comes)
    Nothing,   // shoots nothing: the time runs out
    EmptyGun,  // fires every bullet into empty sky at once
  };
  Strategy strategy = Strategy::Win;
};
extern TargetPlan gTargetPlan;

ScreenPlayer* TargetScreenPlayer();
