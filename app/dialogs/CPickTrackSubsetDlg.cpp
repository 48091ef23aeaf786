/*
 * Offers the caller's track indices that exist in the active song and returns the chosen one
 * through a pointer. Because skipped indices make row positions differ from track indices, each
 * row carries its index as item data, which OnOK reads back.
 */
#include "CPickTrackSubsetDlg.h"

#include "CBaseApp.h"
#include "CSeq.h"
#include "CTrack.h"
#include "PickTrackRes.h"

CPickTrackSubsetDlg::CPickTrackSubsetDlg(const std::vector<int>& subset, int* pnTrack, CWnd* pParent)
    : CGenDialog(IDD_PICK_TRACK_SUBSET, pParent), m_subset(subset), m_pnTrack(pnTrack) {}

BOOL CPickTrackSubsetDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PICK_SUBSET_LIST));
  if (!list) return TRUE;
  list->ResetContent();
  CSeq* seq = GetActiveSeq();
  for (int index : m_subset) {
    CTrack* t = seq && index >= 0 ? seq->GetTrack(index) : nullptr;
    if (!t) continue;
    CString row;
    row.Format("%3d: %s", index + 1, t->m_strName.c_str());
    const int at = list->AddString(row);
    // Stored at the position AddString returned. For the subset 4, 9, 2 with no track at 9, the
    // rows show 5 and 3 and carry 4 and 2.
    list->SetItemData(at, (DWORD_PTR)index);
    // If the caller's index is not among the rows, nothing is selected here.
    if (m_pnTrack && index == *m_pnTrack) list->SetCurSel(at);
  }
  GotoDlgCtrl(list);
  return FALSE;
}

void CPickTrackSubsetDlg::OnOK() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PICK_SUBSET_LIST));
  if (m_pnTrack && list) {
    const int row = list->GetCurSel();
    *m_pnTrack = row < 0 ? -1 : (int)list->GetItemData(row);
  }
  CGenDialog::OnOK();
}
