// Small blocks for what a panel makes by the thousand (the graph's nodes,
// their link arrays and compiled codes, the widgets' controls): free lists of
// one size class each, carved from large slabs, so that reading a panel
// of a thousand widgets, and deleting it again, costs a list operation a
// block instead of a trip through the heap. A freed block waits on its
// list for the next one of its size; the slabs are kept for the program's
// life. Each thread has lists of its own (no lock); a block may be freed
// on any thread. Larger blocks,
// and every block in a sanitizer build (which then sees each one), come
// from the heap.
#pragma once

#include <cstddef>
#include <new>

namespace panelpool {
// Block sizes are rounded up to this; blocks keep the heap's alignment.
constexpr size_t kGranule = 16;
constexpr size_t kMaxBlock = 1024;
// A block of at least bytes bytes; throws std::bad_alloc.
void* Allocate(size_t bytes);
// The same, null when there is no memory.
void* TryAllocate(size_t bytes) noexcept;
// Gives back a block of Allocate or TryAllocate with the size asked for.
void Free(void* p, size_t bytes) noexcept;
}  // namespace panelpool

// The standard allocator interface over the pool, for the panel's
// containers of small nodes (arrays past the largest block go to the heap).
template <class T>
struct PanelPoolAllocator {
  using value_type = T;
  PanelPoolAllocator() noexcept = default;
  template <class U>
  PanelPoolAllocator(const PanelPoolAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > (size_t)-1 / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(panelpool::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { panelpool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PanelPoolAllocator<U>&) const noexcept {
    return true;
  }
};
