/*
 * Routes a list's keys and double clicks to commands, draws its rows and turns a row selection
 * into a time range. Return, Insert and Delete go through PostIfCanDo, which asks whether the
 * command is possible before posting it. A row is painted by PrepareRow, then its text, then
 * FinishRow, as DrawStringRow does for lists that hold strings. ApplyMapRowSelection accepts a
 * plain CListBox and learns the rows' ticks through a callback, so it needs to know nothing about
 * the entries.
 */
#include "CMapListBox.h"

#include <algorithm>
#include <cstring>

#include "CAppShell.h"
#include "CBaseApp.h"
#include "CCanDoCmdUI.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "win32/Win32Beep.h"

CMapListBox::CMapListBox(UINT nEnterCmd, UINT nInsertCmd, UINT nDeleteCmd)
    : m_nEnterCmd(nEnterCmd), m_nInsertCmd(nInsertCmd), m_nDeleteCmd(nDeleteCmd) {}

BOOL CMapListBox::CreateList(CWnd* pParent, UINT nId, BOOL bStrings) {
  // Owner drawing leaves the painting of rows to the parent's handling, and extended selection
  // allows several rows at once, which is why selections are read as lists of rows.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                      LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT | LBS_EXTENDEDSEL | LBS_DISABLENOSCROLL |
                      (bStrings ? LBS_HASSTRINGS : 0);
  if (!CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "", style, CRect(0, 0, 10, 10), pParent, nId)) return FALSE;
  if (g_fontNormal.GetSafeHandle()) SetFont(&g_fontNormal);
  SetItemHeight(0, (UINT)std::max(1, g_nLineHeight));
  return TRUE;
}

BOOL CMapListBox::PostIfCanDo(UINT nCmd) {
  CWnd* post = m_pPost ? m_pPost : GetParent();
  CCmdTarget* ask = m_pAsk ? m_pAsk : post;
  CCanDoCmdUI can;
  // A command id of 0 means the key has no command and ends in the beep as well.
  if (!nCmd || !post || !can.CanDo(nCmd, ask)) {
    MessageBeep(0xFFFFFFFFu);
    return FALSE;
  }
  CWnd* parent = GetParent();
  CWnd* sender = parent ? parent->GetDlgItem((int)nCmd) : nullptr;
  post->PostMessage(WM_COMMAND, MAKEWPARAM(nCmd, 0), (LPARAM)(sender ? sender->m_hWnd : nullptr));
  return TRUE;
}

void CMapListBox::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case VK_RETURN: PostIfCanDo(m_nEnterCmd); return;
    case VK_INSERT: PostIfCanDo(m_nInsertCmd); return;
    case VK_DELETE: PostIfCanDo(m_nDeleteCmd); return;
    default: CListBox::OnKeyDown(ch, repeat, flags); return;
  }
}

// Unlike the keys, a refused double click stays silent, and an accepted one is sent rather than
// posted, so the command has run by the time this returns.
void CMapListBox::OnDoubleClick() {
  CWnd* post = m_pPost ? m_pPost : GetParent();
  CCanDoCmdUI can;
  if (post && can.CanDo(m_nEnterCmd, m_pAsk ? m_pAsk : post)) post->SendMessage(WM_COMMAND, MAKEWPARAM(m_nEnterCmd, 0), 0);
}

std::vector<int> CMapListBox::GetSelectedRows() const {
  // GetSelCount can return a negative error code; the clamp keeps it from becoming a huge vector
  // size.
  std::vector<int> rows((size_t)std::max(0, GetSelCount()));
  if (!rows.empty()) rows.resize((size_t)std::max(0, GetSelItems((int)rows.size(), rows.data())));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Must run before the row's text is drawn, since the fill covers the whole rectangle.
void CMapListBox::PrepareRow(CDC* pDC, const DRAWITEMSTRUCT* dis) {
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  pDC->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  pDC->SetBkColor(back);
  pDC->FillSolidRect(&dis->rcItem, back);
  if (g_fontNormal.GetSafeHandle()) pDC->SelectObject(&g_fontNormal);
  pDC->SetBkMode(TRANSPARENT);
}

void CMapListBox::DrawTabbedText(CDC* pDC, const RECT& r, LPCSTR text) {
  constexpr int kTabStop = 32;
  int x = r.left;
  for (const char* p = text;;) {
    const char* tab = std::strchr(p, '\t');
    const int n = tab ? (int)(tab - p) : (int)std::strlen(p);
    if (n > 0) pDC->TextOut(x, r.top, p, n);
    if (!tab) break;
    const int end = x + (n > 0 ? pDC->GetTextExtent(p, n).cx : 0);
    // Stops are measured from the row's left edge, and a tab moves on by at least one pixel: text
    // ending 40 pixels in continues at 64, and text ending exactly at 32 also continues at 64.
    x = r.left + ((end - r.left) / kTabStop + 1) * kTabStop;
    p = tab + 1;
  }
}

void CMapListBox::FinishRow(CDC* pDC, const DRAWITEMSTRUCT* dis) {
  if (dis->itemState & ODS_FOCUS) pDC->DrawFocusRect(&dis->rcItem);
}

void CMapListBox::DrawStringRow(const DRAWITEMSTRUCT* dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  PrepareRow(dc, dis);
  // An empty list can still ask for its focus to be drawn, with item id -1; the row then gets its
  // background and focus rectangle but no text.
  if ((int)dis->itemID >= 0 && (int)dis->itemID < GetCount()) {
    CString text;
    GetText((int)dis->itemID, text);
    DrawTabbedText(dc, dis->rcItem, text);
  }
  FinishRow(dc, dis);
}

void ApplyMapRowSelection(CTarvelinDoc* pDoc, const CListBox& list, int nCount, const std::function<LONG(int)>& tickOf,
                          CView* pSender) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CTrkEvtSelection* sel = pDoc ? pDoc->GetSelection() : nullptr;
  if (!seq || !sel || nCount <= 0) return;
  // The caret index may be negative or, if the list and the map differ in length, past the end;
  // the clamp keeps tickOf within 0 to nCount - 1.
  const int caret = std::clamp(list.GetCaretIndex(), 0, nCount - 1);
  const LONG caretTick = tickOf(caret);
  CAppShell* app = CAppShell::Get();
  if (!(app && app->m_bPlaying)) seq->SetNow(caretTick);
  std::vector<int> rows((size_t)std::max(0, list.GetSelCount()));
  if (!rows.empty()) rows.resize((size_t)std::max(0, list.GetSelItems((int)rows.size(), rows.data())));
  std::sort(rows.begin(), rows.end());
  LONG from = caretTick, thru = caretTick;
  if (!rows.empty()) {
    const int first = rows.front(), last = rows.back();
    from = tickOf(first);
    // With entries at ticks 0, 960 and 1920, selecting only row 1 gives 960 to 1919. Gaps between
    // selected rows are covered too, as only the first and last rows count.
    thru = last + 1 < nCount ? tickOf(last + 1) - 1 : std::max(tickOf(last), seq->GetLastEventTime());
    // If the following entry shares the tick of the selected one, thru would fall one tick before
    // from; this keeps the range from being reversed.
    thru = std::max(thru, from);
  }
  sel->SetTimeRange(from, thru);
  pDoc->GetSelectionHolder().NotifyRangeChanged(pSender);
}

void FitUnderFrameBars(CWnd* pView) {
  auto* frame = pView ? dynamic_cast<CFrameWnd*>(pView->GetParent()) : nullptr;
  // The flag stops a view that calls this during the frame's own layout from starting that layout
  // again.
  if (frame && frame->m_hWnd && !frame->m_bInRecalcLayout) frame->RecalcLayout();
}
