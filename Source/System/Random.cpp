/*
 * Mixes three words on every draw and returns the third; the helpers keep its low 12 or 16 bits.
 */
#include "System/Random.h"

namespace {

struct RandomState {
  uint32_t seed0, seed1, seed2;
};
RandomState gRandom = {0, 0, 0};

}  // namespace

uint32_t NextRandom() {
  gRandom.seed1 = ((gRandom.seed2 >> 5) * 1568397607u) ^ gRandom.seed1;
  gRandom.seed0 = gRandom.seed0 * 3141592621u + 3141592621u;
  gRandom.seed2 = gRandom.seed2 ^ (((gRandom.seed1 >> 7) + gRandom.seed0) * 2435386481u);
  return gRandom.seed2;
}

float RandomUnit() {
  uint32_t r = NextRandom() & 0xFFF;
  return float(r) * (1.0f / 4095.0f);
}

float RandomSigned() {
  uint32_t r = NextRandom() & 0xFFF;
  // Raw 0 maps to 0, not -1, so -1 never comes out.
  if (r == 0) return 0.0f;
  return float(r) * (2.0f / 4095.0f) - 1.0f;
}

uint16_t RandomInRange(uint16_t min, uint16_t max) {
  uint32_t r = NextRandom();
  uint32_t span = uint32_t(max) - min + 1;  // up to 65536: the product fits in 32 bits
  // Scales the low 16 bits into the span: min 3, max 5 gives span 3, and r 0x8000 gives 3 + 1 = 4.
  return uint16_t(min + ((span * (r & 0xFFFF)) >> 16));
}

void SeedRandom(uint32_t seed) { gRandom = {seed, 0, 0}; }

void ResetRandomSeed() { gRandom = {0x2A80CE30u, 0, 0}; }
