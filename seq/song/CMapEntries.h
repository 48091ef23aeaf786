// The entry array of a time map: fixed-size records kept in ascending order
// of a key, in one block of exactly the entries' size. Records are plain
// data, moved with memmove; allocation failures are reported, never thrown,
// and leave the array as it was.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "win32/Win32Types.h"

// Products of 32-bit times, rates and elapsed units can exceed 64 bits at the
// extremes of their ranges; the maps form them in 128 bits.
__extension__ typedef __int128 SeqWide;

// Clamps a wide value into the 32-bit range of song times.
inline LONG SeqClampLong(SeqWide v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (LONG)v; }

template <class T>
class CMapEntries {
  static_assert(std::is_trivially_copyable_v<T>, "entries are moved as bytes");

 public:
  CMapEntries() = default;
  CMapEntries(const CMapEntries&) = delete;
  CMapEntries& operator=(const CMapEntries&) = delete;
  ~CMapEntries() { std::free(m_p); }

  int Count() const { return m_n; }
  T& operator[](int i) { return m_p[i]; }
  const T& operator[](int i) const { return m_p[i]; }

  // Exactly n entries; new ones are zero; 0 frees the block.
  BOOL SetCount(int n) {
    if (n < 0) return FALSE;
    if (n == 0) {
      std::free(m_p);
      m_p = nullptr;
      m_n = 0;
      return TRUE;
    }
    void* p = std::realloc(m_p, sizeof(T) * (size_t)n);
    if (!p) return FALSE;
    m_p = static_cast<T*>(p);
    if (n > m_n) std::memset(static_cast<void*>(m_p + m_n), 0, sizeof(T) * (size_t)(n - m_n));
    m_n = n;
    return TRUE;
  }

  BOOL CopyFrom(const CMapEntries& src) {
    if (!SetCount(src.m_n)) return FALSE;
    if (m_n) std::memcpy(static_cast<void*>(m_p), src.m_p, sizeof(T) * (size_t)m_n);
    return TRUE;
  }

  void Swap(CMapEntries& other) {
    std::swap(m_p, other.m_p);
    std::swap(m_n, other.m_n);
  }

  BOOL IsSame(const CMapEntries& other) const {
    return m_n == other.m_n && (m_n == 0 || std::memcmp(m_p, other.m_p, sizeof(T) * (size_t)m_n) == 0);
  }

  // The last entry whose key is at or before v (a bisection; the last of
  // equal keys); 0 when none is.
  template <class K, class V>
  int FindLast(K T::*pKey, V v) const {
    // A bisection without branches on the keys (the step is a conditional
    // move): a map of thousands of entries is probed in scattered order by
    // the views, and a mispredicted branch per halving costs more than the
    // comparison.
    const T* base = m_p;
    int n = m_n;
    if (n <= 0) return 0;
    while (n > 1) {
      const int half = n / 2;
      base += (base[half].*pKey <= v) ? half : 0;
      n -= half;
    }
    return (int)(base - m_p);
  }

  // Inserts in key order, or overwrites the entry with the same key.
  // The entry's index; -1 when memory fails.
  template <class K>
  int InsertOrReplace(K T::*pKey, const T& e) {
    const T* p = std::lower_bound(m_p, m_p + m_n, e.*pKey, [pKey](const T& x, K v) { return x.*pKey < v; });
    int i = (int)(p - m_p);
    if (i < m_n && m_p[i].*pKey == e.*pKey) {
      m_p[i] = e;
      return i;
    }
    if (!SetCount(m_n + 1)) return -1;
    std::memmove(static_cast<void*>(m_p + i + 1), m_p + i, sizeof(T) * (size_t)(m_n - 1 - i));
    m_p[i] = e;
    return i;
  }

  // --- the walks of the range operations (copy, cut, paste) ---

  // Visits, without changing anything, the entry in force at lFrom and every
  // later one with a key at or before lThru, as fnVisit(entry, inside).
  template <class K, class F>
  void VisitRange(K T::*pKey, LONG lFrom, LONG lThru, BOOL* pbTouched, F&& fnVisit) const {
    for (int i = FindLast(pKey, lFrom); i < m_n && m_p[i].*pKey <= lThru; i++) {
      const BOOL bInside = m_p[i].*pKey >= lFrom;
      if (bInside && pbTouched) *pbTouched = TRUE;
      fnVisit(m_p[i], bInside);
    }
  }

  // The same walk, visiting the entry in force at lFrom and every later one with a key at or
  // before lThru, as fnVisit(entry, inside) where inside means key >= lFrom;
  // with bRemove each inside entry is removed after its visit, except the
  // first entry of the map, which always stays. Gives the index of the first
  // entry after the range. TRUE in *pbTouched when an inside entry was met.
  template <class K, class F>
  int WalkRange(K T::*pKey, LONG lFrom, LONG lThru, BOOL bRemove, BOOL* pbTouched, F&& fnVisit) {
    int i = FindLast(pKey, lFrom);
    while (i < m_n && m_p[i].*pKey <= lThru) {
      const T e = m_p[i];
      const BOOL bInside = e.*pKey >= lFrom;
      fnVisit(e, bInside);
      if (bInside) {
        if (pbTouched) *pbTouched = TRUE;
        if (bRemove && i != 0) {
          RemoveAt(i);
          continue;
        }
      }
      i++;
    }
    return i;
  }

  // Moves the entries from index i on earlier by the gap of a cut range; one
  // that lands on the key of the entry before it takes that entry's place.
  template <class K>
  void CloseGap(K T::*pKey, int i, long long gap) {
    for (int j = i; j < m_n; j++) m_p[j].*pKey = SeqClampLong(m_p[j].*pKey - gap);
    if (i > 0 && i < m_n && m_p[i].*pKey <= m_p[i - 1].*pKey) RemoveAt(i - 1);
  }

  // Makes room for a paste of span at lAt: moves every entry at or after it
  // later (bInsert), or removes the entries with keys in [lAt, lAt + span],
  // never the first entry.
  template <class K>
  void ClearForPaste(K T::*pKey, LONG lAt, long long span, BOOL bInsert) {
    if (bInsert) {
      for (int i = 0; i < m_n; i++)
        if (m_p[i].*pKey >= lAt) m_p[i].*pKey = SeqClampLong(m_p[i].*pKey + span);
    } else {
      for (int i = m_n - 1; i > 0; i--)
        if (m_p[i].*pKey >= lAt && m_p[i].*pKey <= lAt + span) RemoveAt(i);
    }
  }

  void RemoveAt(int i) {
    std::memmove(static_cast<void*>(m_p + i), m_p + i + 1, sizeof(T) * (size_t)(m_n - 1 - i));
    if (!SetCount(m_n - 1)) m_n--;  // a smaller block that cannot be had: keep the larger one
  }

 private:
  T* m_p = nullptr;
  int m_n = 0;
};
