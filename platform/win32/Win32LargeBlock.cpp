#include "Win32LargeBlock.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

// The mapping's length: whole huge pages, so that the block's last bytes
// cost one fault too, not one per 4 KB page of the tail. What is never
// touched of the last one is never backed.
bool MappedLength(size_t nBytes, size_t* pLen) {
  // No heap or address space holds more than PTRDIFF_MAX bytes.
  if (nBytes > (size_t)PTRDIFF_MAX) return false;
  *pLen = (nBytes + kLargeBlockMin - 1) & ~(kLargeBlockMin - 1);
  return true;
}

// Blocks of kLargeBlockMin or more that came from the heap because the
// kernel refused a mapping. Rare: the count lets a free skip the lock.
std::mutex g_heapLock;
std::atomic<int> g_nHeapBlocks{0};
std::unordered_set<const void*>& HeapBlocks() {
  static std::unordered_set<const void*> blocks;
  return blocks;
}

bool IsHeapBlock(const void* p) {
  if (g_nHeapBlocks.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> lock(g_heapLock);
  return HeapBlocks().count(p) != 0;
}

bool ForgetHeapBlock(const void* p) {
  if (g_nHeapBlocks.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> lock(g_heapLock);
  if (HeapBlocks().erase(p) == 0) return false;
  g_nHeapBlocks.fetch_sub(1, std::memory_order_release);
  return true;
}

// A heap block standing in for a mapping; null when memory has run out.
void* HeapStandIn(size_t nBytes, bool bZero) {
  void* p = bZero ? std::calloc(1, nBytes) : std::malloc(nBytes);
  if (!p) return nullptr;
  try {
    std::lock_guard<std::mutex> lock(g_heapLock);
    HeapBlocks().insert(p);
    g_nHeapBlocks.fetch_add(1, std::memory_order_release);
  } catch (const std::bad_alloc&) {
    std::free(p);
    return nullptr;
  }
  return p;
}

// nLen bytes of fresh zero pages starting on a kLargeBlockMin boundary,
// marked for huge pages; null when the kernel refuses. The kernel may not
// align a mapping by itself, so a larger one is made and its ends cut off.
void* MapAligned(size_t nLen) {
  const size_t nSlack = kLargeBlockMin;
  if (nLen > SIZE_MAX - nSlack) return nullptr;
  void* raw = mmap(nullptr, nLen + nSlack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t a = (uintptr_t)raw;
  const uintptr_t s = (a + kLargeBlockMin - 1) & ~(uintptr_t)(kLargeBlockMin - 1);
  if (s > a) munmap(raw, s - a);
  const uintptr_t e = s + nLen, end = a + nLen + nSlack;
  if (end > e) munmap((void*)e, end - e);
  // Advice only: a kernel without huge pages still gives small ones.
  madvise((void*)s, nLen, MADV_HUGEPAGE);
  return (void*)s;
}

}  // namespace

void* LargeBlockAlloc(size_t nBytes, bool bZero) {
  if (nBytes < kLargeBlockMin) {
    if (nBytes == 0) nBytes = 1;
    return bZero ? std::calloc(1, nBytes) : std::malloc(nBytes);
  }
  size_t nLen;
  if (!MappedLength(nBytes, &nLen)) return nullptr;
  if (void* p = MapAligned(nLen)) return p;
  return HeapStandIn(nBytes, bZero);
}

bool LargeBlockIsMapped(const void* p, size_t nBytes) {
  return p && nBytes >= kLargeBlockMin && !IsHeapBlock(p);
}

void LargeBlockFree(void* p, size_t nBytes) {
  if (!p) return;
  if (nBytes < kLargeBlockMin || ForgetHeapBlock(p)) {
    std::free(p);
    return;
  }
  size_t nLen;
  if (MappedLength(nBytes, &nLen)) munmap(p, nLen);
}

void* LargeBlockRealloc(void* p, size_t nOld, size_t nNew) {
  if (!p) return LargeBlockAlloc(nNew);
  if (nNew == 0) nNew = 1;
  if (nOld < kLargeBlockMin && nNew < kLargeBlockMin) return std::realloc(p, nNew);
  if (nNew >= kLargeBlockMin && LargeBlockIsMapped(p, nOld)) {
    size_t nOldLen, nNewLen;
    if (!MappedLength(nOld, &nOldLen) || !MappedLength(nNew, &nNewLen)) return nullptr;
    if (nNewLen <= nOldLen) {
      if (nNewLen < nOldLen) munmap(static_cast<char*>(p) + nNewLen, nOldLen - nNewLen);
      return p;
    }
    // In place when the pages after the block are free; else the pages
    // move (no copy) to a new aligned place.
    void* q = mremap(p, nOldLen, nNewLen, 0);
    if (q == MAP_FAILED) {
      if (void* to = MapAligned(nNewLen)) {
        q = mremap(p, nOldLen, nNewLen, MREMAP_MAYMOVE | MREMAP_FIXED, to);
        if (q == MAP_FAILED) munmap(to, nNewLen);  // copied below instead
      }
    }
    if (q != MAP_FAILED) {
      madvise(q, nNewLen, MADV_HUGEPAGE);
      return q;
    }
  }
  void* q = LargeBlockAlloc(nNew);
  if (!q) return nullptr;
  std::memcpy(q, p, nOld < nNew ? nOld : nNew);
  LargeBlockFree(p, nOld);
  return q;
}
