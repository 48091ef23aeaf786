/*
 * Arms a window timer and a clock listener together; both reach the owner as the same WM_TIMER
 * message, and a stored deadline decides whether a step is due.
 */
#include "CAutoRepeat.h"

#include "win32/Win32Time.h"

CAutoRepeat::~CAutoRepeat() { Stop(); }

void CAutoRepeat::Start(CWnd* pWnd, UINT_PTR nTimer) {
  Stop();
  m_hWnd = pWnd->m_hWnd;
  m_nTimer = nTimer;
  m_nNext = GetTickCount() + kFirstDelayMs;
  m_bRunning = TRUE;
  pWnd->SetTimer(nTimer, kPollMs, nullptr);
  AddClockListener(&CAutoRepeat::OnClockMoved, this);
}

BOOL CAutoRepeat::Due() {
  if (!m_bRunning) return FALSE;
  const DWORD now = GetTickCount();
  // The signed difference survives the tick count's wrap: 0xFFFFFFFB against a deadline of 5 gives
  // -10, not due.
  if ((int)(now - m_nNext) < 0) return FALSE;
  m_nNext = now + kNextDelayMs;
  return TRUE;
}

void CAutoRepeat::Stop() {
  if (!m_bRunning) return;
  m_bRunning = FALSE;
  RemoveClockListener(&CAutoRepeat::OnClockMoved, this);
  if (CWnd* w = CWnd::FromHandle(m_hWnd); w && w->m_hWnd) w->KillTimer(m_nTimer);
}

void CAutoRepeat::OnClockMoved(void* context) {
  auto* self = static_cast<CAutoRepeat*>(context);
  if (self->m_bRunning) ::PostMessage(self->m_hWnd, WM_TIMER, self->m_nTimer, 0);
}
