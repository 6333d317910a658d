// Converting the records of a resource handle to host byte order, with the size check every
// loader of big-endian resources relies on.
#pragma once

#include <cstddef>

#include "MacTypes.h"

// Checks that `handle` holds at least `count` records of `recordSize` bytes and swaps them in place
// by `format`. A short handle, a nil handle with records expected, or a negative count is the fatal
// alert "BYTESWAP_HANDLE: size mismatch!\nHdl=<size> Exp=<expected>\nWhen swapping <count>x <type>
// in <function>:<line>". A handle larger than needed is accepted.
void ByteswapHandle(const char* format, size_t recordSize, const char* typeName, SInt32 count, Handle handle,
                    const char* function, int line);

#define BYTESWAP_HANDLE(format, type, count, handle) \
  ByteswapHandle((format), sizeof(type), #type, (count), (handle), __func__, __LINE__)
