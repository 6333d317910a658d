// The game's pseudo-random generator: three 32-bit words, the same sequence on every platform for a
// given seed. Main thread only (the audio thread never draws).
#pragma once

#include <cstdint>

// The next raw 32-bit value.
uint32_t NextRandom();

// [0, 1] in steps of 1/4095.
float RandomUnit();

// [-0.9995, 1] in steps of 2/4095, with an extra chance of exactly 0; never -1.
float RandomSigned();

// [min, max], both included; min must not exceed max.
uint16_t RandomInRange(uint16_t min, uint16_t max);

// Seeds the generator with `seed` in the first word and zeros in the others.
void SeedRandom(uint32_t seed);

// The fixed seed 0x2A80CE30.
void ResetRandomSeed();
