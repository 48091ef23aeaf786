// The Extract Timing page: the pulse finder's trigger level and minimum
// length, the steady-rhythm search, the tempo changes with the expected
// pulse duration (a note value), and the conversion of pulses to notes with
// their key and velocities.
#pragma once

#include "CGenPropertyPage.h"

struct CExtractTimingProps;

class CExtractTimingPropPage : public CGenPropertyPage {
 public:
  explicit CExtractTimingPropPage(CExtractTimingProps* pProps);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // A trigger level as the page keeps it: a positive one (an old
  // percentage) becomes 20 x log10(level / 100) dB, truncated toward zero.
  static int TriggerToDb(int nLevel);

 private:
  void UpdateEnabling();

  CExtractTimingProps* m_pProps;
};
