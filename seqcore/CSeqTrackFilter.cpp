#include "CSeqTrackFilter.h"

#include <cstring>
#include <new>

CSeqTrackFilter::~CSeqTrackFilter() {
  for (auto& set : m_lists)
    for (auto& l : set) delete[] l.items;
}

bool CSeqTrackFilter::Has(const CList& l, DWORD n, int* at) {
  int lo = 0, hi = l.count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (l.items[mid] < n) lo = mid + 1;
    else hi = mid;
  }
  if (at) *at = lo;
  return lo < l.count && l.items[lo] == n;
}

void CSeqTrackFilter::Set(int set, BOOL add, int channel, DWORD number) {
  if (set < 0 || set >= kSets || channel < -1 || channel > 15) return;
  CList& l = m_lists[set][channel + 1];
  int at;
  bool has = Has(l, number, &at);
  if (add) {
    if (has) return;
    if (l.count == l.capacity) {
      auto* grown = new (std::nothrow) DWORD[l.capacity + 16];
      if (!grown) return;
      if (l.count) memcpy(grown, l.items, l.count * sizeof(DWORD));
      delete[] l.items;
      l.items = grown;
      l.capacity += 16;
    }
    memmove(l.items + at + 1, l.items + at, (l.count - at) * sizeof(DWORD));
    l.items[at] = number;
    ++l.count;
  } else if (has) {
    memmove(l.items + at, l.items + at + 1, (l.count - at - 1) * sizeof(DWORD));
    if (--l.count == 0) {
      delete[] l.items;
      l = CList();
    }
  }
}

bool CSeqTrackFilter::Matches(int set, int channel, DWORD number) const {
  return Has(m_lists[set][0], number, nullptr) || (channel >= 0 && channel < 16 && Has(m_lists[set][channel + 1], number, nullptr));
}
