// The four modes' entry points. Each initialises its stage, runs its frame loop through RunModeLoop
// (Game/GameFlow.h) and cleans up before returning; the stage loop reads gStageFailed, gGameOver and
// the won masks afterwards.
#pragma once

void PlayDuel(int duelNum);
void PlayShootout();
void PlayStampede();
void PlayTargetPractice();
