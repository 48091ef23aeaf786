/*
 * Keeps a drop-down list in step with the song's markers and turns a choice into a move of Now.
 * UpdateFields fills the list and selects the current marker, and OnControl handles the list's
 * notifications. Both use m_bDropped: while it is set, UpdateFields changes neither the contents
 * nor the selection. A list index is also the marker's index, so the list must stay unsorted.
 */
#include "CToolBarMarkers.h"

#include "CBaseApp.h"
#include "CMarkerList.h"
#include "CSeq.h"
#include "ToolBarsRes.h"

CMarkerCombo::CMarkerCombo() {
  // Registered in the constructor because a fixed-height owner-drawn combo box asks for its item
  // height while it is being created.
  OnMessage(OCM_MEASUREITEM, [](WPARAM, LPARAM l) {
    auto* mis = (LPMEASUREITEMSTRUCT)l;
    // One text line and a pixel.
    mis->itemHeight = (UINT)((g_nLineHeight > 0 ? g_nLineHeight : 13) + 1);
    mis->itemWidth = (UINT)CFieldToolBar::CharWidths(40);
    return (LRESULT)TRUE;
  });
}

void CMarkerCombo::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r = dis->rcItem;
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An item ID of -1 means there is no item to draw, as in an empty list; only the background is
  // then filled.
  if ((int)dis->itemID >= 0 && (int)dis->itemID < GetCount()) {
    CString name;
    GetLBText((int)dis->itemID, name);
    HGDIOBJ old = dc->SelectObject(g_fontNormal.m_hObject);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect t = r;
    t.left += 2;
    dc->DrawText(name, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (old) dc->SelectObject(old);
  }
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
}

BOOL CToolBarMarkers::CreateControls() {
  if (!AddSeparator(0, 7 * m_sizeButton.cx, {IDC_MARKER_LIST})) return FALSE;
  CRect r = ControlRect(IDC_MARKER_LIST);
  // For a drop-down combo box the height includes the opened list: with a line height of 13 this
  // is 17 * 14 = 238 pixels.
  r.bottom = r.top + 17 * ((g_nLineHeight > 0 ? g_nLineHeight : 13) + 1);
  if (!m_list.CreateEx(0, "COMBOBOX", "",
                       WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, r,
                       this, IDC_MARKER_LIST))
    return FALSE;
  AddControl(IDC_MARKER_LIST, &m_list, IDS_TIP_MARKER);
  return TRUE;
}

void CToolBarMarkers::UpdateFields(CSeq* pSeq) {
  EnableControl(IDC_MARKER_LIST, pSeq != nullptr);
  if (m_list.m_bDropped) return;
  if (!pSeq) {
    if (m_list.GetCount()) m_list.ResetContent();
    return;
  }
  CMarkerList* markers = pSeq->GetMarkers();
  const int n = markers ? markers->GetCount() : 0;
  if (m_list.GetCount() != n) {
    m_list.ResetContent();
    for (int i = 0; i < n; ++i) m_list.AddString(markers->GetAt(i)->strName.c_str());
  }
  // With no markers the index is -1, which clears the selection.
  const int current = n ? markers->FindAtOrBefore(pSeq->GetNow()) : -1;
  if (m_list.GetCurSel() != current) m_list.SetCurSel(current);
}

void CToolBarMarkers::OnControl(UINT nId, WORD nCode) {
  if (nId != IDC_MARKER_LIST) return;
  switch (nCode) {
    case CBN_DROPDOWN: m_list.m_bDropped = TRUE; break;
    case CBN_CLOSEUP:
      m_list.m_bDropped = FALSE;
      FocusMainWindow();
      break;
    case CBN_SELCHANGE: {
      CSeq* seq = TransportSeq();
      CMarkerList* markers = seq ? seq->GetMarkers() : nullptr;
      const int i = m_list.GetCurSel();
      // The list is not refilled while open, so the index is checked against the markers as they
      // are now.
      if (markers && i >= 0 && i < markers->GetCount()) SetNowFromBar(seq, markers->GetTicks(*markers->GetAt(i)));
      break;
    }
    default: break;
  }
}
