#include "CAudThread.h"

CAudThread::CAudThread() { InitializeCriticalSection(&m_cs); }

CAudThread::~CAudThread() {
  Destroy();
  DeleteCriticalSection(&m_cs);
}

BOOL CAudThread::Create() {
  if (m_hThread) return FALSE;
  m_bQuit = FALSE;
  m_bSuspended = TRUE;
  m_hEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_hEvent) return FALSE;
  m_hThread = CreateThread(nullptr, 0, &CAudThread::ThreadProc, this, 0, nullptr);
  if (!m_hThread) {
    CloseHandle(m_hEvent);
    m_hEvent = nullptr;
    return FALSE;
  }
  SetThreadPriority(m_hThread, THREAD_PRIORITY_IDLE);
  return TRUE;
}

void CAudThread::Destroy() {
  if (!m_hThread) return;
  m_bQuit = TRUE;
  SetEvent(m_hEvent);
  // The thread may be inside its client's work: nothing it uses is closed
  // before it has ended.
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  CloseHandle(m_hEvent);
  m_hThread = nullptr;
  m_hEvent = nullptr;
}

void CAudThread::Resume() {
  if (!m_bSuspended) return;
  m_bSuspended = FALSE;
  CCritSecLock lock(&m_cs);
  if (m_hEvent) SetEvent(m_hEvent);
}

void CAudThread::Suspend() {
  if (m_bSuspended) return;
  m_bSuspended = TRUE;
  // Taking the lock waits for a client call in progress.
  CCritSecLock lock(&m_cs);
  if (m_hEvent) SetEvent(m_hEvent);
}

void CAudThread::SetPriority(int priority) {
  if (m_hThread) SetThreadPriority(m_hThread, priority);
}

int CAudThread::GetPriority() const { return m_hThread ? GetThreadPriority(m_hThread) : THREAD_PRIORITY_ERROR_RETURN; }

DWORD CAudThread::ThreadProc(LPVOID self) {
  static_cast<CAudThread*>(self)->Run();
  return 0;
}

void CAudThread::Run() {
  while (!m_bQuit) {
    WaitForSingleObject(m_hEvent, m_bSuspended ? INFINITE : m_dwInterval.load());
    if (m_bQuit) break;
    if (m_bSuspended) continue;
    CCritSecLock lock(&m_cs);
    // A Suspend between the wait and the lock has returned already: no call
    // may start after it.
    if (m_bSuspended || m_bQuit) continue;
    if (IAudThreadClient* client = m_pClient.load()) client->OnThreadWake();
  }
}
