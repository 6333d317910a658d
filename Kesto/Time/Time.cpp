#include "Time/Time.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {
using Clock = std::chrono::steady_clock;
// Read once while the program's static data is initialised, before main runs.
const Clock::time_point gBootTime = Clock::now();
// Atomic because the sound side may read the clock while the main thread swaps the source.
std::atomic<Kesto::TickCountSource> gTickCountOverride{nullptr};
}  // namespace

UInt64 Kesto::MicrosecondsSinceBoot() {
  return UInt64(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - gBootTime).count());
}

void Microseconds(UnsignedWide* microTickCount) {
  UInt64 us = Kesto::MicrosecondsSinceBoot();
  microTickCount->hi = UInt32(us >> 32);
  microTickCount->lo = UInt32(us & 0xFFFFFFFFu);
}

UInt32 TickCount() {
  if (Kesto::TickCountSource source = gTickCountOverride.load(std::memory_order_relaxed)) return source();
  return UInt32(Kesto::MicrosecondsSinceBoot() * 60 / 1000000);
}

void Kesto::SetTickCountOverride(TickCountSource source) {
  gTickCountOverride.store(source, std::memory_order_relaxed);
}

UInt32 GetDateTime(UInt32* secs) {
  UInt32 now = Kesto::UnixToMacTime(SInt64(std::time(nullptr)));
  if (secs) *secs = now;
  return now;
}
