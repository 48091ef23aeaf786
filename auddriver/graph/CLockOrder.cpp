/*
 * Records for each thread which ranked locks it holds and reports a lock taken against the order.
 * Enter checks before it records, and Leave drops the record; the list is thread-local and needs
 * no lock, while the handler is shared and therefore atomic.
 */
#include "CLockOrder.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace sonadrive {

namespace {

struct Held {
  const void* pLock;
  int nRank;
};
// Locks nest a few deep; deeper nesting is not checked.
constexpr int kMaxHeld = 16;
thread_local Held t_held[kMaxHeld];
thread_local int t_nHeld = 0;

void Abort(int nHeld, int nRank) {
  std::fprintf(stderr, "Sonadrive: lock of rank %d taken while holding rank %d\n", nRank, nHeld);
  std::abort();
}
std::atomic<CLockOrder::Handler> s_handler{Abort};

}  // namespace

void CLockOrder::SetViolationHandler(Handler h) { s_handler = h ? h : Abort; }

void CLockOrder::Enter(const void* pLock, int nRank) {
  int nHighest = 0;
  for (int i = 0; i < t_nHeld; i++) {
    if (t_held[i].pLock == pLock) nHighest = -1;   // re-entered: always allowed
    if (nHighest >= 0 && t_held[i].nRank > nHighest) nHighest = t_held[i].nRank;
  }
  // Equal ranks pass. Holding rank 3 and taking rank 1 calls the handler with (3, 1).
  if (nHighest > nRank) s_handler.load()(nHighest, nRank);
  if (t_nHeld < kMaxHeld) t_held[t_nHeld] = Held{pLock, nRank};
  t_nHeld++;
}

void CLockOrder::Leave(const void* pLock) {
  // Searches from the newest entry, so a lock entered twice stays listed until its second Leave.
  for (int i = (t_nHeld < kMaxHeld ? t_nHeld : kMaxHeld) - 1; i >= 0; i--)
    if (t_held[i].pLock == pLock) {
      for (int k = i; k + 1 < t_nHeld && k + 1 < kMaxHeld; k++) t_held[k] = t_held[k + 1];
      break;
    }
  if (t_nHeld > 0) t_nHeld--;
}

}  // namespace sonadrive
