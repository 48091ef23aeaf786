/*
 * Lists the strips with their layout checks and, on OK, writes the checks back. OnInitDialog
 * stores each strip's record as item data, and ToggleKind and OnOK get back to the strip through
 * it, so the records must outlive the dialog. Nothing is written to them before OnOK.
 */
#include "CManageTracksDlg.h"

#include <vector>

#include "CBaseConsoleStrip.h"
#include "ConsoleRes.h"

void CConsoleCheckListBox::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch != VK_SPACE) {
    CCheckListBox::OnKeyDown(ch, repeat, flags);
    return;
  }
  const int n = GetSelCount();
  if (n <= 0) return;
  std::vector<int> items((size_t)n);
  const int got = GetSelItems(n, items.data());
  BOOL anyUnchecked = FALSE;
  // One unchecked item decides for all: checked, unchecked, checked becomes three checks, and the
  // next press clears all three.
  for (int k = 0; k < got; ++k) anyUnchecked = anyUnchecked || GetCheck(items[(size_t)k]) != Checked;
  for (int k = 0; k < got; ++k) SetCheck(items[(size_t)k], anyUnchecked ? Checked : Unchecked);
}

CManageTracksDlg::CManageTracksDlg(StripList* pStrips, CWnd* pParent)
    : CGenDialog(IDD_MODULE_MANAGER, pParent), m_pStrips(pStrips) {}

void CManageTracksDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_MODULE_LIST, m_list);
}

BOOL CManageTracksDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (!m_pStrips) return TRUE;
  for (POSITION pos = m_pStrips->GetHeadPosition(); pos;) {
    CBaseConsoleView::SStripInfo* info = m_pStrips->GetNext(pos);
    // Records without a strip get no row, so a row's number need not match the place in the strip
    // list.
    if (!info->strip) continue;
    const int i = m_list.AddString(info->strip->GetName());
    if (i < 0) continue;
    m_list.SetItemData(i, (DWORD_PTR)info);
    m_list.SetCheck(i, info->bInLayout ? CCheckListBox::Checked : CCheckListBox::Unchecked);
    ++m_nItems;
  }
  return TRUE;
}

// The toggle turns round even when no item is of that kind.
void CManageTracksDlg::ToggleKind(int nKind, BOOL* pToggle) {
  for (int i = 0; i < m_nItems; ++i) {
    auto* info = reinterpret_cast<CBaseConsoleView::SStripInfo*>(m_list.GetItemData(i));
    if (info && info->strip && info->strip->GetKind() == nKind) m_list.SetSel(i, *pToggle);
  }
  m_list.SetFocus();
  *pToggle = !*pToggle;
}

BOOL CManageTracksDlg::OnCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == BN_CLICKED) {
    switch (LOWORD(w)) {
      case IDC_TOGGLE_AUDIO: ToggleKind(1, &m_bToggleAudio); return TRUE;
      case IDC_TOGGLE_MIDI: ToggleKind(0, &m_bToggleMidi); return TRUE;
      case IDC_TOGGLE_AUX: ToggleKind(3, &m_bToggleAux); return TRUE;
      case IDC_TOGGLE_MAINS: ToggleKind(4, &m_bToggleMains); return TRUE;
      default: break;
    }
  }
  return CGenDialog::OnCommand(w, l);
}

void CManageTracksDlg::OnOK() {
  for (int i = 0; i < m_nItems; ++i) {
    auto* info = reinterpret_cast<CBaseConsoleView::SStripInfo*>(m_list.GetItemData(i));
    if (!info) continue;
    info->bInLayout = m_list.GetCheck(i) == CCheckListBox::Checked;
    // A strip without a window still has its record updated; just the showing is skipped.
    if (info->strip && info->strip->m_hWnd) info->strip->ShowWindow(info->bInLayout ? SW_SHOW : SW_HIDE);
  }
  CGenDialog::OnOK();
}
