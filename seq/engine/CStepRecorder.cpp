/*
 * Turns live MIDI input into clip events at a fixed step position. The monitor calls the recorder
 * for each message; notes raise and lower a count of held keys, and the release that brings it to
 * 0 moves the position on and posts to the window. The free functions below manage the one
 * recorder: it is made, registered, given its settings with SeqSetStepRecordParams, and
 * unregistered before it is deleted.
 */
#include "CStepRecorder.h"

#include <atomic>
#include <new>

#include "CEvent.h"
#include "CStream.h"
#include "SeqEngine.h"
#include "SeqInput.h"
#include "SeqPatchEvents.h"
#include "win32/Win32PostQueue.h"

namespace {
// Made and deleted on the user-interface thread.
CStepRecorder* g_pRecorder = nullptr;
}  // namespace

CStepRecorder::CStepRecorder(CStream* pClip, HWND hWnd) : m_pClip(pClip), m_hWnd(hWnd) { InitializeCriticalSection(&m_lock); }

CStepRecorder::~CStepRecorder() { DeleteCriticalSection(&m_lock); }

void CStepRecorder::Insert(const CEvent& e) { m_pClip->InsertEvent(m_pClip->FindFirstAfter((LONG)e.GetTime()), e); }

void CStepRecorder::OnMidiMessage(DWORD dwMsg, int) {
  CCritSecLock lock(&m_lock);
  int status = (int)(dwMsg & 0xFF), d1 = (int)((dwMsg >> 8) & 0x7F), d2 = (int)((dwMsg >> 16) & 0x7F);
  // Only channel messages (0x80 to 0xEF) are recorded here; clock and other system messages are
  // dropped.
  if (!m_pClip || status < 0x80 || status > 0xEF) return;
  int kind = status & 0xF0;
  // MIDI allows a note-on with velocity 0 as a release, so both forms count as key up.
  if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
    // Keys held when the recorder was made count below 0 on release.
    if (m_nHeldKeys-- == 1) {
      // For a chord of three the count runs 3, 2, 1, and only the third release finds 1 and takes
      // the step. All three notes thus share one time.
      m_dwTime += (DWORD)m_nStepSize;
      // Posted, not sent: the lock is held here, and waiting for a window that wants the same lock
      // would block both threads.
      if (m_hWnd) PostMessage(m_hWnd, WM_SEQ_STEP_RECORDED, 0, 0);
    }
    return;
  }
  // Controller 123 is "all notes off", which keyboards may send on release; it is not part of the
  // music.
  if (kind == 0xB0 && d1 == 123) return;
  CEvent e;
  SeqMakeInputEvent(dwMsg, (LONG)m_dwTime, m_wDuration, e);
  if (kind == 0x90) {
    m_nHeldKeys++;
    if (m_nVelocity) e.SetVelocity(m_nVelocity);
  }
  if (kind == 0xC0)
    SeqAddPatchEvent(e, m_pClip, m_pClip->FindFirstAfter((LONG)m_dwTime), TRUE);
  else
    Insert(e);
}

void CStepRecorder::OnSysx(const BYTE* pData, DWORD dwLength, int) {
  CCritSecLock lock(&m_lock);
  if (!m_pClip) return;
  CEvent e;
  e.InitSysxData(CEvent::SysxData, pData, (int)(dwLength & 0xFFFF));
  e.SetTime(m_dwTime);
  Insert(e);
  if (e.HasPayload()) e.FreePayload();
}

void CStepRecorder::SetParams(DWORD dwTime, WORD wDuration, int nVelocity, int nStepSize) {
  // All four settings change under one lock, so no message is recorded with a mix of old and new
  // ones.
  CCritSecLock lock(&m_lock);
  m_dwTime = dwTime;
  m_wDuration = wDuration;
  m_nVelocity = nVelocity;
  m_nStepSize = nStepSize;
}

DWORD CStepRecorder::GetTime() {
  CCritSecLock lock(&m_lock);
  return m_dwTime;
}

int CStepRecorder::GetHeldKeys() {
  CCritSecLock lock(&m_lock);
  return m_nHeldKeys;
}

BOOL SeqCreateStepRecorder(CStream* pClip, HWND hWnd) {
  if (g_SeqEngine.bPlaying || g_pRecorder) return FALSE;
  CStepRecorder* r = new (std::nothrow) CStepRecorder(pClip, hWnd);
  if (!r) return FALSE;
  // Registered before g_pRecorder is set, so a refused registration leaves no recorder behind and
  // a later call can try again.
  if (!CMidiInputMonitor::AddObserver(r)) {
    delete r;
    return FALSE;
  }
  g_pRecorder = r;
  return TRUE;
}

BOOL SeqDeleteStepRecorder() {
  if (!g_pRecorder) return FALSE;
  // Once removed no callback runs: the monitor's lock sees to that.
  CMidiInputMonitor::RemoveObserver(g_pRecorder);
  delete g_pRecorder;
  g_pRecorder = nullptr;
  return TRUE;
}

BOOL SeqIsStepRecording() { return g_pRecorder != nullptr; }
// The lock lives inside the recorder, so the pointer must not be used or held past
// SeqDeleteStepRecorder.
LPCRITICAL_SECTION SeqGetStepRecorderLock() { return g_pRecorder ? g_pRecorder->GetLock() : nullptr; }

void SeqSetStepRecordParams(DWORD dwTime, WORD wDuration, int nVelocity, int nStepSize) {
  if (g_pRecorder) g_pRecorder->SetParams(dwTime, wDuration, nVelocity, nStepSize);
}
