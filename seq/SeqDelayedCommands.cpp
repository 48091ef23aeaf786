/*
 * Holds commands that must run at a given song time in a fixed-size binary heap with the earliest
 * on top. Queue functions add under a lock; SeqRunDueCommands removes what is due and runs it on
 * the calling thread. A plug-in data command owns one reference to its buffer factory from
 * queueing until it is run, refused or discarded.
 */
#include "SeqDelayedCommands.h"

#include <atomic>

#include "CEvent.h"
#include "CMidiOutDev.h"
#include "CSeq.h"
#include "MfxEvent.h"
#include "SeqEngine.h"
#include "SeqEngineLocks.h"
#include "SeqMci.h"
#include "SeqThreads.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

namespace {

struct SeqDelayedCommand {
  LONG lTime;
  int nKind;  // 0 song event, 1 plug-in data
  // Borrowed, not copied: the event must outlive its stay in the queue.
  const CEvent* pEvent;
  int nPort;
  IMfxBufferFactory* pFactory;
  DWORD hData;
};

// Slot 0 is not used: the heap is 1-based.
SeqDelayedCommand g_heap[SEQ_DELAYED_COMMANDS + 1];
int g_nCount = 0;
std::atomic<int> g_nRefused{0};
// Kept per thread, so allowing one thread to wait does not make others block.
thread_local BOOL t_bMayWait = FALSE;

// Needs the lock and a free slot. Later parents move down until e fits: adding time 5 to 10, 30,
// 20 starts at slot 4, moves 30 and 10 down and puts 5 in slot 1.
void SiftUp(SeqDelayedCommand e) {
  int i = ++g_nCount;
  while (i > 1 && g_heap[i / 2].lTime > e.lTime) {
    g_heap[i] = g_heap[i / 2];
    i /= 2;
  }
  g_heap[i] = e;
}

// Needs the lock and at least one command. The last element refills the hole at the root, moving
// the smaller child up at each level: 5, 10, 20, 30 becomes 10, 30, 20.
SeqDelayedCommand PopEarliest() {
  SeqDelayedCommand top = g_heap[1];
  SeqDelayedCommand last = g_heap[g_nCount--];
  int i = 1;
  for (;;) {
    int c = i * 2;
    if (c > g_nCount) break;
    if (c < g_nCount && g_heap[c + 1].lTime < g_heap[c].lTime) ++c;
    if (g_heap[c].lTime >= last.lTime) break;
    g_heap[i] = g_heap[c];
    i = c;
  }
  if (g_nCount) g_heap[i] = last;
  return top;
}

void Release(SeqDelayedCommand& e) {
  if (e.nKind == 1 && e.pFactory) e.pFactory->Release();
  // Cleared so that a second Release does not drop the reference twice.
  e.pFactory = nullptr;
}

void Run(SeqDelayedCommand& e) {
  CSeq* pSeq = SeqGetPlaySong();
  if (e.nKind == 0 && e.pEvent) {
    int type = e.pEvent->GetType();
    if (type == CEvent::MCIcmd) {
      const char* psz = e.pEvent->GetText();
      if (psz) SeqRunMciCommand(psz);
    } else if (type == CEvent::SysxBank && pSeq) {
      SeqSendPlaySongSysxBank(e.pEvent->GetData1());
    }
  } else if (e.nKind == 1 && pSeq && e.nPort >= 0 && e.pFactory) {
    CMidiOutDev* pDev = SeqGetMidiOutPort(e.nPort);
    void* p = nullptr;
    DWORD cb = 0;
    if (pDev && SUCCEEDED(e.pFactory->GetPointer(e.hData, &p, &cb)) && p) SeqSendSysx(pDev, (const BYTE*)p, cb);
  }
  // Comes last, because the send above reads the buffer obtained from the factory.
  Release(e);
}

BOOL IsSysx(const SeqDelayedCommand& e) {
  return e.nKind == 1 || (e.pEvent && e.pEvent->GetType() == CEvent::SysxBank);
}

BOOL Add(const SeqDelayedCommand& e) {
  // A waiting play thread gives the poll on the user-interface thread time
  // to run what is due; about two pump windows of song time at most.
  DWORD waitUntil = GetTickCount() + 2 * (DWORD)SeqGetPumpDataMsec();
  for (;;) {
    {
      CCritSecLock lock(SeqGetDelayedCommandLock());
      if (g_nCount < SEQ_DELAYED_COMMANDS) {
        SiftUp(e);
        return TRUE;
      }
    }
    // The signed difference keeps the deadline right when the tick counter wraps: 0xFFFFFFFF
    // against a deadline of 5 gives -6, still before it. The lock is already released here, so
    // another thread can make room during the sleep.
    if (!t_bMayWait || !IsSysx(e) || (LONG)(GetTickCount() - waitUntil) >= 0 || !SeqIsPlaying()) break;
    Sleep(1);
  }
  ++g_nRefused;
  return FALSE;
}

}  // namespace

BOOL SeqQueueEventCommand(LONG lTick, const CEvent* pEvent) {
  if (!pEvent) return FALSE;
  return Add({lTick, 0, pEvent, -1, nullptr, 0});
}

BOOL SeqQueueDataCommand(LONG lTick, int nPort, IMfxBufferFactory* pFactory, DWORD hData) {
  if (!pFactory) return FALSE;
  // The reference is taken before queueing, since another thread may run and release the command
  // as soon as it is in the heap.
  pFactory->AddRef();
  SeqDelayedCommand e{lTick, 1, nullptr, nPort, pFactory, hData};
  if (Add(e)) return TRUE;
  Release(e);
  return FALSE;
}

void SeqRunDueCommands(LONG lTick) {
  for (;;) {
    SeqDelayedCommand e;
    {
      CCritSecLock lock(SeqGetDelayedCommandLock());
      if (!g_nCount || g_heap[1].lTime > lTick) return;
      e = PopEarliest();
    }
    // Run outside the lock: an MCI command or a system-exclusive send may take
    // a while and the play thread must not wait for it.
    Run(e);
  }
}

// The largest LONG makes every queued command due.
void SeqRunAllCommands() { SeqRunDueCommands(0x7FFFFFFF); }

void SeqDiscardCommands() {
  CCritSecLock lock(SeqGetDelayedCommandLock());
  while (g_nCount) {
    SeqDelayedCommand e = PopEarliest();
    // Drops the factory reference without running the command.
    Release(e);
  }
}

int SeqGetDelayedCommandCount() {
  CCritSecLock lock(SeqGetDelayedCommandLock());
  return g_nCount;
}

int SeqGetRefusedCommandCount() { return g_nRefused.load(); }
void SeqSetMayWaitForCommandRoom(BOOL bMay) { t_bMayWait = bMay; }
