// Widget ids to values in one open-addressed table (any id, 0 as well):
// the ids a read met and the ids live widgets hold are looked up for every
// widget made, with no heap block per id.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/Win32Types.h"

template <class V>
class WidgetIdMap {
 public:
  // The value of the id; null when the map has none.
  V* Find(DWORD id) {
    if (m_cells.empty()) return nullptr;
    for (size_t c = Start(id);; c = (c + 1) & Mask()) {
      Cell& cell = m_cells[c];
      if (cell.state == kEmpty) return nullptr;
      if (cell.state == kLive && cell.id == id) return &cell.value;
    }
  }
  bool Contains(DWORD id) { return Find(id) != nullptr; }
  // The value of the id, made as V{} when the map had none (*made says so).
  V& Get(DWORD id, bool* made = nullptr) {
    if (V* v = Find(id)) {
      if (made) *made = false;
      return *v;
    }
    if ((m_nUsed + 1) * 2 > m_cells.size()) Rehash(m_nSize + 1);
    size_t c = Start(id);
    while (m_cells[c].state == kLive) c = (c + 1) & Mask();
    if (m_cells[c].state == kEmpty) ++m_nUsed;
    m_cells[c] = {id, kLive, V{}};
    ++m_nSize;
    if (made) *made = true;
    return m_cells[c].value;
  }
  void Erase(DWORD id) {
    if (m_cells.empty()) return;
    for (size_t c = Start(id);; c = (c + 1) & Mask()) {
      Cell& cell = m_cells[c];
      if (cell.state == kEmpty) return;
      if (cell.state == kLive && cell.id == id) {
        cell.state = kRemoved;
        --m_nSize;
        return;
      }
    }
  }
  // Empty; a table much larger than what it held goes.
  void Clear() {
    if (m_cells.size() > 64 && m_cells.size() > 8 * m_nSize) m_cells.clear();
    else m_cells.assign(m_cells.size(), Cell{});
    m_nSize = m_nUsed = 0;
  }
  size_t Size() const { return m_nSize; }

 private:
  enum : uint8_t { kEmpty, kLive, kRemoved };
  struct Cell {
    DWORD id = 0;
    uint8_t state = kEmpty;
    V value{};
  };
  size_t Mask() const { return m_cells.size() - 1; }
  size_t Start(DWORD id) const { return (size_t)((id * 0x9E3779B1u) >> 7) & Mask(); }
  // A table of room for n ids at half load, without the removed cells.
  void Rehash(size_t n) {
    size_t cells = 16;
    while (cells < n * 4) cells *= 2;
    std::vector<Cell> old(cells);
    old.swap(m_cells);
    m_nUsed = 0;
    for (const Cell& cell : old)
      if (cell.state == kLive) {
        size_t c = Start(cell.id);
        while (m_cells[c].state != kEmpty) c = (c + 1) & Mask();
        m_cells[c] = cell;
        ++m_nUsed;
      }
  }

  std::vector<Cell> m_cells;
  size_t m_nSize = 0, m_nUsed = 0;
};
