/*
 * Two effects bins' worth of shared behaviour is kept here without any bin state: the selection,
 * scroll position, moving entry and tool count belong to the caller and are updated through
 * references. Create must succeed before Place and Show have an effect, since both skip a button
 * that has no window.
 */
#include "CBinScrollButtons.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "ConsoleRes.h"

CBinScrollButtons::CBinScrollButtons() : m_down(0, FALSE), m_up(0, FALSE) {}

CSize CBinScrollButtons::ButtonSize() {
  CBitmap bm;
  BITMAP info{};
  // If the bitmap fails to load, info stays zeroed and the size is the edge width alone.
  if (bm.LoadBitmap(IDB_BIN_SCROLL_DOWN)) bm.GetBitmap(&info);
  const int e = GetSystemMetrics(SM_CXEDGE);
  return CSize(info.bmWidth + e, info.bmHeight + e);
}

BOOL CBinScrollButtons::Create(CWnd* pBin) {
  const CSize s = ButtonSize();
  const RECT rc{0, 0, s.cx, s.cy};
  if (!m_down.Create(nullptr, WS_CHILD | WS_BORDER, rc, pBin, ID_DOWN, IDB_BIN_SCROLL_DOWN) ||
      !m_up.Create(nullptr, WS_CHILD | WS_BORDER, rc, pBin, ID_UP, IDB_BIN_SCROLL_UP))
    return FALSE;
  m_down.m_bCmdUIUpdate = FALSE;
  m_up.m_bCmdUIUpdate = FALSE;
  return TRUE;
}

void CBinScrollButtons::Place(int cx, int cy) {
  const CSize s = ButtonSize();
  const UINT flags = SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER;
  if (m_up.m_hWnd) m_up.SetWindowPos(nullptr, cx - s.cx - 1, 1, 0, 0, flags);
  if (m_down.m_hWnd) m_down.SetWindowPos(nullptr, cx - s.cx - 1, cy - s.cy - 1, 0, 0, flags);
}

void CBinScrollButtons::Show(BOOL bShow) {
  if (m_down.m_hWnd) m_down.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  if (m_up.m_hWnd) m_up.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// IsWindowVisible also checks the parents, so this is FALSE while the bin is hidden, even after
// Show(TRUE).
BOOL CBinScrollButtons::IsShown() const { return m_down.m_hWnd && m_down.IsWindowVisible(); }

void LayBinRowTips(CToolTipCtrl& tip, CWnd* pBin, const std::vector<SBinRowTip>& rows, int& nTools) {
  if (!tip.m_hWnd || !pBin || !pBin->m_hWnd) return;
  // Uses the count left by the previous call, so the old tools must go before nTools is reset.
  for (int i = 0; i < nTools; ++i) tip.DelTool(pBin, (UINT_PTR)(0x8000 + i));
  nTools = 0;
  if (rows.empty()) {
    CRect client;
    pBin->GetClientRect(&client);
    CString text;
    text.LoadString(IDS_BIN_EMPTY);
    tip.AddTool(pBin, text, &client, 0x8000);
    tip.Activate(TRUE);
    nTools = 1;
    return;
  }
  // A tip holds at most 79 characters.
  for (const SBinRowTip& r : rows) tip.AddTool(pBin, r.text.Left(79), &r.rc, (UINT_PTR)(0x8000 + nTools++));
}

CString FitBinText(CDC* pDC, const CString& text, int width) {
  if (pDC->GetTextExtent(text).cx <= width) return text;
  // With 20 characters of which 7 fit, n goes 20, 10, 5, then grows to 7.
  int n = text.GetLength();
  while (n > 0 && pDC->GetTextExtent(text.Left(n)).cx > width) n /= 2;
  // Only a negative width gets here still too wide, as n is then 0.
  if (pDC->GetTextExtent(text.Left(n)).cx > width) return CString();
  while (n < text.GetLength() && pDC->GetTextExtent(text.Left(n + 1)).cx <= width) ++n;
  return text.Left(n);
}

void StepBinSelection(int& selected, int& first, BOOL& moving, int& movingEntry, int n, bool bDown,
                      const std::function<bool(int)>& rowBelow) {
  if (selected < 0) {
    if (bDown && first + 1 < n) ++first;
    if (!bDown && first > 0) --first;
    return;
  }
  // Taken before the selection moves, and not again while moving is set, so movingEntry keeps the
  // starting row.
  if ((GetKeyState(VK_CONTROL) & 0x8000) && !moving) {
    moving = TRUE;
    movingEntry = selected;
  }
  if (bDown && selected + 1 < n) {
    ++selected;
    if (rowBelow(selected) && first + 1 < n) ++first;
  } else if (!bDown && selected > 0) {
    // Compared before the decrement: with first and selected both 3, both become 2.
    if (selected == first && first > 0) --first;
    --selected;
  }
}
