// "Module Manager": every strip of the track console with a check box that
// says whether it takes part in the row. The kind buttons select (and, the
// next time, deselect) every item of their kind; the space bar checks all
// selected items when any of them is unchecked, else unchecks them all. OK
// hands the checks to the strips' records and shows or hides the strips;
// Cancel changes nothing.
#pragma once

#include "AfxColl.h"
#include "CBaseConsoleView.h"
#include "CCheckListBox.h"
#include "CGenDialog.h"

class CConsoleCheckListBox : public CCheckListBox {
public:
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
};

class CManageTracksDlg : public CGenDialog {
public:
  using StripList = CTypedPtrList<CPtrList, CBaseConsoleView::SStripInfo*>;

  CManageTracksDlg(StripList* pStrips, CWnd* pParent);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // Sets the selection of every item of the strip kind to the toggle's
  // state, gives the list the focus and turns the toggle round.
  void ToggleKind(int nKind, BOOL* pToggle);

  CConsoleCheckListBox m_list;
  StripList* m_pStrips;
  int m_nItems = 0;
  BOOL m_bToggleAudio = TRUE;
  BOOL m_bToggleMidi = TRUE;
  BOOL m_bToggleAux = TRUE;
  BOOL m_bToggleMains = TRUE;
};
