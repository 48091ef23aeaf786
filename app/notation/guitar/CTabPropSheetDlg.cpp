/*
 * Shows the Tablature and Fretboard pages in a sheet inside a dialog, together with a box of
 * stored presets. A chosen preset is read into the Tablature page's values, and the sheet's
 * OnNewPreset then shows them in the controls. The track's tuning and the fretboard's settings
 * change only in OnOK.
 */
#include "CTabPropSheetDlg.h"

#include "CPresetAuditionPropertySheet.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "EditCmdRes.h"
#include "GuitarRes.h"

// {D6E03380-E062-11D2-89BC-006008C4F4C8}
const GUID CTabPropSheetDlg::kPresetCategory = {0xD6E03380, 0xE062, 0x11D2,
                                                {0x89, 0xBC, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};

CTabPropertySheet::CTabPropertySheet(CTrack* pTrack) : CGenPropertySheet(""), m_TabPage(pTrack) {
  AddPage(&m_TabPage);
  AddPage(&m_FretboardPage);
}

void CTabPropertySheet::OnNewPreset() {
  for (int i = 0; i < GetPageCount(); i++)
    if (GetPage(i)->m_hWnd) GetPage(i)->UpdateData(FALSE);
}

CTabPropSheetDlg::CTabPropSheetDlg(CWnd* pParent, CTrack* pTrack)
    : CGenDialog(IDD_TAB_SETTINGS, pParent), m_pTrack(pTrack), m_Sheet(pTrack) {}

CTabPropSheetDlg::~CTabPropSheetDlg() = default;

BOOL CTabPropSheetDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (!m_pTrack) return TRUE;
  // This style lets the Tab key move through the dialog into the controls of the nested sheet and
  // its pages.
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  if (!m_Sheet.Create(this, WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CONTROLPARENT)) return TRUE;
  // The sheet fills the frame left for it; its tabs run across it.
  if (CWnd* frame = GetDlgItem(IDC_TAB_SHEET_FRAME)) {
    CRect r;
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
    frame->ShowWindow(SW_HIDE);
    m_Sheet.MoveWindow(&r);
    if (CWnd* tab = m_Sheet.GetTabControl()) {
      CRect t;
      tab->GetWindowRect(&t);
      m_Sheet.ScreenToClient(&t);
      // The tab control's left margin is repeated on the right: a margin of 6 in a sheet 300 wide
      // gives a width of 288.
      tab->MoveWindow(t.left, t.top, r.Width() - 2 * t.left, t.Height());
    }
  }
  // Every page makes its controls once; the first one shows again.
  const int active = m_Sheet.GetActiveIndex();
  // OnOK and OnNewPreset skip a page without a window, so each page is made active here in turn to
  // get one.
  for (int i = 0; i < m_Sheet.GetPageCount(); i++) m_Sheet.SetActivePage(i);
  m_Sheet.SetActivePage(active);
  if (m_Presets.SubclassDlgItem(IDC_PRESET_LIST, this)) {
    m_pManager = std::make_unique<CPlugInPresets>(&m_Presets, kPresetCategory, &m_Sheet,
                                                  static_cast<IPersistStream*>(&m_Sheet.m_TabPage), nullptr);
    m_pManager->FindRemembered();
    m_pManager->FillList(TRUE);
    m_pManager->RememberSelection(0);
  }
  if (m_Tips.Create(this)) {
    CString save, del;
    save.LoadString(IDS_PRESET_SAVE);
    del.LoadString(IDS_PRESET_DELETE);
    if (CWnd* b = GetDlgItem(IDC_PRESET_SAVE)) m_Tips.AddTool(b, save);
    if (CWnd* b = GetDlgItem(IDC_PRESET_DELETE)) m_Tips.AddTool(b, del);
  }
  return TRUE;
}

BOOL CTabPropSheetDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  if (m_pManager) {
    if (id == IDC_PRESET_LIST && code == CBN_SELCHANGE) {
      m_pManager->Apply();
      return TRUE;
    }
    // What the Tablature page shows is what a preset holds.
    if (id == IDC_PRESET_SAVE && code == BN_CLICKED) {
      // The controls are read into the page's values first; if one of them is refused, nothing is
      // saved.
      if (m_Sheet.m_TabPage.m_hWnd && m_Sheet.m_TabPage.UpdateData(TRUE)) m_pManager->Save();
      return TRUE;
    }
    if (id == IDC_PRESET_DELETE && code == BN_CLICKED) {
      m_pManager->Delete();
      return TRUE;
    }
  }
  return CGenDialog::OnCommand(w, l);
}

void CTabPropSheetDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (!DrawPresetButton(id, dis)) CGenDialog::OnDrawItem(id, dis);
}

void CTabPropSheetDlg::OnOK() {
  CPropertyPage* active = m_Sheet.m_hWnd ? m_Sheet.GetActivePage() : nullptr;
  // Both reads that can fail come before the first store, so a refused field keeps the dialog open
  // with tuning and fretboard unchanged.
  if (active && active->m_hWnd && !active->UpdateData(TRUE)) return;
  if (m_pTrack && m_pTrack->m_pTuning && m_Sheet.m_TabPage.m_hWnd) {
    if (!m_Sheet.m_TabPage.UpdateData(TRUE)) return;
    m_Sheet.m_TabPage.StoreInto(*m_pTrack->m_pTuning);
  }
  if (m_Sheet.m_FretboardPage.m_hWnd) m_Sheet.m_FretboardPage.Apply();
  CGenDialog::OnOK();
}

void CTabPropSheetDlg::OnDestroy() {
  // The manager works on the preset box, so it is released while that child window still exists;
  // WM_DESTROY reaches the parent before its children are destroyed.
  m_pManager.reset();
  CGenDialog::OnDestroy();
}
