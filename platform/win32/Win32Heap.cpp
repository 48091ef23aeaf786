#include "Win32Heap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
constexpr uint32_t kLive = 0x48454150;   // "HEAP"
constexpr uint32_t kFreed = 0x46524545;  // "FREE"
constexpr int kClasses = 17;             // small blocks in steps of 16 bytes, up to 256
}  // namespace

// Each block carries a header that links it into its heap, so that the heap
// frees all of them at once and refuses a block it does not hold. Small
// blocks are kept for reuse by size when freed: the layout's nodes come and
// go by the thousand.
struct alignas(16) Win32HeapBlock {
  Win32HeapBlock* prev;
  Win32HeapBlock* next;
  struct Win32Heap* heap;
  uint32_t magic;
  uint32_t sizeClass;  // 0: a large block, freed at once
};

struct Win32Heap {
  bool serialize;
  std::mutex lock;
  Win32HeapBlock live{};  // the ring of blocks in use
  Win32HeapBlock* freeList[kClasses] = {};
  SIZE_T count = 0;
};

namespace {
std::atomic<int> g_nFailCountdown{0};

// TRUE when the test hook fails this allocation.
bool HookFails() {
  int n = g_nFailCountdown.load(std::memory_order_relaxed);
  while (n > 0) {
    if (g_nFailCountdown.compare_exchange_weak(n, n - 1)) return n == 1;
  }
  return false;
}

void* Payload(Win32HeapBlock* b) { return b + 1; }
Win32HeapBlock* BlockOf(void* p) { return static_cast<Win32HeapBlock*>(p) - 1; }

struct Guard {
  Win32Heap* h;
  explicit Guard(Win32Heap* heap) : h(heap->serialize ? heap : nullptr) {
    if (h) h->lock.lock();
  }
  ~Guard() {
    if (h) h->lock.unlock();
  }
};
}  // namespace

void Win32FailNthHeapAlloc(int n) { g_nFailCountdown.store(n > 0 ? n : 0); }

HANDLE HeapCreate(DWORD options, SIZE_T, SIZE_T) {
  if (HookFails()) return nullptr;
  Win32Heap* h = new (std::nothrow) Win32Heap;
  if (!h) return nullptr;
  h->serialize = !(options & HEAP_NO_SERIALIZE);
  h->live.prev = h->live.next = &h->live;
  return h;
}

BOOL HeapDestroy(HANDLE hHeap) {
  auto* heap = static_cast<Win32Heap*>(hHeap);
  if (!heap) return FALSE;
  for (Win32HeapBlock* b = heap->live.next; b != &heap->live;) {
    Win32HeapBlock* next = b->next;
    b->magic = kFreed;
    std::free(b);
    b = next;
  }
  for (Win32HeapBlock*& head : heap->freeList) {
    while (head) {
      Win32HeapBlock* next = head->next;
      std::free(head);
      head = next;
    }
  }
  delete heap;
  return TRUE;
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD flags, SIZE_T bytes) {
  auto* heap = static_cast<Win32Heap*>(hHeap);
  if (!heap || HookFails()) return nullptr;
  Guard g(heap);
  uint32_t cls = bytes <= 16 * (kClasses - 1) ? (uint32_t)((bytes + 15) / 16) : 0;
  if (cls == 0 && bytes <= 16 * (kClasses - 1)) cls = 1;  // a zero-sized block is still a block
  Win32HeapBlock* b = nullptr;
  if (cls && heap->freeList[cls]) {
    b = heap->freeList[cls];
    heap->freeList[cls] = b->next;
    if (flags & HEAP_ZERO_MEMORY) std::memset(Payload(b), 0, cls * 16);
  } else {
    SIZE_T payload = cls ? cls * 16 : bytes;
    void* p = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, sizeof(Win32HeapBlock) + payload)
                                         : std::malloc(sizeof(Win32HeapBlock) + payload);
    if (!p) return nullptr;
    b = static_cast<Win32HeapBlock*>(p);
  }
  b->heap = heap;
  b->magic = kLive;
  b->sizeClass = cls;
  b->next = heap->live.next;
  b->prev = &heap->live;
  heap->live.next->prev = b;
  heap->live.next = b;
  heap->count++;
  return Payload(b);
}

BOOL HeapFree(HANDLE hHeap, DWORD, LPVOID block) {
  auto* heap = static_cast<Win32Heap*>(hHeap);
  if (!heap || !block) return FALSE;
  Guard g(heap);
  Win32HeapBlock* b = BlockOf(block);
  if (b->magic != kLive || b->heap != heap) return FALSE;
  b->prev->next = b->next;
  b->next->prev = b->prev;
  b->magic = kFreed;
  heap->count--;
  if (b->sizeClass) {
    b->next = heap->freeList[b->sizeClass];
    heap->freeList[b->sizeClass] = b;
  } else {
    std::free(b);
  }
  return TRUE;
}

SIZE_T Win32HeapBlockCount(HANDLE hHeap) {
  auto* heap = static_cast<Win32Heap*>(hHeap);
  if (!heap) return 0;
  Guard g(heap);
  return heap->count;
}
