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
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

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

// An array of plain values that holds its first N in itself and the rest
// in a pool block, with the part of the vector interface a node's links
// use: most nodes have one or two links and take no block for them.
template <class T, size_t N>
class PanelSmallArray {
  static_assert(std::is_trivially_copyable_v<T>, "plain values");

 public:
  PanelSmallArray() = default;
  PanelSmallArray(const PanelSmallArray&) = delete;
  PanelSmallArray& operator=(const PanelSmallArray&) = delete;
  ~PanelSmallArray() { Release(); }

  size_t size() const { return m_nSize; }
  size_t capacity() const { return m_nCapacity; }
  bool empty() const { return m_nSize == 0; }
  T* data() { return m_p; }
  const T* data() const { return m_p; }
  T& operator[](size_t i) { return m_p[i]; }
  const T& operator[](size_t i) const { return m_p[i]; }
  T* begin() { return m_p; }
  T* end() { return m_p + m_nSize; }
  const T* begin() const { return m_p; }
  const T* end() const { return m_p + m_nSize; }
  // Throws std::bad_alloc when it cannot grow, the array as it was.
  void reserve(size_t n) {
    if (n <= m_nCapacity) return;
    if (n > UINT32_MAX || n > (size_t)-1 / sizeof(T)) throw std::bad_alloc();
    T* p = static_cast<T*>(panelpool::Allocate(n * sizeof(T)));
    if (m_nSize) std::memcpy(p, m_p, m_nSize * sizeof(T));
    Release();
    m_p = p;
    m_nCapacity = (uint32_t)n;
  }
  void push_back(T v) {
    if (m_nSize == m_nCapacity) reserve(m_nCapacity * 2);
    m_p[m_nSize++] = v;
  }
  // Empty; the room stays, as a vector's.
  void clear() { m_nSize = 0; }

 private:
  void Release() {
    if (m_p != m_inline) panelpool::Free(m_p, m_nCapacity * sizeof(T));
  }
  T* m_p = m_inline;
  uint32_t m_nSize = 0;
  uint32_t m_nCapacity = N;
  T m_inline[N];
};
