#include "PanelPool.h"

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

// Each thread's own lists and the slab it carves: no lock. A block freed
// on another thread than the one that took it joins that thread's lists;
// the blocks waiting on the lists of a thread that ends are not used again.
struct Pool {
  FreeBlock* lists[kClasses] = {};
  char* cursor = nullptr;
  size_t left = 0;
};
constinit thread_local Pool t_pool;

size_t ClassOf(size_t bytes) { return bytes ? (bytes - 1) / kGranule : 0; }

void* Take(size_t bytes) noexcept {
  const size_t c = ClassOf(bytes), size = (c + 1) * kGranule;
  Pool& pool = t_pool;
  if (FreeBlock* b = pool.lists[c]) {
    pool.lists[c] = b->next;
    return b;
  }
  if (pool.left < size) {
    // What is left of the old slab goes on the lists of the sizes it fits.
    while (pool.left >= kGranule) {
      const size_t piece = pool.left < kMaxBlock ? pool.left / kGranule * kGranule : kMaxBlock;
      auto* b = reinterpret_cast<FreeBlock*>(pool.cursor);
      b->next = pool.lists[ClassOf(piece)];
      pool.lists[ClassOf(piece)] = b;
      pool.cursor += piece;
      pool.left -= piece;
    }
    void* slab = std::malloc(kSlabBytes);
    if (!slab) return nullptr;
    pool.cursor = static_cast<char*>(slab);
    pool.left = kSlabBytes;
  }
  void* p = pool.cursor;
  pool.cursor += size;
  pool.left -= size;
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
  Pool& pool = t_pool;
  const size_t c = ClassOf(bytes);
  b->next = pool.lists[c];
  pool.lists[c] = b;
}
}  // namespace panelpool
