// Tablature Settings: the Tablature and Fretboard pages in a sheet embedded
// in the dialog below a preset list. OK stores the Tablature page into the
// track's tuning (options, string count, the strings' pitches) and applies
// the neck's texture and mirror to every fretboard bar. Presets are the
// Tablature page's stored state under their own category: choosing one
// loads it into the page, Save stores what the page shows under the typed
// name, Delete removes the named one.
#pragma once

#include <memory>

#include "AfxCtrl.h"
#include "CGenDialog.h"
#include "CGenPropertySheet.h"
#include "CPlugInPresets.h"
#include "CPropPageFretboard.h"
#include "CPropPageTab.h"
#include "CToolTipCtrl.h"

class CTrack;

class CTabPropertySheet : public CGenPropertySheet, public IAdviseNewPreset {
 public:
  explicit CTabPropertySheet(CTrack* pTrack);
  // After a preset was loaded the pages show it.
  void OnNewPreset() override;

  CPropPageTab m_TabPage;
  CPropPageFretboard m_FretboardPage;
};

class CTabPropSheetDlg : public CGenDialog {
 public:
  // The category the tablature presets are kept under.
  static const GUID kPresetCategory;

  CTabPropSheetDlg(CWnd* pParent, CTrack* pTrack);
  ~CTabPropSheetDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;
  void OnDestroy() override;

  CTabPropertySheet& GetSheet() { return m_Sheet; }
  CComboBox& GetPresetList() { return m_Presets; }
  CToolTipCtrl& GetTips() { return m_Tips; }

 private:
  CTrack* m_pTrack;
  CTabPropertySheet m_Sheet;
  CComboBox m_Presets;
  std::unique_ptr<CPlugInPresets> m_pManager;
  CToolTipCtrl m_Tips;
};
