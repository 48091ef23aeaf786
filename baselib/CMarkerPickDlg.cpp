/*
 * Lists nine fixed times and then the song's markers in an owner-drawn list box, and keeps the
 * time of the line picked. OnInitDialog builds m_lines once and stores each line's index as the
 * item data of its list entry. OnOK and OnDrawItem go from that item data back to m_lines, so the
 * vector has to stay as it is while the list shows it. A double-click ends the dialog the same way
 * as the OK button.
 */
#include "CMarkerPickDlg.h"

#include <string>

#include "CBaseApp.h"
#include "CBaseDocument.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CTempoMap.h"

namespace {
constexpr int IDC_MARKER_LIST = 26729;
constexpr UINT IDS_FIRST_FIXED = 26730;   // "<Now>" ... "<Loop End>", nine in a row
constexpr UINT IDB_MARKER_LOCK = 26739;
}  // namespace

CMarkerPickDlg::CMarkerPickDlg(CBaseDocument* owner, CWnd* parent) : CGenDialog(IDD, parent), m_pOwner(owner) {}

BOOL CMarkerPickDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_MARKER_LIST, this);
  m_list.ResetContent();
  CSeq* song = m_pOwner ? m_pOwner->GetSeq() : nullptr;
  m_lines.clear();
  LONG from = 0, thru = 0;
  if (m_pOwner) m_pOwner->GetSelectionRange(&from, &thru);
  // The order is that of the string ids from IDS_FIRST_FIXED on. Slot 1, the beginning, stays 0;
  // without a song only slots 3 and 4 can differ from 0.
  LONG fixed[9] = {0, 0, 0, from, thru, 0, 0, 0, 0};
  if (song) {
    fixed[0] = song->GetNow();
    fixed[2] = song->GetEndTime();
    fixed[5] = song->m_nPunchIn;
    fixed[6] = song->m_nPunchOut;
    fixed[7] = song->m_Shuttle.nStart;
    fixed[8] = song->m_Shuttle.nEnd;
  }
  std::vector<CString> labels;
  for (int i = 0; i < 9; ++i) {
    m_lines.push_back({0, fixed[i]});
    CString s;
    s.LoadString(IDS_FIRST_FIXED + (UINT)i);
    labels.push_back(s);
  }
  CMarkerList* markers = song ? song->GetMarkers() : nullptr;
  for (int i = 0; markers && i < markers->GetCount(); ++i) {
    const CMarkerEntry* m = markers->GetAt(i);
    // Both kinds of marker are kept in ticks, so a pick needs no conversion; the flag only decides
    // whether the lock is drawn.
    m_lines.push_back({m->nTimeBase != CMarkerEntry::Ticks ? 1u : 0u, markers->GetTicks(*m)});
    labels.push_back(CString(m->strName.c_str()));
  }
  m_list.SetItemHeight(0, (UINT)g_nLineHeight);
  for (size_t i = 0; i < m_lines.size(); ++i) {
    int at = m_list.InsertString((int)i, labels[i]);
    m_list.SetItemData(at, (DWORD_PTR)i);
  }
  return TRUE;
}

void CMarkerPickDlg::OnOK() {
  int sel = m_list.m_hWnd ? m_list.GetCurSel() : LB_ERR;
  // With no line selected the dialog still ends with OK and the time stays -1, so a caller has to
  // test for a negative value.
  if (sel != LB_ERR) {
    size_t i = (size_t)m_list.GetItemData(sel);
    if (i < m_lines.size()) m_lPickedTime = m_lines[i].lTime;
  }
  CGenDialog::OnOK();
}

BOOL CMarkerPickDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_MARKER_LIST && HIWORD(w) == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

void CMarkerPickDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  // An empty list box reports item -1 when only its focus changes, and there is no line to look up
  // then.
  if (id != IDC_MARKER_LIST || (int)dis->itemID < 0) {
    CGenDialog::OnDrawItem(id, dis);
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  size_t i = (size_t)dis->itemData;
  if (!dc || i >= m_lines.size()) return;
  const Line& line = m_lines[i];
  CRect rc(dis->rcItem);
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  COLORREF oldText = dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  COLORREF oldBk = dc->SetBkColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // No characters are passed, so this only fills the row with the background colour just set.
  dc->ExtTextOut(rc.left, rc.top, ETO_OPAQUE, &rc, "", 0, nullptr);
  CFont* oldFont = dc->SelectObject(&g_fontNormal);
  int u = g_nAveCharWidth;
  CSeq* song = m_pOwner ? m_pOwner->GetSeq() : nullptr;
  std::string smpte, mbt;
  if (song && song->GetTempoMap()) song->GetTempoMap()->FormatSmpte(line.lTime, smpte);
  if (song && song->GetMeterKeyMap()) song->GetMeterKeyMap()->FormatMbt(line.lTime, mbt, FALSE);
  UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  // The columns are counted in average character widths. With a width of 8 the SMPTE time starts
  // at 8, the lock at 104, the measure time ends at 216 and the name starts at 232.
  dc->TextOut(rc.left + u, rc.top, CString(smpte.c_str()));
  if (line.bLocked) {
    CBitmap lock;
    if (lock.LoadBitmap(IDB_MARKER_LOCK)) {
      BITMAP bm{};
      lock.GetBitmap(&bm);
      CDC mem;
      mem.CreateCompatibleDC(dc);
      CBitmap* old = mem.SelectObject(&lock);
      dc->BitBlt(rc.left + 13 * u, rc.top + (rc.Height() - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, &mem, 0, 0,
                 SRCCOPY);
      mem.SelectObject(old);
    }
  }
  dc->SetTextAlign(TA_RIGHT | TA_TOP);
  dc->TextOut(rc.left + 29 * u - 2 * u, rc.top, CString(mbt.c_str()));
  dc->SetTextAlign(TA_LEFT | TA_TOP);
  CString label;
  m_list.GetText((int)dis->itemID, label);
  dc->TextOut(rc.left + 29 * u, rc.top, label);
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&rc);
  dc->SetTextAlign(oldAlign);
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
}
