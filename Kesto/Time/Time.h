// The toolbox clocks: microseconds and ticks since the program started, and the calendar clock.
#pragma once

#include "MacTypes.h"

// Microseconds since boot (the program's static initialisation), split into two 32-bit halves.
void Microseconds(UnsignedWide* microTickCount);

// Sixtieths of a second since boot.
UInt32 TickCount();

// Seconds since 1904-01-01 00:00, stored in *secs when given and returned.
UInt32 GetDateTime(UInt32* secs);

namespace Kesto {
// The seconds between 1904-01-01 and 1970-01-01.
constexpr UInt32 kMacEpochOffset = 2082844800u;

// Host seconds since 1970 expressed on the toolbox's calendar.
constexpr UInt32 UnixToMacTime(SInt64 unixSeconds) { return UInt32(unixSeconds + kMacEpochOffset); }

// Microseconds since boot as one number.
UInt64 MicrosecondsSinceBoot();

// Where TickCount reads its ticks from: nil (the default) is the real clock. A run that must replay
// the same frame for frame installs a counter it advances itself, so that waits measured in ticks last
// the same number of frames every time.
using TickCountSource = UInt32 (*)();
void SetTickCountOverride(TickCountSource source);
}  // namespace Kesto
