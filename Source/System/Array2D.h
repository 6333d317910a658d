// Two-dimensional arrays of the game: one block holding a table of row pointers followed by the rows,
// so that array[row][column] works and one release frees everything.
#pragma once

#include <cstdint>
#include <new>

#include "Memory/Memory.h"
#include "System/Alerts.h"

// A zero-filled array of rows x columns elements. A negative size, a block of 2 GiB or more and a
// failed allocation are the fatal alert "Alloc_2d_array failed!". The caller owns the array and gives
// it back through Free_2d_array. An array with no rows is a valid, empty table.
template <typename T>
T** Alloc_2d_array(SInt32 rows, SInt32 columns) {
  static_assert(alignof(T) <= alignof(T*), "rows start right after the pointer table");
  if (rows < 0 || columns < 0) FatalAlert("Alloc_2d_array failed!");
  const int64_t tableBytes = int64_t(rows) * int64_t(sizeof(T*));
  const int64_t totalBytes = tableBytes + int64_t(rows) * int64_t(columns) * int64_t(sizeof(T));
  if (totalBytes > INT32_MAX - 64) FatalAlert("Alloc_2d_array failed!");

  Ptr block = nullptr;
  try {
    block = NewPtrClear(SInt32(totalBytes));
  } catch (const std::bad_alloc&) {
  }
  if (!block) FatalAlert("Alloc_2d_array failed!");

  T** table = reinterpret_cast<T**>(block);
  T* cells = reinterpret_cast<T*>(block + tableBytes);
  for (SInt32 r = 0; r < rows; r++) table[r] = cells + int64_t(r) * columns;
  return table;
}

// Releases an array of Alloc_2d_array; nil is ignored.
inline void Free_2d_array(void* array) {
  if (array) DisposePtr(static_cast<Ptr>(array));
}
