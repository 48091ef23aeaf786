#include "Win32Heap.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

struct Win32Heap {
  std::mutex lock;
  std::unordered_set<void*> blocks;
};

namespace {
std::atomic<int> g_nFailCountdown{0};

// TRUE when the test hook fails this allocation.
bool HookFails() {
  int n = g_nFailCountdown.load();
  while (n > 0) {
    if (g_nFailCountdown.compare_exchange_weak(n, n - 1)) return n == 1;
  }
  return false;
}
}  // namespace

void Win32FailNthHeapAlloc(int n) { g_nFailCountdown.store(n > 0 ? n : 0); }

HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T) {
  if (HookFails()) return nullptr;
  return new (std::nothrow) Win32Heap;
}

BOOL HeapDestroy(HANDLE hHeap) {
  auto* heap = static_cast<Win32Heap*>(hHeap);
  if (!heap) return FALSE;
  for (void* p : heap->blocks) std::free(p);
  delete heap;
  return TRUE;
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD flags, SIZE_T bytes) {
  auto* heap = static_cast<Win32Heap*>(hHeap);
  if (!heap || HookFails()) return nullptr;
  void* p = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (!p) return nullptr;
  std::lock_guard<std::mutex> g(heap->lock);
  try {
    heap->blocks.insert(p);
  } catch (const std::bad_alloc&) {
    std::free(p);
    return nullptr;
  }
  return p;
}

BOOL HeapFree(HANDLE hHeap, DWORD, LPVOID block) {
  auto* heap = static_cast<Win32Heap*>(hHeap);
  if (!heap || !block) return FALSE;
  std::lock_guard<std::mutex> g(heap->lock);
  if (heap->blocks.erase(block) == 0) return FALSE;
  std::free(block);
  return TRUE;
}

SIZE_T Win32HeapBlockCount(HANDLE hHeap) {
  auto* heap = static_cast<Win32Heap*>(hHeap);
  if (!heap) return 0;
  std::lock_guard<std::mutex> g(heap->lock);
  return heap->blocks.size();
}
