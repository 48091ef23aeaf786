// A set of pointers kept flat: the members in the order they came, with an
// open-addressed table of their places beside them, so that adding,
// removing and finding a member touch a slot or two and no member takes a
// heap block of its own. A panel keeps its widgets, actions, expressions
// and formulas in such sets, by the thousand.
//
// Iteration runs in the order members came. Removing a member (also while
// iterating) leaves its place empty and moves nothing; the places are
// closed up when members are added, so that a loop must not add members.
//
// A member known to be new (a node being made) is only put at the end of
// the order; the table takes it at the next look-up, with every other one
// that came so, in one go (a read of thousands of nodes that looks none up
// makes no table at all).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class PanelNodeSet {
  static_assert(std::is_pointer_v<T>, "a set of pointers");

 public:
  class const_iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = T;
    using pointer = const T*;
    using iterator_category = std::forward_iterator_tag;
    const_iterator() = default;
    T operator*() const { return (*m_pItems)[m_nAt]; }
    const_iterator& operator++() {
      ++m_nAt;
      Skip();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const const_iterator& o) const { return m_nAt == o.m_nAt; }

   private:
    friend class PanelNodeSet;
    const_iterator(const std::vector<T>* items, size_t at) : m_pItems(items), m_nAt(at) { Skip(); }
    void Skip() {
      while (m_nAt < m_pItems->size() && !(*m_pItems)[m_nAt]) ++m_nAt;
    }
    const std::vector<T>* m_pItems = nullptr;
    size_t m_nAt = 0;
  };
  using iterator = const_iterator;
  static const_iterator MakeIterator(const std::vector<T>* items, size_t at) { return const_iterator(items, at); }

  const_iterator begin() const { return const_iterator(&m_items, 0); }
  const_iterator end() const { return const_iterator(&m_items, m_items.size()); }
  size_t size() const { return m_nSize; }
  bool empty() const { return m_nSize == 0; }
  size_t count(T p) const { return p && Find(p) != kNone ? 1 : 0; }

  // TRUE when p was not a member (a null pointer is never one).
  bool insert(T p) {
    if (!p) return false;
    Settle();
    // One walk finds a member, else the cell it takes when the table stays.
    size_t free = kNone;
    if (!m_cells.empty()) {
      const size_t mask = m_cells.size() - 1;
      size_t c = HashOf(p) & mask;
      for (;; c = (c + 1) & mask) {
        const T q = m_cells[c].p;
        if (q == p) return false;
        if (!q) break;
        if (free == kNone && q == Removed()) free = c;
      }
      if (free == kNone) free = c;
    }
    const bool close = m_nHoles >= 16 && m_nHoles >= m_nSize;
    if (close) Close();
    if ((m_nUsedCells + 1) * 2 > m_cells.size()) {
      Rehash(std::max<size_t>(16, (m_nSize + 1) * 4));
      free = kNone;
    }
    if (close || free == kNone) {
      Place(p, m_items.size());
    } else {
      if (!m_cells[free].p) ++m_nUsedCells;
      m_cells[free] = {p, m_items.size()};
    }
    m_items.push_back(p);
    ++m_nSize;
    m_nPlaced = m_items.size();
    return true;
  }
  // Adds p, which must not be a member (it is being made); no look-up.
  void insert_new(T p) {
    if (!p) return;
    // With places to close up it goes in as any other.
    if (m_nHoles >= 16 && m_nHoles >= m_nSize) {
      insert(p);
      return;
    }
    m_items.push_back(p);
    ++m_nSize;
  }
  size_t erase(T p) {
    if (!p) return 0;
    size_t c = Find(p);
    if (c == kNone) return 0;
    m_items[m_cells[c].at] = nullptr;
    m_cells[c].p = Removed();
    --m_nSize;
    ++m_nHoles;
    return 1;
  }
  void clear() {
    m_items.clear();
    m_cells.clear();
    m_nSize = m_nHoles = m_nUsedCells = m_nPlaced = 0;
  }
  // Room for n members without growing (a table not made yet is made at
  // its first look-up, as large as its members need).
  void reserve(size_t n) {
    m_items.reserve(n);
    if (!m_cells.empty() && n * 2 > m_cells.size()) Rehash(n * 2);
  }
  void swap(PanelNodeSet& o) noexcept {
    m_items.swap(o.m_items);
    m_cells.swap(o.m_cells);
    std::swap(m_nSize, o.m_nSize);
    std::swap(m_nHoles, o.m_nHoles);
    std::swap(m_nUsedCells, o.m_nUsedCells);
    std::swap(m_nPlaced, o.m_nPlaced);
  }
  friend void swap(PanelNodeSet& a, PanelNodeSet& b) noexcept { a.swap(b); }

 private:
  // A cell holds a member and its place in m_items; null: never used; the
  // marker Removed(): a member went.
  struct Cell {
    T p = nullptr;
    size_t at = 0;
  };
  static constexpr size_t kNone = (size_t)-1;
  static T Removed() { return reinterpret_cast<T>(alignof(std::max_align_t)); }

  static size_t HashOf(T p) {
    uint64_t h = (uint64_t)(uintptr_t)p * 0x9E3779B97F4A7C15ull;
    return (size_t)(h ^ (h >> 29));
  }
  size_t Find(T p) const {
    Settle();
    if (m_cells.empty()) return kNone;
    const size_t mask = m_cells.size() - 1;
    for (size_t c = HashOf(p) & mask;; c = (c + 1) & mask) {
      T q = m_cells[c].p;
      if (q == p) return c;
      if (!q) return kNone;
    }
  }
  // The members that came by insert_new go into the table, which grows
  // first when they would fill it past half.
  void Settle() const {
    if (m_nPlaced == m_items.size()) return;
    if ((m_nUsedCells + (m_items.size() - m_nPlaced)) * 2 > m_cells.size()) {
      Rehash(std::max<size_t>(16, m_nSize * 4));
      return;
    }
    for (; m_nPlaced < m_items.size(); ++m_nPlaced)
      if (m_items[m_nPlaced]) Place(m_items[m_nPlaced], m_nPlaced);
  }
  void Place(T p, size_t at) const {
    const size_t mask = m_cells.size() - 1;
    size_t c = HashOf(p) & mask;
    while (m_cells[c].p && m_cells[c].p != Removed()) c = (c + 1) & mask;
    if (!m_cells[c].p) ++m_nUsedCells;
    m_cells[c] = {p, at};
  }
  // A table of at least n cells (a power of two) over the members.
  void Rehash(size_t n) const {
    size_t cells = 16;
    while (cells < n) cells *= 2;
    m_cells.assign(cells, Cell{});
    m_nUsedCells = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i]) Place(m_items[i], i);
    m_nPlaced = m_items.size();
  }
  // The members close up in their order; the table is made again.
  void Close() {
    size_t to = 0;
    for (T p : m_items)
      if (p) m_items[to++] = p;
    m_items.resize(to);
    m_nHoles = 0;
    Rehash(std::max<size_t>(16, m_nSize * 4));
  }

  std::vector<T> m_items;
  // The table is brought up to date by look-ups, which are const.
  mutable std::vector<Cell> m_cells;
  size_t m_nSize = 0, m_nHoles = 0;
  mutable size_t m_nUsedCells = 0;
  // m_items up to here are in the table; the rest came by insert_new.
  mutable size_t m_nPlaced = 0;
};

// The members of a list of nodes that know their place in it (a member
// m_nListPlace, which only the list sets): added at the end and taken out
// by their place, with no table at all. For nodes the panel only walks;
// the order, removals while walking and the closing up on adding are as
// in PanelNodeSet. A node taken out of a list it is not in changes nothing.
template <class T>
class PanelNodeList {
 public:
  using const_iterator = typename PanelNodeSet<T*>::const_iterator;
  const_iterator begin() const { return PanelNodeSet<T*>::MakeIterator(&m_items, 0); }
  const_iterator end() const { return PanelNodeSet<T*>::MakeIterator(&m_items, m_items.size()); }
  size_t size() const { return m_nSize; }
  bool empty() const { return m_nSize == 0; }
  void insert(T* p) {
    if (!p) return;
    if (m_nHoles >= 16 && m_nHoles >= m_nSize) {
      size_t to = 0;
      for (T* q : m_items)
        if (q) {
          q->m_nListPlace = to;
          m_items[to++] = q;
        }
      m_items.resize(to);
      m_nHoles = 0;
    }
    p->m_nListPlace = m_items.size();
    m_items.push_back(p);
    ++m_nSize;
  }
  bool contains(const T* p) const { return p && p->m_nListPlace < m_items.size() && m_items[p->m_nListPlace] == p; }
  void erase(T* p) {
    if (!contains(p)) return;
    m_items[p->m_nListPlace] = nullptr;
    --m_nSize;
    ++m_nHoles;
  }
  void swap(PanelNodeList& o) noexcept {
    m_items.swap(o.m_items);
    std::swap(m_nSize, o.m_nSize);
    std::swap(m_nHoles, o.m_nHoles);
  }

 private:
  std::vector<T*> m_items;
  size_t m_nSize = 0, m_nHoles = 0;
};
