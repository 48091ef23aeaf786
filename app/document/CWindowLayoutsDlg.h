// View > Layouts: the global window layouts of the layout folder (files
// named after the layout with the layout extension), saved from the song's
// open views, deleted and renamed here; the chosen one is loaded by the
// caller. The two layout options take effect (and are saved) at once.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CTarvelinDoc;

class CWindowLayoutsDlg : public CGenDialog {
 public:
  static constexpr int kKindLayout = 1;

  CWindowLayoutsDlg(CTarvelinDoc* pDoc, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;

  void FillList(LPCSTR select);
  void OnAdd();
  void OnDelete();
  void OnRename();
  // The file of a layout name in the layout folder; empty when it does not fit.
  static CString LayoutPath(LPCSTR name);
  // The options of the settings ("Window Layouts"), read at start-up.
  static void LoadOptions();

  CPropBool m_bCloseOld, m_bLoadFromFiles;
  CString m_strName;   // the layout chosen by Load
  int m_nKind = 0;
  CTarvelinDoc* m_pDoc;

 private:
  CListBox* List();
  void UpdateLoad();
  void SaveOption(int id);
  // Asks for a name; FALSE on Cancel or an empty or refused name (reported).
  BOOL AskName(UINT caption, UINT label, UINT help, LPCSTR start, CString& name);
};

// The command: the dialog on the song, then the chosen layout loaded onto it.
void RunWindowLayouts(CTarvelinDoc* pDoc);
