/*
 * Runs a dialog that takes note names either from the instrument setup or from a named list chosen
 * in a combo box. Two bound properties carry the mode and the drum flag, while the list travels
 * through m_pList: OnInitDialog selects its name in the box, and the saving pass of DoDataExchange
 * looks the selected name up again. Clicks on the two mode buttons switch the enabled controls
 * through EnableChoice.
 */
#include "CNoteNameListDlg.h"

#include "AfxCtrl.h"
#include "CAssignInstrumentsDlg.h"
#include "CNameList.h"
#include "PianoRollRes.h"

CNoteNameListDlg::CNoteNameListDlg(int nPort, int nChannel, CWnd* pParent)
    : CGenDialog(IDD_NOTE_NAMES, pParent), m_nPort(nPort), m_nChannel(nChannel) {
  BindProperty(IDC_NN_USE_INSTRUMENT, &m_mode);
  BindProperty(IDC_NN_DRUM, &m_drum);
}

void CNoteNameListDlg::EnableChoice(BOOL bThese) {
  if (CWnd* w = GetDlgItem(IDC_NN_CONFIGURE)) w->EnableWindow(!bThese);
  if (CWnd* w = GetDlgItem(IDC_NN_LIST)) w->EnableWindow(bThese);
  if (CWnd* w = GetDlgItem(IDC_NN_DRUM)) w->EnableWindow(bThese);
}

BOOL CNoteNameListDlg::OnInitDialog() {
  if (auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_NN_LIST))) {
    box->ResetContent();
    // The set is kept sorted by name.
    if (CNameListSet* lists = SeqGetNoteNameLists())
      for (int i = 0; i < lists->GetSize(); ++i) box->AddString(lists->GetAt(i)->GetListName());
  }
  EnableChoice(m_mode.GetInt() == UseThese);
  const BOOL r = CGenDialog::OnInitDialog();
  // With no exact match FindStringExact gives -1, and SetCurSel(-1) leaves the box without a
  // selection.
  if (auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_NN_LIST)); box && m_pList)
    box->SetCurSel(box->FindStringExact(-1, m_pList->GetListName()));
  return r;
}

void CNoteNameListDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  if (!dx || !dx->m_bSaveAndValidate) return;
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_NN_LIST));
  const int sel = box ? box->GetCurSel() : -1;
  // Without a selection m_pList keeps its earlier value, so saving never clears it.
  if (sel < 0) return;
  CString name;
  box->GetLBText(sel, name);
  CNameList* found = nullptr;
  if (SeqFindNameList(SeqGetNoteNameLists(), name, &found) && found) m_pList = found;
}

BOOL CNoteNameListDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  if (code == BN_CLICKED && id == IDC_NN_USE_INSTRUMENT) {
    EnableChoice(FALSE);
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_NN_USE_THESE) {
    EnableChoice(TRUE);
    // An existing selection stays; otherwise the first entry is taken, so that saving has a name
    // to look up.
    if (auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_NN_LIST)); box && box->GetCurSel() < 0 && box->GetCount() > 0)
      box->SetCurSel(0);
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_NN_CONFIGURE) {
    if (CWnd* radio = GetDlgItem(IDC_NN_USE_INSTRUMENT)) radio->SetFocus();
    SeqRunAssignInstrumentsDlg(m_nPort, m_nChannel, this);
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}
