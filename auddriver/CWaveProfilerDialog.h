// The wave profiler's progress window: the device being measured and
// Cancel, which clears the run's flag (the profiler looks at it between
// formats); the animation steps through six frames as it works.
#pragma once

#include "CAudConfigDialog.h"

class CWaveProfilerDialog : public CAudConfigDialog {
public:
  explicit CWaveProfilerDialog(HWND parent);
  ~CWaveProfilerDialog() override;

  void OnCommand(int id, HWND ctl, UINT code) override;
  void SetDevice(const char* name);
  // The next of the six animation frames.
  void Animate();
  void Destroy();

  BOOL m_bRunning = FALSE;
  int m_nFrame = 0;   // 0..5
};
