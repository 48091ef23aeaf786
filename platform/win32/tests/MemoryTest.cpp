/*
 * Exercises reserving, committing, decommitting and releasing pages through the Windows memory
 * calls. Address space is reserved before or together with the commit, a page keeps its contents
 * only while it is committed, and a release of the base address with size 0 ends the whole
 * reservation. The tests walk through that order and check that requests outside it are refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "win32/Win32Memory.h"

TEST(VirtualMemory, PageSizeIsAPowerOfTwo) {
  SYSTEM_INFO si{};
  GetSystemInfo(&si);
  ASSERT_GE(si.dwPageSize, 4096u);
  // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 6144 & 6143 is
  // not.
  EXPECT_EQ(si.dwPageSize & (si.dwPageSize - 1), 0u);
  EXPECT_GE(si.dwNumberOfProcessors, 1u);
}

TEST(VirtualMemory, CommittedPagesAreZeroAndWritableAndLockIsBestEffort) {
  // 12305 bytes, so with 4096-byte pages the last 17 lie in a fourth page that must be usable too.
  const SIZE_T n = 3 * 4096 + 17;
  auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, n, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  for (SIZE_T i = 0; i < n; ++i) ASSERT_EQ(p[i], 0) << i;
  std::memset(p, 0x5A, n);
  // Locking may be refused by the process's limit; unlocking after either is harmless.
  BOOL locked = VirtualLock(p, n);
  if (locked) {
    EXPECT_TRUE(VirtualUnlock(p, n));
  }
  EXPECT_EQ(p[n - 1], 0x5A);
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE));   // already gone
}

TEST(VirtualMemory, ReserveThenCommitThenDecommit) {
  SYSTEM_INFO si{};
  GetSystemInfo(&si);
  const SIZE_T page = si.dwPageSize;
  auto* p = static_cast<unsigned char*>(VirtualAlloc(nullptr, 4 * page, MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(VirtualAlloc(p + page, page, MEM_COMMIT, PAGE_READWRITE), p + page);
  p[page] = 7;
  EXPECT_EQ(p[page], 7);
  EXPECT_TRUE(VirtualFree(p + page, page, MEM_DECOMMIT));
  // The page has to be committed again before it is read, since a decommitted page cannot be
  // accessed.
  ASSERT_EQ(VirtualAlloc(p + page, page, MEM_COMMIT, PAGE_READWRITE), p + page);
  EXPECT_EQ(p[page], 0);   // decommitted contents are gone
  // Outside the reservation, and a release with a size, are refused.
  EXPECT_EQ(VirtualAlloc(p + 4 * page, page, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_FALSE(VirtualFree(p, page, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

TEST(VirtualMemory, ExecutableAndMalformedRequestsAreRefused) {
  for (DWORD prot : {PAGE_EXECUTE, PAGE_EXECUTE_READ, PAGE_EXECUTE_READWRITE, 0x1234u}) {
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_COMMIT, prot), nullptr) << prot;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT, PAGE_READWRITE), nullptr);
  // A type of 0 asks for neither a reservation nor a commit.
  EXPECT_EQ(VirtualAlloc(nullptr, 4096, 0, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RELEASE, PAGE_READWRITE), nullptr);
}
