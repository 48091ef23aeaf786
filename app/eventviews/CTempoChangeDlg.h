// The Tempo Change page: the values of Tempo Change's six methods, the
// random variation and the removal of repeated tempos, over the program's
// block. Only the controls of the chosen method are enabled (the tempo
// boxes of a ramp or a gradual change also not while their "Lock Current
// Tempo" is ticked), whenever the page shows its values and whenever a
// choice that decides it is clicked. Stretch Audio is not offered. The page
// persists its values in binding order: the eight of the ramp and the
// single tempo with the method first, then the others.
#pragma once

#include "AfxCtrl.h"
#include "CGenPropertyPage.h"

struct CCmdTempoChangeProps;

class CTempoChangeDlg : public CGenPropertyPage {
 public:
  explicit CTempoChangeDlg(CCmdTempoChangeProps* pProps);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // Enables the controls of the method checked on the page.
  void ApplyEnabling();

 private:
  // The checked method button, 0..5 (the value's own when none is).
  int CheckedMethod();
  void Enable(int nId, BOOL bOn);

  CCmdTempoChangeProps* m_pProps;
  CComboBox m_curve;
};

// Installs the page as the one Tempo Change shows
// (CDocCommandHooks::makeTempoChangePage).
void InstallTempoChangePage();
