// The Graphic EQ page: a vertical track bar per band (up is louder) and a
// label with the band's gain. Bands above half the song's sample rate are
// disabled and show 0 dB.
#pragma once

#include "CGenPropertyPage.h"

struct CGraphEqProps;

class CGraphicEQPropPage : public CGenPropertyPage {
 public:
  explicit CGraphicEQPropPage(CGraphEqProps* pProps);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

  // A gain as its label shows it: "-12dB", "+0dB", "+24dB".
  static CString FormatGain(int nGain);

 private:
  void RefreshLabels();

  CGraphEqProps* m_pProps;
};
