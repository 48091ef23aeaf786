#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "win32/Win32LargeBlock.h"

namespace {

bool Aligned(const void* p) { return ((uintptr_t)p & (kLargeBlockMin - 1)) == 0; }

// Byte i of a block filled by Fill: a pattern that shows moved or lost bytes.
unsigned char PatternAt(size_t i) { return (unsigned char)(i * 131 + (i >> 12)); }
void Fill(void* p, size_t n) {
  auto* b = static_cast<unsigned char*>(p);
  for (size_t i = 0; i < n; i++) b[i] = PatternAt(i);
}
// The first index where the pattern differs, or n.
size_t PatternHolds(const void* p, size_t n) {
  auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i++)
    if (b[i] != PatternAt(i)) return i;
  return n;
}

// The VmFlags line of the mapping holding p in /proc/self/smaps.
std::string VmFlagsOf(const void* p) {
  std::ifstream in("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    unsigned long lo = 0, hi = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> lo >> dash >> hi && dash == '-') {
      inside = (uintptr_t)p >= lo && (uintptr_t)p < hi;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

}  // namespace

TEST(LargeBlock, SizesAroundTheEdgeAreAlignedZeroedAndWholeWhenMapped) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  for (size_t n : {(size_t)0, (size_t)1, kLargeBlockMin - 1, kLargeBlockMin, kLargeBlockMin + 1,
                   kLargeBlockMin + page, 2 * kLargeBlockMin - 1, 3 * kLargeBlockMin + 12345}) {
    SCOPED_TRACE(n);
    auto* p = static_cast<unsigned char*>(LargeBlockAlloc(n, true));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(LargeBlockIsMapped(p, n), n >= kLargeBlockMin);
    if (n >= kLargeBlockMin) {
      EXPECT_TRUE(Aligned(p));
    }
    EXPECT_EQ((uintptr_t)p % 16, 0u);
    size_t bad = n;
    for (size_t i = 0; i < n && bad == n; i++)
      if (p[i] != 0) bad = i;
    EXPECT_EQ(bad, n) << "a zero-filled block holds a byte at " << bad;
    Fill(p, n);
    EXPECT_EQ(PatternHolds(p, n), n);
    LargeBlockFree(p, n);
  }
  LargeBlockFree(nullptr, kLargeBlockMin);  // harmless, as free(nullptr) is
}

TEST(LargeBlock, MappedBlocksAreMarkedForHugePagesAndFreedAtOnce) {
  const size_t n = 2 * kLargeBlockMin + 100;
  void* p = LargeBlockAlloc(n);
  ASSERT_TRUE(LargeBlockIsMapped(p, n));
  if (access("/sys/kernel/mm/transparent_hugepage/enabled", R_OK) == 0) {
    EXPECT_NE(VmFlagsOf(p).find(" hg"), std::string::npos) << VmFlagsOf(p);
  }
  LargeBlockFree(p, n);
  // The pages are gone, not kept by a heap: the address is no longer mapped.
  EXPECT_EQ(VmFlagsOf(p), "");
}

TEST(LargeBlock, GrowingAndShrinkingKeepsTheBytesAcrossTheEdge) {
  // Doubling from a heap block into mappings and back down, as a growing
  // file image or memory file does.
  size_t n = 1000;
  void* p = LargeBlockAlloc(n);
  ASSERT_NE(p, nullptr);
  Fill(p, n);
  for (size_t next : {(size_t)100000, kLargeBlockMin - 1, kLargeBlockMin, 3 * kLargeBlockMin + 7,
                      8 * kLargeBlockMin, 20 * kLargeBlockMin + 4095, 5 * kLargeBlockMin, kLargeBlockMin + 1,
                      kLargeBlockMin / 2, (size_t)10}) {
    SCOPED_TRACE(next);
    void* q = LargeBlockRealloc(p, n, next);
    ASSERT_NE(q, nullptr);
    const size_t kept = n < next ? n : next;
    EXPECT_EQ(PatternHolds(q, kept), kept);
    EXPECT_EQ(LargeBlockIsMapped(q, next), next >= kLargeBlockMin);
    if (next >= kLargeBlockMin) {
      EXPECT_TRUE(Aligned(q));
    }
    Fill(q, next);
    p = q;
    n = next;
  }
  LargeBlockFree(p, n);
}

TEST(LargeBlock, AMappingWhoseNextPagesAreTakenMovesWithItsBytes) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  const size_t n = kLargeBlockMin;
  void* p = LargeBlockAlloc(n);
  ASSERT_TRUE(LargeBlockIsMapped(p, n));
  Fill(p, n);
  // A page of someone else's right behind the block: growth cannot stay.
  void* after = mmap(static_cast<char*>(p) + n, page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (after == MAP_FAILED || after != static_cast<char*>(p) + n) GTEST_SKIP() << "the page after the block is taken";
  std::memset(after, 0x77, page);
  void* q = LargeBlockRealloc(p, n, 4 * n);
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  EXPECT_TRUE(Aligned(q));
  EXPECT_EQ(PatternHolds(q, n), n);
  EXPECT_EQ(static_cast<unsigned char*>(after)[page - 1], 0x77);  // the neighbour is untouched
  std::memset(static_cast<char*>(q) + n, 1, 3 * n);                // the new part is usable
  LargeBlockFree(q, 4 * n);
  munmap(after, page);
}

TEST(LargeBlock, RequestsBeyondMemoryFailAndKeepTheBlock) {
  // Past what any heap or mapping can hold (no heap is asked).
  EXPECT_EQ(LargeBlockAlloc((size_t)1 << 63), nullptr);
  EXPECT_EQ(LargeBlockAlloc((size_t)-1, true), nullptr);
  for (size_t n : {(size_t)100, 3 * kLargeBlockMin}) {
    void* p = LargeBlockAlloc(n);
    ASSERT_NE(p, nullptr);
    Fill(p, n);
    EXPECT_EQ(LargeBlockRealloc(p, n, (size_t)-1 - 4096), nullptr);
    EXPECT_EQ(PatternHolds(p, n), n);
    LargeBlockFree(p, n);
  }
}

TEST(LargeBlock, AContainerGrowsIntoMappings) {
  std::vector<uint32_t, LargeBlockAllocator<uint32_t>> v;
  for (uint32_t i = 0; i < 3000000; i++) v.push_back(i * 7);
  EXPECT_TRUE(LargeBlockIsMapped(v.data(), v.capacity() * sizeof(uint32_t)));
  EXPECT_TRUE(Aligned(v.data()));
  for (uint32_t i = 0; i < 3000000; i++) ASSERT_EQ(v[i], i * 7);
  LargeBlockAllocator<uint32_t> a;
  EXPECT_THROW(a.allocate((size_t)1 << 62), std::bad_alloc);
}

// When the kernel refuses the mapping (here: an address-space limit leaves
// room for the block but not for the aligned mapping's slack) the block
// comes from the heap, zeroed when asked, and later grows into a mapping. Run in
// a child process, whose limit goes with it.
TEST(LargeBlock, ARefusedMappingFallsBackToTheHeap) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's own mappings do not fit an address-space limit";
#else
  const size_t n = 8 * kLargeBlockMin;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    const size_t used = pages * (size_t)sysconf(_SC_PAGESIZE);
    struct rlimit lim {used + n + kLargeBlockMin / 2, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(10);
    void* p = LargeBlockAlloc(n, true);
    if (!p) _exit(11);
    if (LargeBlockIsMapped(p, n)) _exit(12);
    auto* b = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n; i += 4096)
      if (b[i] != 0) _exit(13);
    Fill(p, n);
    lim.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_AS, &lim);
    // Once the kernel agrees again, growth moves the bytes into a mapping
    // and the heap block goes back to the heap.
    void* q = LargeBlockRealloc(p, n, 2 * n);
    if (!q || !LargeBlockIsMapped(q, 2 * n) || PatternHolds(q, n) != n) _exit(14);
    LargeBlockFree(q, 2 * n);
    _exit(0);
  }
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << "step that failed (10 = no limit could be set)";
#endif
}
