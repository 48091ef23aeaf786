// A set of pointers in one open-addressed table, for sets asked on nearly
// every call (the windows that exist): a look-up hashes the address and
// reads one or two neighbouring entries, with no nodes to follow. A pointer
// is only compared, never read through, so one that has gone may be asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Linear probing, at most half full; taking out closes the gap behind it.
template <class T>
class AfxPtrSet {
 public:
  bool count(const T* w) const {
    if (!w || m_slots.empty()) return false;
    for (size_t i = Home(w);; i = (i + 1) & m_mask) {
      if (m_slots[i] == w) return true;
      if (!m_slots[i]) return false;
    }
  }
  void insert(const T* w) {
    if (!w || count(w)) return;
    if ((m_size + 1) * 2 > m_slots.size()) Grow();
    Place(w);
    ++m_size;
  }
  void erase(const T* w) {
    if (!w || m_slots.empty()) return;
    size_t i = Home(w);
    while (m_slots[i] != w) {
      if (!m_slots[i]) return;
      i = (i + 1) & m_mask;
    }
    // Close the gap: each entry after it that may not stay where it is
    // (its home lies cyclically after the gap) moves into the gap.
    for (size_t j = (i + 1) & m_mask; m_slots[j]; j = (j + 1) & m_mask) {
      const size_t home = Home(m_slots[j]);
      if (((j - home) & m_mask) >= ((j - i) & m_mask)) {
        m_slots[i] = m_slots[j];
        i = j;
      }
    }
    m_slots[i] = nullptr;
    --m_size;
  }
  size_t size() const { return m_size; }

 private:
  size_t Home(const T* w) const {
    return (size_t)(((uintptr_t)w >> 4) * 0x9E3779B97F4A7C15ull >> 20) & m_mask;
  }
  void Place(const T* w) {
    size_t i = Home(w);
    while (m_slots[i]) i = (i + 1) & m_mask;
    m_slots[i] = w;
  }
  void Grow() {
    std::vector<const T*> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 256 : old.size() * 2, nullptr);
    m_mask = m_slots.size() - 1;
    for (const T* w : old)
      if (w) Place(w);
  }
  std::vector<const T*> m_slots;
  size_t m_mask = 0;
  size_t m_size = 0;
};

