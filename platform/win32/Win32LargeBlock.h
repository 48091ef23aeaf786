// Large blocks for the data a song is made of (record blocks, file images,
// memory files). A block of kLargeBlockMin bytes or more is a mapping of its
// own whose start is aligned to kLargeBlockMin and which the kernel is asked
// to back with huge pages: touching it costs a fault per 2 MB instead of one
// per 4 KB page, and freeing it gives the memory back at once. A smaller
// block comes from the ordinary heap (malloc), and may be freed with free().
//
// A block is freed, resized or asked about with the size it was made with.
// When the kernel refuses a mapping the block comes from the heap instead;
// null means that memory has run out.
#pragma once

#include <cstddef>
#include <new>

constexpr size_t kLargeBlockMin = (size_t)2 << 20;

// A block of nBytes (0 gives a block of 1 byte); bZero makes it zero-filled
// (a mapping always is).
void* LargeBlockAlloc(size_t nBytes, bool bZero = false);
// Frees a block of LargeBlockAlloc or LargeBlockRealloc; nBytes is its size.
void LargeBlockFree(void* p, size_t nBytes);
// The block resized, its first min(nOld, nNew) bytes kept; null (p kept as
// it was) when memory fails. A null p makes a new block. A mapping grows in
// place, or moves without its pages being copied.
void* LargeBlockRealloc(void* p, size_t nOld, size_t nNew);
// TRUE when a block of that size is its own mapping (not a heap block).
bool LargeBlockIsMapped(const void* p, size_t nBytes);

// An allocator for standard containers whose arrays grow large (a reader's
// records gathered before they are stored).
template <class T>
struct LargeBlockAllocator {
  typedef T value_type;
  LargeBlockAllocator() noexcept = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > (size_t)-1 / sizeof(T)) throw std::bad_array_new_length();
    void* p = LargeBlockAlloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept { LargeBlockFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }
};
