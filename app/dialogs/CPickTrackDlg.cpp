/*
 * Lists the 256 track numbers in an owner-drawn list box and hands the chosen row back through the
 * caller's pointer. The list itself stores just the numbers; Draw looks each name up in the active
 * song at paint time, so a repaint is enough to show a changed name. Since a row's position is
 * taken as the track index, rows must stay in the order Fill adds them.
 */
#include "CPickTrackDlg.h"

#include <algorithm>

#include "CBaseApp.h"
#include "CSeq.h"
#include "CTrack.h"
#include "PickTrackRes.h"

namespace PickTrackRows {

constexpr int kTrackCount = 256;

void Fill(CListBox* pList) {
  if (!pList) return;
  pList->ResetContent();
  for (int i = 0; i < kTrackCount; i++) {
    CString number;
    number.Format("%d", i + 1);
    pList->AddString(number);
  }
}

// Measured on a screen DC, since there is no item DC to measure with at this point. Draw must use
// the same font, or its text would no longer fit the row.
UINT RowHeight() {
  CClientDC dc(nullptr);
  CFont* old = dc.SelectObject(&g_fontNormal);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  return (UINT)(tm.tmHeight + 2);
}

// A negative index never reaches GetTrack; it gives the blank text, as does having no song at all.
CString NameOf(CSeq* pSeq, int nTrack) {
  if (!pSeq) pSeq = GetActiveSeq();
  if (CTrack* t = pSeq && nTrack >= 0 ? pSeq->GetTrack(nTrack) : nullptr) return CString(t->m_strName.c_str());
  CString blank;
  blank.LoadString(IDS_PICK_TRACK_BLANK);
  return blank;
}

void Draw(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  const int index = (int)dis->itemID;
  CRect r(dis->rcItem);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  dc->FillSolidRect(&r, back);
  dc->SetBkColor(back);
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CFont* old = dc->SelectObject(&g_fontNormal);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  // With a font 13 pixels high the row is 15, so the text starts (15 - 13) / 2 = 1 pixel below the
  // top.
  const int y = r.top + (r.Height() - (int)tm.tmHeight) / 2;
  // At least 1, so that the number and name columns stay apart. An average width of 6 puts the
  // number at 3 and the name at 30.
  const int ave = std::max(1, (int)tm.tmAveCharWidth);
  CString number;
  number.Format("%d", index + 1);
  dc->TextOut(r.left + ave / 2, y, number);
  CSeq* seq = GetActiveSeq();
  const bool exists = seq && seq->GetTrack(index);
  // A number without a track reads in the second screen font.
  dc->SelectObject(exists ? &g_fontNormal : &g_fontNormalAnsi);
  dc->TextOut(r.left + 5 * ave, y, NameOf(seq, index));
  dc->SelectObject(old);
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
}

}  // namespace PickTrackRows

CPickTrackDlg::CPickTrackDlg(int* pnTrack, CWnd* pParent) : CGenDialog(IDD_PICK_TRACK, pParent), m_pnTrack(pnTrack) {}

BOOL CPickTrackDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PICK_TRACK_LIST));
  if (!list) return TRUE;
  PickTrackRows::Fill(list);
  list->SetCurSel(m_pnTrack ? *m_pnTrack : -1);
  GotoDlgCtrl(list);
  // FALSE because the focus was just set here; TRUE would let Windows move it to the default
  // control.
  return FALSE;
}

void CPickTrackDlg::OnOK() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_PICK_TRACK_LIST));
  if (m_pnTrack && list) *m_pnTrack = list->GetCurSel();
  CGenDialog::OnOK();
}

void CPickTrackDlg::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  if (id != IDC_PICK_TRACK_LIST || !mis) return CGenDialog::OnMeasureItem(id, mis);
  mis->itemHeight = PickTrackRows::RowHeight();
}

void CPickTrackDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  // Windows sends item -1 when there is no row to draw, which Draw would otherwise paint as track
  // number 0.
  if (id != IDC_PICK_TRACK_LIST || !dis || dis->itemID == (UINT)-1) return CGenDialog::OnDrawItem(id, dis);
  PickTrackRows::Draw(dis);
}
