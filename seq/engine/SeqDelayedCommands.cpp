/*
 * Keeps commands in a min-heap on their tick and runs them when a caller reports that the tick has
 * come. The SeqQueue functions build an entry and hand it to Push, which may wait for room; the
 * SeqRun functions share RunWhile, which pops one entry under the lock, then runs and releases it
 * outside. An entry owns its event copy or factory reference from a successful Push until Release;
 * after a refused Push the caller still owns them.
 */
#include "SeqDelayedCommands.h"

#include <atomic>
#include <new>

#include "CEvent.h"
#include "CMidiOutDev.h"
#include "SeqEngine.h"
#include "SeqEngineLocks.h"
#include "SeqMci.h"
#include "SeqThreads.h"
#include "win32/Win32Time.h"

namespace {

struct SeqDelayedCommand {
  LONG lTime;
  int nKind;                    // 0 song event, 1 plug-in data
  const CEvent* pEvent;         // kind 0
  CEvent* pOwned;               // kind 0: the queue's own copy, or null
  int nPort;                    // kind 1
  IMfxBufferFactory* pFactory;  // kind 1: one reference held
  MFX_HBUFFER hData;            // kind 1
};

// Slot 0 is not used by the heap.
SeqDelayedCommand g_heap[SEQ_DELAYED_COMMANDS + 1];
int g_nCount = 0;
std::atomic<int> g_nRefused{0};
// Off by default, so the thread whose poll makes room never sleeps waiting for itself.
thread_local BOOL t_bMayWait = FALSE;

void Release(SeqDelayedCommand& c) {
  if (c.pFactory) c.pFactory->Release();
  delete c.pOwned;
  // Clearing the entry makes a second Release of it do nothing.
  c = SeqDelayedCommand();
}

BOOL PushLocked(const SeqDelayedCommand& c) {
  if (g_nCount >= SEQ_DELAYED_COMMANDS) return FALSE;
  int i = ++g_nCount;
  // Parents that are not earlier move down one level until the new entry fits. Entries of equal
  // time therefore have no promised order of arrival.
  while (i > 1 && g_heap[i / 2].lTime >= c.lTime) {
    g_heap[i] = g_heap[i / 2];
    i /= 2;
  }
  g_heap[i] = c;
  return TRUE;
}

BOOL IsSysx(const SeqDelayedCommand& c) {
  if (c.nKind == 1) return TRUE;
  const CEvent* e = c.pOwned ? c.pOwned : c.pEvent;
  return e && e->GetType() == CEvent::SysxBank;
}

BOOL Push(const SeqDelayedCommand& c) {
  // A waiting play thread gives the poll on the user-interface thread time to
  // run what is due: at most two pump windows.
  DWORD waitUntil = GetTickCount() + 2 * (DWORD)SeqGetPumpDataMsec();
  for (;;) {
    {
      CCritSecLock lock(SeqGetDelayedCommandLock());
      if (PushLocked(c)) return TRUE;
    }
    // The lock is free here, so the poll can pop entries during the sleep. The signed difference
    // survives the wrap of GetTickCount: with waitUntil 5 and a count of 0xFFFFFFF0 it is -21, so
    // waiting goes on.
    if (!t_bMayWait || !IsSysx(c) || !SeqIsPlaying() || (LONG)(GetTickCount() - waitUntil) >= 0) break;
    Sleep(1);
  }
  ++g_nRefused;
  return FALSE;
}

// Takes the earliest entry out; the caller runs and releases it.
SeqDelayedCommand PopLocked() {
  // Needs at least one entry. Times 10, 20, 15, 40 in slots 1 to 4: 10 is taken, 40 has to be
  // placed again, the smaller child 15 moves up to slot 1 and 40 lands in slot 3. Slots beyond
  // g_nCount keep stale pointers that must not be released.
  SeqDelayedCommand top = g_heap[1];
  SeqDelayedCommand last = g_heap[g_nCount--];
  int i = 1;
  for (;;) {
    int child = 2 * i;
    if (child > g_nCount) break;
    if (child < g_nCount && g_heap[child + 1].lTime < g_heap[child].lTime) child++;
    if (g_heap[child].lTime >= last.lTime) break;
    g_heap[i] = g_heap[child];
    i = child;
  }
  if (g_nCount > 0) g_heap[i] = last;
  return top;
}

void Run(SeqDelayedCommand& c) {
  if (c.nKind == 0) {
    const CEvent* e = c.pOwned ? c.pOwned : c.pEvent;
    if (!e) return;
    if (e->GetType() == CEvent::MCIcmd)
      SeqRunMciCommand(e->GetText());
    else if (e->GetType() == CEvent::SysxBank)
      SeqSendPlaySongSysxBank(e->GetData1());
    return;
  }
  // Data that cannot be sent is skipped; RunWhile still releases its reference.
  if (!SeqGetPlaySong() || c.nPort < 0 || !c.pFactory) return;
  CMidiOutDev* d = SeqGetMidiOutPort(c.nPort);
  void* p = nullptr;
  DWORD cb = 0;
  if (d && SUCCEEDED(c.pFactory->GetPointer(c.hData, &p, &cb))) SeqSendSysx(d, static_cast<const BYTE*>(p), cb);
}

void RunWhile(bool (*due)(LONG, LONG), LONG lTick) {
  for (;;) {
    SeqDelayedCommand c;
    {
      // Locked anew for each entry, so commands can be queued while one runs, and the new earliest
      // is looked at every time.
      CCritSecLock lock(SeqGetDelayedCommandLock());
      if (g_nCount == 0 || !due(g_heap[1].lTime, lTick)) return;
      c = PopLocked();
    }
    Run(c);
    Release(c);
  }
}

}  // namespace

BOOL SeqQueueEventCommand(LONG lTick, const CEvent* pEvent) {
  if (!pEvent) return FALSE;
  SeqDelayedCommand c{lTick, 0, pEvent, nullptr, -1, nullptr, 0};
  return Push(c);
}

BOOL SeqQueueEventCopyCommand(LONG lTick, const CEvent& rec) {
  CEvent* copy = new (std::nothrow) CEvent(rec);
  if (!copy) return FALSE;
  SeqDelayedCommand c{lTick, 0, nullptr, copy, -1, nullptr, 0};
  if (Push(c)) return TRUE;
  delete copy;
  return FALSE;
}

BOOL SeqQueueDataCommand(LONG lTick, int nPort, IMfxBufferFactory* pFactory, MFX_HBUFFER hData) {
  if (!pFactory) return FALSE;
  // Taken before Push, because once the entry is in the heap another thread may run and release it
  // before Push returns.
  pFactory->AddRef();
  SeqDelayedCommand c{lTick, 1, nullptr, nullptr, nPort, pFactory, hData};
  if (Push(c)) return TRUE;
  pFactory->Release();   // dropped: the reference goes with it
  return FALSE;
}

void SeqRunDueCommands(LONG lTick) {
  RunWhile([](LONG t, LONG tick) { return t <= tick; }, lTick);
}

void SeqRunAllCommands() {
  RunWhile([](LONG, LONG) { return true; }, 0);
}

void SeqDiscardCommands() {
  CCritSecLock lock(SeqGetDelayedCommandLock());
  for (int i = 1; i <= g_nCount; i++) Release(g_heap[i]);
  g_nCount = 0;
}

int SeqGetDelayedCommandCount() {
  CCritSecLock lock(SeqGetDelayedCommandLock());
  return g_nCount;
}

int SeqGetRefusedCommandCount() { return g_nRefused.load(); }
void SeqSetMayWaitForCommandRoom(BOOL bMay) { t_bMayWait = bMay; }
