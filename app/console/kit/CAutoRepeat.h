// The repeat of a held control: its first step at once (the owner takes
// it), the second 500 ms later, then one every 50 ms, timed on the layer's
// clock (GetTickCount, which a test's stepped clock drives). A timer of the
// owner window polls it every 10 ms, and every move of a stepped clock
// polls it at once; the owner steps when Due answers TRUE. No local
// message loop runs: the owner's other messages go on as they come.
#pragma once

#include "CWnd.h"

class CAutoRepeat {
 public:
  static constexpr DWORD kFirstDelayMs = 500, kNextDelayMs = 50, kPollMs = 10;
  CAutoRepeat() = default;
  ~CAutoRepeat();
  CAutoRepeat(const CAutoRepeat&) = delete;
  CAutoRepeat& operator=(const CAutoRepeat&) = delete;

  // Call after the first step; polls come to the window as WM_TIMER nTimer.
  void Start(CWnd* pWnd, UINT_PTR nTimer);
  // On WM_TIMER nTimer: whether the next step is due now (and when the one
  // after it is).
  BOOL Due();
  void Stop();
  BOOL IsRunning() const { return m_bRunning; }
  UINT_PTR GetTimerId() const { return m_nTimer; }

 private:
  static void OnClockMoved(void* context);
  HWND m_hWnd = nullptr;
  UINT_PTR m_nTimer = 0;
  DWORD m_nNext = 0;
  BOOL m_bRunning = FALSE;
};
