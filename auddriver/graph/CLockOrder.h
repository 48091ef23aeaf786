// The order in which the graph's locks may be taken on one thread: a lock
// of lower rank never after one of higher rank (taking a lock again that the
// thread holds is always allowed). The service pass and the application
// thread both follow it, so they cannot wait for each other in a circle.
// Debug builds check every ranked lock and abort on a wrong order (tests
// may install a handler instead); release builds only take the locks.
#pragma once

#include "dshow/CCritSec.h"

namespace sonadrive {

enum ELockRank {
  LOCKRANK_GRAPH = 1,            // a graph's own lock
  LOCKRANK_RENDER_FILTER = 2,    // the renderer's filter lock (state changes)
  LOCKRANK_RENDER_STATE = 3,     // the renderer's state lock (blocks, end of stream)
};

class CLockOrder {
 public:
  typedef void (*Handler)(int nHeldRank, int nRank);
  // Null restores the default (abort).
  static void SetViolationHandler(Handler h);
  static void Enter(const void* pLock, int nRank);
  static void Leave(const void* pLock);
};

// Holds a CCritSec of a rank for a scope.
class CRankedLock {
 public:
  CRankedLock(CCritSec* pLock, int nRank) : m_pLock(pLock) {
#ifndef NDEBUG
    CLockOrder::Enter(pLock, nRank);
#else
    (void)nRank;
#endif
    m_pLock->Lock();
  }
  ~CRankedLock() {
    m_pLock->Unlock();
#ifndef NDEBUG
    CLockOrder::Leave(m_pLock);
#endif
  }
  CRankedLock(const CRankedLock&) = delete;
  CRankedLock& operator=(const CRankedLock&) = delete;

 private:
  CCritSec* m_pLock;
};

}  // namespace sonadrive
