/*
 * Extends the splitter so that its owner can size the shared scroll bar areas and follow layouts,
 * and so that panes sharing an axis scroll together. RecalcLayout runs the base class layout
 * before calling the layout hook. GetInsideRect and OnDrawSplitter use the same area sizes, so the
 * painted corner begins where the inside ends. ScrollPane passes a pane's scroll message to
 * DoScroll, which repeats it for the other panes of the row or column.
 */
#include "CSplitterWndEx.h"

#include <algorithm>

#include "AfxCtrl.h"
#include "AfxGdi.h"
#include "CDC.h"
#include "CView.h"

CSplitterWndEx::CSplitterWndEx(IRecalcLayoutHook* pLayout, IDoubleClickHook* pDoubleClick)
    : m_pLayout(pLayout), m_pDoubleClick(pDoubleClick) {}

int CSplitterWndEx::GetVScrollAreaWidth() const {
  return std::max(GetSystemMetrics(SM_CXVSCROLL), m_pLayout ? m_pLayout->GetVScrollWidth() : 0);
}

int CSplitterWndEx::GetHScrollAreaHeight() const {
  return std::max(GetSystemMetrics(SM_CYHSCROLL), m_pLayout ? m_pLayout->GetHScrollHeight() : 0);
}

// Each shared bar takes its area plus one pixel off the inside. A window too small for that gives
// an empty rectangle, not an inverted one.
void CSplitterWndEx::GetInsideRect(CRect& rect) const {
  GetClientRect(&rect);
  rect.DeflateRect(m_cxBorder, m_cyBorder);
  if (HasSharedBar(SB_VERT)) rect.right -= GetVScrollAreaWidth() + 1;
  if (HasSharedBar(SB_HORZ)) rect.bottom -= GetHScrollAreaHeight() + 1;
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

void CSplitterWndEx::ShowSharedBars(BOOL bShow) {
  for (int c = 0; c < GetColumnCount(); ++c)
    if (CScrollBar* bar = GetSharedScrollBar(SB_HORZ, c)) bar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  for (int r = 0; r < GetRowCount(); ++r)
    if (CScrollBar* bar = GetSharedScrollBar(SB_VERT, r)) bar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CSplitterWndEx::RecalcLayout() {
  if (!m_pLayout) {
    CSplitterWnd::RecalcLayout();
    return;
  }
  // The frame lays its own windows out over the bars' areas; the bars stay
  // hidden meanwhile so that nothing shows half moved.
  ShowSharedBars(FALSE);
  CSplitterWnd::RecalcLayout();
  m_pLayout->OnRecalcLayout(this);
  ShowSharedBars(TRUE);
}

void CSplitterWndEx::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
  CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
  if (nType != splitBorder || !HasSharedBar(SB_HORZ) || !HasSharedBar(SB_VERT)) return;
  // The corner where the two bars' areas meet (the border comes last).
  CRect inside;
  GetInsideRect(inside);
  CRect corner(inside.right, inside.bottom, inside.right + GetVScrollAreaWidth() + 1,
               inside.bottom + GetHScrollAreaHeight() + 1);
  // Without a device context the corner is only marked for repainting.
  if (pDC) pDC->FillSolidRect(&corner, GetSysColor(COLOR_BTNFACE));
  else InvalidateRect(&corner);
}

// OnLButtonDblClk also asks here, so a double click on a place filtered out below reaches the hook
// as noHit.
int CSplitterWndEx::HitTest(CPoint pt) const {
  int hit = CSplitterWnd::HitTest(pt);
  return hit == vSplitterBar1 || hit == splitterIntersection1 ? noHit : hit;
}

BOOL CSplitterWndEx::DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll) {
  int row = 0, col = 0;
  if (!IsChildPane(pViewFrom, &row, &col)) return FALSE;
  CScrollBar* vert = GetSharedScrollBar(SB_VERT, row);
  CScrollBar* horz = GetSharedScrollBar(SB_HORZ, col);
  const int vertAt = vert ? vert->GetScrollPos() : 0;
  const int horzAt = horz ? horz->GetScrollPos() : 0;
  BOOL scrolled = pViewFrom->OnScroll(nScrollCode, 0, bDoScroll);
  // Each follower starts from where the bar stood, as the first pane did.
  const UINT vCode = HIBYTE(nScrollCode), hCode = LOBYTE(nScrollCode);
  // The low byte is the horizontal code and the high byte the vertical one; 0xFF means no movement
  // on that axis. Followers get only the axis they share: 0x01FF, one line down, goes on along the
  // row and not to the other panes of the column.
  if (vert && vCode != 0xFF)
    for (int c = 0; c < GetColumnCount(); ++c)
      if (auto* other = dynamic_cast<CView*>(c == col ? nullptr : GetPane(row, c))) {
        vert->SetScrollPos(vertAt);
        scrolled |= other->OnScroll(MAKEWORD(0xFF, vCode), 0, bDoScroll);
      }
  if (horz && hCode != 0xFF)
    for (int r = 0; r < GetRowCount(); ++r)
      if (auto* other = dynamic_cast<CView*>(r == row ? nullptr : GetPane(r, col))) {
        horz->SetScrollPos(horzAt);
        scrolled |= other->OnScroll(MAKEWORD(hCode, 0xFF), 0, bDoScroll);
      }
  return scrolled;
}

void CSplitterWndEx::OnLButtonDblClk(UINT flags, CPoint p) {
  CSplitterWnd::OnLButtonDblClk(flags, p);
  if (m_pDoubleClick) m_pDoubleClick->OnDoubleClick(HitTest(p));
}

BOOL CSplitterWndEx::OnMouseWheel(UINT, short, CPoint) { return TRUE; }

BOOL CSplitterWndEx::ScrollPane(CView* pView, UINT nCode, UINT nPos, BOOL bHorz) {
  if (!pView) return FALSE;
  const UINT code = bHorz ? MAKEWORD(nCode, 0xFF) : MAKEWORD(0xFF, nCode);
  // Only the direct parent is tried as the splitter.
  if (auto* splitter = dynamic_cast<CSplitterWndEx*>(pView->GetParent())) return splitter->DoScroll(pView, code, TRUE);
  return pView->OnScroll(code, nPos, TRUE);
}
