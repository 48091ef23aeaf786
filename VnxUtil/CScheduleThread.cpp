#include "CScheduleThread.h"

#include <cstdio>
#include <new>

CScheduleThread::CScheduleThread()
    : m_hThread(nullptr),
      m_hWake(nullptr),
      m_dwThreadId(0),
      m_bStop(FALSE),
      m_cs{},
      m_bPaused(TRUE),
      m_nLastId(0),
      m_hClockMoved(nullptr),
      m_nPasses(0) {
  InitializeCriticalSection(&m_cs);
}

CScheduleThread::~CScheduleThread() {
  if (m_hThread) Stop();
  DeleteTimers();  // timers added while no thread ran
  DeleteCriticalSection(&m_cs);
}

CScheduleThread& GetScheduleThread() {
  static CScheduleThread s_thread;
  return s_thread;
}

BOOL CScheduleThread::Start(int nPriority) {
  if (m_hThread) return FALSE;
  m_bStop = FALSE;
  {
    CCritSecLock lock(&m_cs);
    // Paused unless timers were registered before the start.
    m_bPaused = m_timers.GetCount() == 0;
  }
  m_nPasses = 0;
  m_hWake = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_hClockMoved = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_hWake || !m_hClockMoved) {
    CloseHandles();
    return FALSE;
  }
  AddClockListener(OnClockMoved, this);
  DWORD tid = 0;
  m_hThread = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &tid);
  if (!m_hThread) {
    RemoveClockListener(OnClockMoved, this);
    CloseHandles();
    return FALSE;
  }
  m_dwThreadId = tid;
  const int priority = GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS ? THREAD_PRIORITY_IDLE : nPriority;
  SetThreadPriority(m_hThread, priority);
  ResumeThread(m_hThread);
  return TRUE;
}

BOOL CScheduleThread::Stop() {
  if (!m_hThread) return TRUE;
  m_bStop = TRUE;
  SetEvent(m_hWake);
  if (GetCurrentThreadId() == m_dwThreadId) return FALSE;  // cannot wait for itself
  if (WaitForSingleObject(m_hThread, kStopReportMs) == WAIT_TIMEOUT) {
    // A client is still inside its call. Its timer record and the lock must
    // outlive it, so there is nothing to do but wait.
    std::fprintf(stderr, "Fretmora: the scheduling thread has not ended %u ms after a stop; waiting for it\n",
                 (unsigned)kStopReportMs);
    WaitForSingleObject(m_hThread, INFINITE);
  }
  RemoveClockListener(OnClockMoved, this);
  DeleteTimers();
  CloseHandles();
  return TRUE;
}

void CScheduleThread::DeleteTimers() {
  CCritSecLock lock(&m_cs);
  for (int i = 0; i < m_timers.GetCount(); ++i) delete m_timers.GetValueAt(i);
  m_timers.RemoveAll();
}

void CScheduleThread::CloseHandles() {
  for (HANDLE* h : {&m_hThread, &m_hWake, &m_hClockMoved}) {
    if (*h) CloseHandle(*h);
    *h = nullptr;
  }
  m_dwThreadId = 0;
}

void CScheduleThread::Wake() {
  if (m_hWake) SetEvent(m_hWake);
}

BOOL CScheduleThread::AddTimer(IScheduleClient* pClient, DWORD dwPeriod, int* pId) {
  if (pId) *pId = 0;
  if (!pClient) return FALSE;
  Timer* t = new (std::nothrow) Timer{pClient, 0, dwPeriod};
  if (!t) return FALSE;
  int id;
  {
    CCritSecLock lock(&m_cs);
    id = ++m_nLastId;
    t->due = GetTickCount() + dwPeriod;
    if (!m_timers.Add(id, t)) {
      delete t;
      return FALSE;
    }
  }
  if (pId) *pId = id;
  if (m_bPaused)
    Resume();
  else
    Wake();  // the thread may be sleeping towards a later due time
  return TRUE;
}

BOOL CScheduleThread::SetTimerPeriod(int id, DWORD dwPeriod) {
  {
    CCritSecLock lock(&m_cs);
    Timer* t = nullptr;
    if (!m_timers.Lookup(id, &t)) return FALSE;
    if (t->period == dwPeriod) return TRUE;
    t->period = dwPeriod;
    t->due = GetTickCount() + dwPeriod;
  }
  if (m_bPaused)
    Resume();
  else
    Wake();
  return TRUE;
}

BOOL CScheduleThread::RemoveTimer(int id) {
  bool last;
  {
    CCritSecLock lock(&m_cs);
    Timer* t = nullptr;
    if (!m_timers.Lookup(id, &t)) return FALSE;
    m_timers.RemoveKey(id);
    delete t;
    last = m_timers.GetCount() == 0;
  }
  if (last && !m_bPaused) Pause();
  return TRUE;
}

int CScheduleThread::GetTimerCount() {
  CCritSecLock lock(&m_cs);
  return m_timers.GetCount();
}

void CScheduleThread::Resume() {
  if (m_bPaused.exchange(FALSE)) Wake();
}

void CScheduleThread::Pause() {
  if (!m_bPaused.exchange(TRUE)) Wake();
}

DWORD CScheduleThread::ThreadProc(LPVOID param) {
  static_cast<CScheduleThread*>(param)->Run();
  return 0;
}

void CScheduleThread::OnClockMoved(void* context) {
  auto* self = static_cast<CScheduleThread*>(context);
  if (self->m_hClockMoved) SetEvent(self->m_hClockMoved);
}

bool CScheduleThread::CallDueTimers(DWORD* pNextDue) {
  const DWORD now = GetTickCount();
  bool any = false;
  LONG nearest = 0;  // the earliest due time, as milliseconds from now
  CCritSecLock lock(&m_cs);
  for (int i = 0; i < m_timers.GetCount();) {
    const int id = m_timers.GetKeyAt(i);
    Timer* t = m_timers.GetValueAt(i);
    // Tick counts wrap at 32 bits: compare by signed difference.
    if ((LONG)(now - t->due) >= 0) {
      t->client->OnSchedule(id);
      // The client may have removed its timer (or others) meanwhile; ids
      // are never reused, so finding the id again means the same record.
      if (!m_timers.Lookup(id, &t)) t = nullptr;
      if (t) t->due = now + t->period;
    }
    if (t) {
      const LONG d = (LONG)(t->due - now);
      if (!any || d < nearest) nearest = d;
      any = true;
    }
    i = m_timers.FindIndex(id + 1);
  }
  *pNextDue = now + (DWORD)nearest;
  return any;
}

void CScheduleThread::Run() {
  const HANDLE handles[2] = {m_hWake, m_hClockMoved};
  while (!m_bStop) {
    DWORD timeout = INFINITE;
    DWORD nextCheck = 0;
    DWORD nextDue = 0;
    if (!m_bPaused && CallDueTimers(&nextDue)) {
      const DWORD cur = GetTickCount();
      LONG wait = (LONG)(nextDue - cur);
      if (wait < (LONG)kMinWaitMs) wait = kMinWaitMs;
      nextCheck = cur + (DWORD)wait;
      timeout = (DWORD)wait;
    }
    ++m_nPasses;  // counted once the pass has chosen its wait
    // Sleep until woken, or until the tick count reaches the next check
    // (under a stepped clock real time-outs alone do not move the ticks).
    for (;;) {
      const DWORD r = WaitForMultipleObjects(2, handles, FALSE, timeout);
      if (r == WAIT_OBJECT_0) break;
      if (r == WAIT_FAILED) {
        Sleep(kMinWaitMs);  // never spin
        break;
      }
      if (timeout == INFINITE) continue;  // a clock step while paused
      const LONG left = (LONG)(nextCheck - GetTickCount());
      if (left <= 0) break;
      timeout = (DWORD)left;
    }
  }
}
