// Step recording: the song does not play; each note or chord played on a
// MIDI keyboard is written into a clip at the current step position with a
// set duration, and when the last key is up the position moves on by the
// step size and the step-record window is told (WM_APP + 0x64, no values).
// The dialog owns the clip, the settings and the window; it must not edit
// the clip while the recorder exists.
//
// The observer methods run on the engine's input thread, the settings call
// on the user-interface thread; the recorder's lock serialises them.
#pragma once

#include "CMidiInputMonitor.h"
#include "win32/Win32Sync.h"

class CStream;
typedef struct HWND__* HWND;

constexpr UINT WM_SEQ_STEP_RECORDED = 0x8000 + 0x64;

class CStepRecorder final : public CMidiInputMonitor::CObserver {
 public:
  CStepRecorder(CStream* pClip, HWND hWnd);
  ~CStepRecorder() override;
  CStepRecorder(const CStepRecorder&) = delete;
  CStepRecorder& operator=(const CStepRecorder&) = delete;

  void OnMidiMessage(DWORD dwMsg, int nDevice) override;
  void OnSysx(const BYTE* pData, DWORD dwLength, int nDevice) override;
  void SetParams(DWORD dwTime, WORD wDuration, int nVelocity, int nStepSize);
  DWORD GetTime();
  int GetHeldKeys();
  // The lock the input thread inserts under; the window holds it while it
  // reads or edits the clip.
  LPCRITICAL_SECTION GetLock() { return &m_lock; }

 private:
  // Events go in at their time's place: stepping back writes among what is
  // there, never out of order.
  void Insert(const CEvent& e);

  DWORD m_dwTime = 0;
  CStream* m_pClip;
  HWND m_hWnd;
  WORD m_wDuration = 0;
  int m_nVelocity = 0;   // 0: as played
  int m_nStepSize = 0;
  int m_nHeldKeys = 0;
  CRITICAL_SECTION m_lock;
};

// The engine's one step recorder. FALSE while the engine plays or when one
// exists already.
BOOL SeqCreateStepRecorder(CStream* pClip, HWND hWnd);
BOOL SeqDeleteStepRecorder();
BOOL SeqIsStepRecording();
void SeqSetStepRecordParams(DWORD dwTime, WORD wDuration, int nVelocity, int nStepSize);
// The lock of the step recorder's clip; null without a recorder.
LPCRITICAL_SECTION SeqGetStepRecorderLock();
