// The sorted record array under both plug-in queues: grows and shrinks in
// steps of 128 records (capacity always a multiple of 128 above the count),
// keeps records in time order, equal times in the order they were added.
#pragma once

#include <cstdlib>
#include <cstring>

#include "MfxEvent.h"

template <class T>
class CMfxRecordArray {
public:
  CMfxRecordArray() { SetCount(0); }
  ~CMfxRecordArray() { std::free(m_p); }
  CMfxRecordArray(const CMfxRecordArray&) = delete;
  CMfxRecordArray& operator=(const CMfxRecordArray&) = delete;

  LONG GetCount() const { return m_nCount; }
  LONG GetCapacity() const { return m_nCapacity; }
  T* At(LONG i) { return m_p + i; }
  const T* At(LONG i) const { return m_p + i; }

  // FALSE (array unchanged) when n cannot be held or memory runs out.
  BOOL SetCount(LONG n) {
    LONG cap = MfxQueueCapacityFor(n);
    if (cap < 0) return FALSE;
    if (cap != m_nCapacity) {
      T* p = static_cast<T*>(std::realloc(m_p, (size_t)cap * sizeof(T)));
      if (!p) return FALSE;
      m_p = p;
      m_nCapacity = cap;
    }
    m_nCount = n;
    return TRUE;
  }

  // After every record of the same time.
  LONG InsertPosition(LONG lTime) const {
    LONG lo = 0, hi = m_nCount;
    while (lo < hi) {
      LONG mid = lo + (hi - lo) / 2;
      if (m_p[mid].m_lTime < lTime)
        lo = mid + 1;
      else
        hi = mid;
    }
    while (lo < m_nCount && m_p[lo].m_lTime == lTime) ++lo;
    return lo;
  }

  BOOL Insert(const T& rec) {
    LONG pos = InsertPosition(rec.m_lTime);
    LONG n = m_nCount;
    if (!SetCount(n + 1)) return FALSE;
    std::memmove(m_p + pos + 1, m_p + pos, (size_t)(n - pos) * sizeof(T));
    std::memcpy(m_p + pos, &rec, sizeof(T));
    return TRUE;
  }

  void RemoveAt(LONG i, LONG count) {
    if (i < 0 || count <= 0 || i >= m_nCount) return;
    if (count > m_nCount - i) count = m_nCount - i;
    std::memmove(m_p + i, m_p + i + count, (size_t)(m_nCount - i - count) * sizeof(T));
    LONG n = m_nCount - count;
    if (!SetCount(n)) m_nCount = n;   // a refused shrink keeps the larger block
  }

  void RemoveAll() {
    if (!SetCount(0)) m_nCount = 0;
  }

private:
  T* m_p = nullptr;
  LONG m_nCount = 0;
  LONG m_nCapacity = 0;
};
