/*
 * Gives a control bar its shared behaviour: joining and leaving a frame, sizing, painting and
 * message routing. CreateBar sets the dock site that the destructor later leaves, and message
 * routing prefers that site over a search up the parent chain. Layout sizes and border drawing
 * share m_rectBorders, so the space reserved matches the space cut away.
 */
#include "CControlBar.h"

#include <algorithm>

#include "CDockBar.h"
#include "CFrameWnd.h"

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  // Derived parts are already destroyed here, so virtual calls made on the bar during removal
  // reach this class's versions.
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  if (m_pDockBar) m_pDockBar->RemoveControlBar(this);
}

BOOL CControlBar::CreateBar(DWORD style, CWnd* parent, UINT id, LPCSTR className) {
  m_dwStyle = style & CBRS_ALL;
  CFrameWnd* frame = dynamic_cast<CFrameWnd*>(parent);
  // The CBRS_* bits stay in m_dwStyle; only the remaining bits become window style.
  DWORD wndStyle = (style & ~CBRS_ALL) | WS_CHILD;
  RECT r{0, 0, 0, 0};
  // Created hidden even if WS_VISIBLE was asked for, so the frame knows the bar before it is
  // shown.
  if (!CreateEx(0, className, "", wndStyle & ~WS_VISIBLE, r, parent, id)) return FALSE;
  if (frame) {
    m_pDockSite = frame;
    frame->AddControlBar(this);
  }
  if (style & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  return TRUE;
}

void CControlBar::SetBarStyle(DWORD style) {
  m_dwStyle = style & CBRS_ALL;
  Invalidate();
}

void CControlBar::EnableDocking(DWORD style) { m_dwDockStyle = style & CBRS_ALIGN_ANY; }

BOOL CControlBar::IsFloating() const { return m_pDockBar && m_pDockBar->m_bFloating; }

BOOL CControlBar::IsVisible() const {
  // A pending show or hide wins over the window's real state.
  if (m_bDelayedShow != -1) return m_bDelayedShow;
  if (IsFloating()) return m_pDockBar->GetParent() && m_pDockBar->GetParent()->IsWindowVisible();
  return (GetStyle() & WS_VISIBLE) != 0;
}

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite; }

CFrameWnd* CControlBar::GetParentFrame() const {
  for (CWnd* p = GetParent(); p; p = p->GetParent())
    if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
  return nullptr;
}

int CControlBar::GetCount() const { return 0; }

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  // With the default margins this gives 2 by 4; a horizontal stretch makes it 32767 by 4.
  CSize size(m_rectBorders.left + m_rectBorders.right, m_rectBorders.top + m_rectBorders.bottom);
  if (stretch) {
    if (horz) size.cx = 32767;
    else size.cy = 32767;
  }
  return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::DrawBorders(CDC* dc, CRect& rect) {
  COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
  if (m_dwStyle & CBRS_BORDER_TOP) dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, hi);
  if (m_dwStyle & CBRS_BORDER_BOTTOM) dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, sh);
  if (m_dwStyle & CBRS_BORDER_LEFT) dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), hi);
  if (m_dwStyle & CBRS_BORDER_RIGHT) dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), sh);
  // All four margins come off, whichever border lines were drawn, leaving the caller's rect as the
  // inner area.
  rect.DeflateRect(m_rectBorders.left, m_rectBorders.top, m_rectBorders.right, m_rectBorders.bottom);
}

void CControlBar::OnPaint() {
  BOOL erase = FALSE;
  AfxBeginPaint(&erase);
  if (QImage* img = AfxBackingImage()) {
    {
      // The inner scope destroys dc before DoPaintImage uses the same image.
      CImageDC dc(img);
      CRect rc;
      GetClientRect(&rc);
      dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
      DoPaint(&dc);
    }
    DoPaintImage(img);
  }
  AfxEndPaint();
}

BOOL CControlBar::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_IDLEUPDATECMDUI) {
    // The bar's commands follow the frame that owns it, not the bar itself.
    CFrameWnd* target = m_pDockSite ? m_pDockSite : GetParentFrame();
    if (target && IsWindowVisible()) OnUpdateCmdUI(target, (BOOL)w);
    *result = 0;
    return TRUE;
  }
  if (msg == WM_COMMAND || msg == WM_DROPFILES) {
    // A bar's buttons and controls speak to the frame.
    CFrameWnd* target = m_pDockSite ? m_pDockSite : GetParentFrame();
    // With no frame found, the message falls through to CWnd's own handling.
    if (target) {
      *result = target->SendMessage(msg, w, l);
      return TRUE;
    }
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}

BOOL CControlBar::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}
