// A peak lamp: lights when a level reaches its threshold and goes out some
// ticks after the level fell below it. Levels arrive once per meter tick;
// each lower level counts two and the tick's repaint one, and the lamp goes
// out once the count since the last level at the threshold passes 40.
#pragma once

#include "CMFC_LEDIndicator.h"

class CPeakIndicator : public CMFC_LEDIndicator {
public:
  explicit CPeakIndicator(float threshold) : m_fThreshold(threshold) {}

  void SetLevel(float dB);
  void Reset() { SetOn(FALSE); m_nCount = 0; }

  static constexpr int kOffCount = 40;
  float m_fThreshold;
  int m_nCount = 0;
};
