// An engine worker thread: it sleeps on its event (or for its interval) and
// on each wake-up runs its client's work under its critical section, so
// that Suspend returns only after a call in progress has finished.
#pragma once

#include <atomic>

#include "IAudAdvise.h"
#include "win32/Win32Sync.h"

class CAudThread {
public:
  CAudThread();
  ~CAudThread();
  CAudThread(const CAudThread&) = delete;
  CAudThread& operator=(const CAudThread&) = delete;

  // Starts the thread suspended at idle priority; FALSE when one runs.
  BOOL Create();
  // Ends the thread and waits until it has ended before closing anything.
  void Destroy();
  void Resume();
  void Suspend();

  void SetInterval(DWORD ms) { m_dwInterval = ms; }
  DWORD GetInterval() const { return m_dwInterval; }
  void SetPriority(int priority);
  int GetPriority() const;
  void SetClient(IAudThreadClient* client) { m_pClient = client; }
  BOOL IsSuspended() const { return m_bSuspended; }
  BOOL IsAlive() const { return m_hThread != nullptr; }
  HANDLE GetThreadHandle() const { return m_hThread; }

private:
  static DWORD ThreadProc(LPVOID self);
  void Run();

  HANDLE m_hEvent = nullptr;   // auto-reset
  HANDLE m_hThread = nullptr;
  CRITICAL_SECTION m_cs;
  std::atomic<BOOL> m_bQuit{FALSE};
  std::atomic<BOOL> m_bSuspended{TRUE};
  std::atomic<DWORD> m_dwInterval{20};
  std::atomic<IAudThreadClient*> m_pClient{nullptr};
};
