#include "PanelPool.h"

#include <atomic>
#include <cstdlib>

namespace panelpool {
namespace {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kClasses = kMaxBlock / kGranule;
constexpr size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Everything under one lock: the lists, and the slab being carved.
struct Pool {
  std::atomic_flag busy = ATOMIC_FLAG_INIT;
  FreeBlock* lists[kClasses] = {};
  char* cursor = nullptr;
  size_t left = 0;
};
constinit Pool g_pool;

struct Lock {
  Lock() {
    while (g_pool.busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Lock() { g_pool.busy.clear(std::memory_order_release); }
};

size_t ClassOf(size_t bytes) { return bytes ? (bytes - 1) / kGranule : 0; }

void* Take(size_t bytes) noexcept {
  const size_t c = ClassOf(bytes), size = (c + 1) * kGranule;
  Lock lock;
  if (FreeBlock* b = g_pool.lists[c]) {
    g_pool.lists[c] = b->next;
    return b;
  }
  if (g_pool.left < size) {
    // What is left of the old slab goes on the lists of the sizes it fits.
    while (g_pool.left >= kGranule) {
      const size_t piece = g_pool.left < kMaxBlock ? g_pool.left / kGranule * kGranule : kMaxBlock;
      auto* b = reinterpret_cast<FreeBlock*>(g_pool.cursor);
      b->next = g_pool.lists[ClassOf(piece)];
      g_pool.lists[ClassOf(piece)] = b;
      g_pool.cursor += piece;
      g_pool.left -= piece;
    }
    void* slab = std::malloc(kSlabBytes);
    if (!slab) return nullptr;
    g_pool.cursor = static_cast<char*>(slab);
    g_pool.left = kSlabBytes;
  }
  void* p = g_pool.cursor;
  g_pool.cursor += size;
  g_pool.left -= size;
  return p;
}
}  // namespace

void* TryAllocate(size_t bytes) noexcept {
  if (!kPooled || bytes > kMaxBlock) return ::operator new(bytes, std::nothrow);
  return Take(bytes);
}

void* Allocate(size_t bytes) {
  if (!kPooled || bytes > kMaxBlock) return ::operator new(bytes);
  void* p = Take(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

void Free(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (!kPooled || bytes > kMaxBlock) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  const size_t c = ClassOf(bytes);
  Lock lock;
  b->next = g_pool.lists[c];
  g_pool.lists[c] = b;
}
}  // namespace panelpool
