// The wave profiler's progress window: the device being measured and
// Cancel, which clears the run's flag (the profiler looks at it between
// formats); the animation steps through six frames as it works.
#pragma once

#include "CAudConfigDialog.h"

class CWaveProfilerDialog : public CAudConfigDialog {
public:
  explicit CWaveProfilerDialog(HWND parent);
  ~CWaveProfilerDialog() override;

  BOOL OnInitDialog() override;
  void OnCommand(int id, HWND ctl, UINT code) override;
  void SetDevice(const char* name);
  // The next of the six animation frames, shown in the icon.
  void Animate();
  void Destroy();

  BOOL m_bRunning = FALSE;
  int m_nFrame = 0;   // 0..5
  HICON m_icons[6] = {};   // the frames (icons 105 to 110); owned

private:
  void ShowFrame();
};
