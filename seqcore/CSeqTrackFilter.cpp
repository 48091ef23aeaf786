/*
 * Keeps the suppressed numbers in sorted blocks that are replaced whole, so a lookup takes no
 * lock. Set copies the old list with one number put in or left out, swaps the pointer and waits
 * for the timer before freeing; Matches searches the all-channels list first, then the channel's
 * own.
 */
#include "CSeqTrackFilter.h"

#include <cstdlib>
#include <cstring>

#include "CSeqClock.h"

namespace {
// Lists live in malloc'd blocks of the header and room for a multiple of 16.
constexpr int kStep = 16;
}  // namespace

CSeqTrackFilter::~CSeqTrackFilter() {
  for (auto& set : m_lists)
    for (auto& l : set) free(l.load(std::memory_order_relaxed));
}

// Halves the range down to the first slot whose number is not below n. That slot goes out through
// at even on a miss, as the place to insert: in 10, 20, 30 the number 25 gives false and 2.
bool CSeqTrackFilter::Has(const CList* l, DWORD n, int* at) {
  int count = l ? l->count : 0;
  int lo = 0, hi = count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (l->Items()[mid] < n) lo = mid + 1;
    else hi = mid;
  }
  if (at) *at = lo;
  return lo < count && l->Items()[lo] == n;
}

void CSeqTrackFilter::Set(int set, BOOL add, int channel, DWORD number, const CSeqClock* timer) {
  if (set < 0 || set >= kSets || channel < -1 || channel > 15) return;
  std::lock_guard<std::mutex> setters(m_setLock);
  std::atomic<CList*>& slot = m_lists[set][channel + 1];
  CList* old = slot.load(std::memory_order_relaxed);   // only setters store, under the lock
  int at;
  bool has = Has(old, number, &at);
  if ((add != 0) == has) return;
  int count = old ? old->count : 0;
  int newCount = add ? count + 1 : count - 1;
  CList* list = nullptr;
  if (newCount > 0) {
    int room = (newCount + kStep - 1) / kStep * kStep;
    list = (CList*)malloc(sizeof(CList) + (size_t)room * sizeof(DWORD));
    // Without memory the old list stays in force.
    if (!list) return;
    list->count = newCount;
    if (add) {
      if (at) memcpy(list->Items(), old->Items(), (size_t)at * sizeof(DWORD));
      list->Items()[at] = number;
      if (count > at) memcpy(list->Items() + at + 1, old->Items() + at, (size_t)(count - at) * sizeof(DWORD));
    } else {
      if (at) memcpy(list->Items(), old->Items(), (size_t)at * sizeof(DWORD));
      if (count - at - 1 > 0) memcpy(list->Items() + at, old->Items() + at + 1, (size_t)(count - at - 1) * sizeof(DWORD));
    }
  }
  // The swap has to come before the wait: a callback that begins later loads the new list, so only
  // one already running can hold the old.
  slot.store(list, std::memory_order_seq_cst);
  if (old) {
    if (timer) timer->WaitForCallback();
    free(old);
  }
}

bool CSeqTrackFilter::Matches(int set, int channel, DWORD number) const {
  if (Has(m_lists[set][0].load(std::memory_order_seq_cst), number, nullptr)) return true;
  return channel >= 0 && channel < 16 && Has(m_lists[set][channel + 1].load(std::memory_order_seq_cst), number, nullptr);
}
