/*
 * Lets the user mark several rows in the track list shared with Pick Track, through the
 * PickTrackRows functions. The caller's set is held by reference, read in OnInitDialog and
 * rewritten only in OnOK.
 */
#include "CPickTracksDlg.h"

#include <algorithm>
#include <vector>

#include "CPickTrackDlg.h"
#include "PickTrackRes.h"

CPickTracksDlg::CPickTracksDlg(CSet<int>& tracks, CWnd* pParent)
    : CGenDialog(IDD_PICK_TRACKS, pParent), m_tracks(tracks) {}

BOOL CPickTracksDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PICK_TRACKS_LIST));
  if (!list) return TRUE;
  PickTrackRows::Fill(list);
  for (int i = 0; i < m_tracks.GetCount(); i++) list->SetSel(m_tracks[i], TRUE);
  GotoDlgCtrl(list);
  return FALSE;
}

void CPickTracksDlg::OnOK() {
  if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PICK_TRACKS_LIST))) {
    // GetSelCount gives -1 on an error, which must not become a huge vector size.
    std::vector<int> rows((size_t)std::max(0, list->GetSelCount()));
    const int n = rows.empty() ? 0 : list->GetSelItems((int)rows.size(), rows.data());
    // The set is emptied and rebuilt rather than added to, so that tracks the user deselected drop
    // out.
    m_tracks.RemoveAll();
    for (int i = 0; i < n; i++) m_tracks.Add(rows[(size_t)i]);
  }
  CGenDialog::OnOK();
}

void CPickTracksDlg::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  if (id != IDC_PICK_TRACKS_LIST || !mis) return CGenDialog::OnMeasureItem(id, mis);
  mis->itemHeight = PickTrackRows::RowHeight();
}

void CPickTracksDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (id != IDC_PICK_TRACKS_LIST || !dis || dis->itemID == (UINT)-1) return CGenDialog::OnDrawItem(id, dis);
  PickTrackRows::Draw(dis);
}
