// The Cut and Delete dialog: which kinds of material go, whether audio
// events are split at the range's edges, whether the hole closes and
// whether it closes by whole measures. It edits the program's remembered
// Cut/Delete settings. With "Delete Hole" checked every box is open (a hole
// closes in every kind chosen, whether the range holds any or not);
// unchecked, only the kinds the selection holds are, and never Align.
#pragma once

#include "CGenDialog.h"

class CCmdCutOrDeleteProps;
class CTrkEvtSelection;

class CEditCutDlg : public CGenDialog {
 public:
  CEditCutDlg(CCmdCutOrDeleteProps* pProps, CTrkEvtSelection* pSel, BOOL bCut, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void UpdateEnabling();

  CTrkEvtSelection* m_pSel;
  BOOL m_bCut;
};
