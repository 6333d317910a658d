#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "Memory/Memory.h"

using Kesto::Memory::GetLiveBlockBytes;
using Kesto::Memory::GetLiveBlockCount;

TEST(Memory, ZeroSizedBlocksAreRealBlocks) {
  Handle h = NewHandle(0);
  Ptr p = NewPtr(0);
  EXPECT_EQ(GetHandleSize(h), 0);
  EXPECT_EQ(GetPtrSize(p), 0);
  DisposeHandle(h);
  DisposePtr(p);
}

TEST(Memory, NegativeSizesThrowWithTheirMessages) {
  try {
    NewHandle(-1);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "trying to alloc negative size handle");
  }
  try {
    NewPtr(-1);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "trying to NewPtr negative size");
  }
}

TEST(Memory, ClearedBlocksAreZeroAndHandlesNeverMove) {
  Handle h = NewHandleClear(64);
  Ptr data = *h;
  for (int i = 0; i < 64; i++) EXPECT_EQ((*h)[i], 0);
  Handle other = NewHandle(1000);  // more allocation does not move the first block
  EXPECT_EQ(*h, data);
  DisposeHandle(other);
  DisposeHandle(h);
}

TEST(Memory, NullHandlesAndNullMasterPointersAreIgnored) {
  DisposeHandle(nullptr);
  DisposePtr(nullptr);
  Handle h = NewHandle(8);
  Ptr data = *h;
  *h = nullptr;
  DisposeHandle(h);
  EXPECT_EQ(GetHandleSize(h), 8) << "still live";
  *h = data;
  DisposeHandle(h);

  // A handle that is not ours is reported even when its master pointer reads null: only a live
  // block's master pointer may be read.
  Ptr emptyMaster = nullptr;
  EXPECT_THROW(DisposeHandle(&emptyMaster), std::runtime_error);
}

TEST(Memory, SecondDisposalIsReportedNotCorruption) {
  Handle h = NewHandle(16);
  DisposeHandle(h);
  try {
    DisposeHandle(h);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ptr/handle double free?");
  }

  Ptr p = NewPtr(16);
  DisposePtr(p);
  EXPECT_THROW(DisposePtr(p), std::runtime_error);
  EXPECT_THROW(GetPtrSize(p), std::runtime_error);
}

// A disposal too old to be remembered: the block's memory went back to the host long ago, and its
// master-pointer field there may still read null (the disposal cleared it). The second disposal must
// be reported without reading that memory, never accepted in silence.
TEST(Memory, ForgottenSecondDisposalIsReportedWithoutReadingFreedMemory) {
  // Several blocks of one size disposed before the one under test, so that the allocator's quickest
  // cache for that size is full and the block's cleared field is left as it was.
  Handle before[8];
  for (Handle& b : before) b = NewHandle(24);
  Handle h = NewHandle(24);
  for (Handle b : before) DisposeHandle(b);
  DisposeHandle(h);
  for (int i = 0; i < (1 << 16) + 16; i++) DisposePtr(NewPtr(200));  // another size: h's block stays free
  EXPECT_THROW(DisposeHandle(h), std::runtime_error);
}

TEST(Memory, ForeignPointerIsCorrupted) {
  // A real block with room in front, so the check looks at memory that exists.
  static char arena[256];
  try {
    DisposePtr(arena + 128);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "corrupted ptr/handle");
  }
  Ptr foreignMaster = arena + 128;
  try {
    DisposeHandle(&foreignMaster);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "corrupted ptr/handle");
  }
}

TEST(Memory, CountersReturnToTheirFormerValues) {
  SInt64 blocks = GetLiveBlockCount();
  SInt64 bytes = GetLiveBlockBytes();
  const SInt32 sizes[] = {0, 1, 17, 4096, 100000};
  Handle handles[5];
  Ptr ptrs[5];
  for (int i = 0; i < 5; i++) {
    handles[i] = NewHandle(sizes[i]);
    ptrs[i] = NewPtrClear(sizes[i]);
  }
  EXPECT_EQ(GetLiveBlockCount(), blocks + 10);
  EXPECT_GT(GetLiveBlockBytes(), bytes + 2 * (1 + 17 + 4096 + 100000));
  for (int i = 0; i < 5; i++) {
    DisposeHandle(handles[i]);
    DisposePtr(ptrs[i]);
  }
  EXPECT_EQ(GetLiveBlockCount(), blocks);
  EXPECT_EQ(GetLiveBlockBytes(), bytes);
}

TEST(Memory, PtrToHandCopiesAndChecksItsArguments) {
  const char source[] = "saddle";
  Handle h = nullptr;
  ASSERT_EQ(PtrToHand(source, &h, sizeof(source)), noErr);
  EXPECT_EQ(GetHandleSize(h), SInt32(sizeof(source)));
  EXPECT_STREQ(*h, "saddle");
  DisposeHandle(h);

  EXPECT_EQ(PtrToHand(source, nullptr, 4), paramErr);
  EXPECT_EQ(PtrToHand(source, &h, -1), paramErr);
  EXPECT_EQ(PtrToHand(nullptr, &h, 4), paramErr);
  EXPECT_EQ(PtrToHand(nullptr, &h, 0), noErr);
  DisposeHandle(h);
}

TEST(Memory, GrowingAHandleIsNotProvided) {
  Handle h = NewHandle(4);
  EXPECT_THROW(SetHandleSize(h, 8), std::runtime_error);
  EXPECT_THROW(BlockMoveData(*h, *h, 4), std::runtime_error);
  DisposeHandle(h);
}
