// The MIDI activity light in the desktop's notification area: a worker
// thread asks the engine every 20 ms whether MIDI came in or went out within
// the residue time and swaps the icon when that changes. Optional and
// remembered ("MIDI Activity Monitor"\"Enabled").
#pragma once

#include <atomic>

#include "AfxNotifyIcon.h"
#include "win32/Win32Sync.h"

class CMidiActivityMonitor {
 public:
  // At start-up: starts when "Enabled" (default 1) is set.
  static void StartMidiActivityMonitor();
  // At shut-down.
  static void StopMidiActivityMonitor();
  // Stops a running monitor or starts a stopped one; "Enabled" remembers.
  static void ToggleMidiActivityMonitor();
  static BOOL IsRunning();

  // Starts with the residue time (ms); FALSE, and off, when the icon cannot
  // be added or the thread not started.
  static BOOL Start(DWORD nResidueMs);
  static void Stop();

  // For checks: the icon of a state while running; the activity query the
  // worker asks (null: the engine's).
  static HICON GetStateIcon(int nState);
  static void SetActivitySource(WORD (*pfn)(DWORD nResidueMs));

 private:
  static DWORD ThreadMain(LPVOID);
  void Run();

  HICON m_icons[4] = {};
  HANDLE m_hThread = nullptr;
  // Written by the main thread, read by the worker every 20 ms.
  std::atomic<bool> m_bStop{false};
  int m_nLastState = 0;
  DWORD m_nResidueMs = 200;
};
