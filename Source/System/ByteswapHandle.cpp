/*
 * Checks a resource handle's size against the records the caller expects, then swaps them in place
 * through the structure-packing library. A mismatch is fatal, so no partial swap happens.
 */
#include "System/ByteswapHandle.h"

#include <cstdint>

#include "Memory/Memory.h"
#include "StructPack/StructPack.h"
#include "System/Alerts.h"

void ByteswapHandle(const char* format, size_t recordSize, const char* typeName, SInt32 count, Handle handle,
                    const char* function, int line) {
  const int64_t handleSize = handle ? GetHandleSize(handle) : 0;
  const int64_t expected = int64_t(count) * int64_t(recordSize);
  if (count < 0 || handleSize < expected) {
    FatalAlert("BYTESWAP_HANDLE: size mismatch!\nHdl=%ld Exp=%ld\nWhen swapping %dx %s in %s:%d",
               long(handleSize), long(expected), int(count), typeName, function, line);
  }
  // Zero records skip the swap, so a nil handle then passes.
  if (count > 0) ByteswapStructs(format, recordSize, size_t(count), *handle);
}
