/*
 * Checks the game's random generator against ReferenceRandom, a second implementation in this
 * file, for several seeds and thousands of calls each, then checks the edges of the unit, signed
 * and ranged helpers. SeedWhoseFirstValue runs the reference to search for seeds, so the edge
 * tests find their inputs instead of storing raw values. Those tests only mean something while the
 * reference matches SeedRandom and NextRandom, which is what SequenceAfterASeed establishes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "System/Random.h"

namespace {

// The generator written out independently: 64-bit arithmetic with explicit masks, and the first word
// stepped through its subtractive form (3141592621 = 2^32 - 1153374675).
struct ReferenceRandom {
  // Only s0 is seeded; s1 and s2 start at zero, so the first few outputs depend on the seed
  // through s0 alone.
  uint64_t s0, s1 = 0, s2 = 0;
  explicit ReferenceRandom(uint32_t seed) : s0(seed) {}
  uint32_t Next() {
    const uint64_t mask = 0xFFFFFFFFu;
    s1 = (((s2 >> 5) * 0x5D7BD927u) & mask) ^ s1;
    // The added 2^32 * 0x44BF19D3 keeps the 64-bit subtraction from going below zero; it is a
    // multiple of 2^32, so after the mask it leaves the result unchanged.
    s0 = (0xBB40E62Du + (1ull << 32) * 0x44BF19D3u - s0 * 0x44BF19D3u) & mask;
    s2 = s2 ^ ((((s1 >> 7) + s0) * 0x91290C71u) & mask);
    return uint32_t(s2);
  }
};

// A seed whose first value satisfies `wanted`.
uint32_t SeedWhoseFirstValue(const std::function<bool(uint32_t)>& wanted) {
  // Tries seeds from 1 upward with no limit and returns the first that matches.
  for (uint32_t seed = 1;; seed++)
    if (wanted(ReferenceRandom(seed).Next())) return seed;
}

}  // namespace

TEST(Random, SequenceAfterASeed) {
  SeedRandom(0);
  EXPECT_EQ(NextRandom(), 212121053u);
  EXPECT_EQ(NextRandom(), 1259093984u);
  EXPECT_EQ(NextRandom(), 3971660217u);

  for (uint32_t seed : {0u, 1u, 0x2A80CE30u, 0xFFFFFFFFu, 123456789u}) {
    SeedRandom(seed);
    ReferenceRandom reference(seed);
    for (int i = 0; i < 5000; i++)
      ASSERT_EQ(NextRandom(), reference.Next()) << "seed " << seed << " call " << i;
  }

  // ResetRandomSeed must leave the generator as SeedRandom(0x2A80CE30) does.
  ResetRandomSeed();
  ReferenceRandom fixed(0x2A80CE30u);
  EXPECT_EQ(NextRandom(), fixed.Next());
}

// The cases pin the mapping from the low 12 bits b: RandomUnit gives b / 4095 and RandomSigned
// gives b * 2/4095 - 1, except b = 0, which gives exactly 0.
TEST(Random, UnitAndSignedEdges) {
  struct Case {
    uint32_t lowBits;
    float unit, sign;
  } cases[] = {
      {0, 0.0f, 0.0f},  // an exact 0 for RandomSigned, never -1
      {1, 1.0f / 4095.0f, 2.0f / 4095.0f - 1.0f},
      {2048, 2048.0f / 4095.0f, 2048.0f * (2.0f / 4095.0f) - 1.0f},
      {4095, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    uint32_t seed = SeedWhoseFirstValue([&](uint32_t r) { return (r & 0xFFF) == c.lowBits; });
    SeedRandom(seed);
    EXPECT_FLOAT_EQ(RandomUnit(), c.unit) << c.lowBits;
    SeedRandom(seed);
    EXPECT_FLOAT_EQ(RandomSigned(), c.sign) << c.lowBits;
  }

  SeedRandom(7);
  for (int i = 0; i < 20000; i++) {
    float unit = RandomUnit(), sign = RandomSigned();
    ASSERT_TRUE(unit >= 0.0f && unit <= 1.0f) << unit;
    // The lowest value RandomSigned can give is at b = 1: 2/4095 - 1, about -0.99951, which is why
    // -0.9996 is a strict lower bound.
    ASSERT_TRUE(sign > -0.9996f && sign <= 1.0f) << sign;
  }
}

TEST(Random, InRangeStaysInRange) {
  SeedRandom(99);
  ReferenceRandom reference(99);
  for (int i = 0; i < 1000; i++) {
    // Each RandomInRange call uses one raw value, even when min equals max, so the reference is
    // stepped once per call to stay in line.
    ASSERT_EQ(RandomInRange(5, 5), 5);
    reference.Next();
    // For the full 16-bit range the result is just the low 16 bits of the raw value.
    ASSERT_EQ(RandomInRange(0, 65535), reference.Next() & 0xFFFF);
    uint16_t r = RandomInRange(10, 20);
    reference.Next();
    ASSERT_TRUE(r >= 10 && r <= 20) << r;
  }
  // The largest raw value reaches max exactly, never beyond.
  uint32_t seed = SeedWhoseFirstValue([](uint32_t r) { return (r & 0xFFFF) == 0xFFFF; });
  SeedRandom(seed);
  // A raw value whose low 16 bits are all ones must give max, both for a two-value range and for 0
  // to 9.
  EXPECT_EQ(RandomInRange(65534, 65535), 65535);
  SeedRandom(seed);
  EXPECT_EQ(RandomInRange(0, 9), 9);
}
