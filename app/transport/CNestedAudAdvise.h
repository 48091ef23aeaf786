// The progress sink of an operation over several audio events: each event's
// own report (done of total) becomes one step of a display that runs from 0
// to the step count, so the display opens once and closes after the last
// step. An event's end (total 0) before the last step leaves it open.
#pragma once

#include "IAudAdvise.h"
#include "win32/Win32Types.h"

class CWnd;

class CNestedAudAdvise : public CAudProgressAdvise {
 public:
  void SetSteps(int nSteps, int nCurrent) {
    m_nSteps = nSteps;
    m_nCurrent = nCurrent;
  }
  int GetStepCount() const { return m_nSteps; }
  int GetCurrentStep() const { return m_nCurrent; }
  BOOL OnProgress(LONG done, LONG total, LPCSTR text, DWORD id) override;
  // Closes the display (when open) and forgets its parent.
  void Close();

 private:
  int m_nSteps = 0;
  int m_nCurrent = 0;
  CWnd* m_pParent = nullptr;
};

// The program's one nested sink.
CNestedAudAdvise* GetNestedAudAdvise();
