// The Sync bar: the song's SMPTE format as a list ("24", "25", "30D",
// "30N"), chosen while the song does not play. The resource's Transmit MMC
// button is taken off the bar.
#pragma once

#include "CFieldToolBar.h"

class CToolBarSync : public CFieldToolBar {
public:
  BOOL CreateControls() override;
  CComboBox m_list;

protected:
  void UpdateFields(CSeq* pSeq) override;
  void OnControl(UINT nId, WORD nCode) override;
};
