/*
 * Wraps one dock bar in a captioned popup so that control bars can float over their frame. Create
 * must succeed before RecalcLayout, which fits the window to the dock bar and borrows a bar's
 * title. Closing only asks the docking frame to hide the bars.
 */
#include "CMiniDockFrameWnd.h"

#include <QWidget>

#include "CFrameWnd.h"

CMiniDockFrameWnd::CMiniDockFrameWnd() = default;
CMiniDockFrameWnd::~CMiniDockFrameWnd() = default;

BOOL CMiniDockFrameWnd::Create(CFrameWnd* site, DWORD barStyle) {
  m_pDockSite = site;
  RECT r{0, 0, 100, 40};
  if (!CreateEx(WS_EX_TOOLWINDOW, "AfxMiniFrame", "", WS_POPUP | WS_CAPTION | WS_SYSMENU, r, nullptr, 0)) return FALSE;
  if (QWidget* w = AfxGetWidget()) {
    w->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Qt's setParent without flags would turn the window into an embedded child, so the flags are
    // passed again to keep it a floating tool window.
    if (site && site->AfxGetWidget()) w->setParent(site->AfxGetWidget()->window(), w->windowFlags());
  }
  if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (barStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT)) return FALSE;
  m_wndDockBar.m_pDockSite = site;
  return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout() {
  CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
  size.cx = std::max<LONG>(size.cx, 24);
  size.cy = std::max<LONG>(size.cy, 8);
  m_wndDockBar.MoveWindow(0, 0, size.cx, size.cy);
  if (QWidget* w = AfxGetWidget()) w->resize(size.cx, size.cy);
  // The window's title is that of its bar.
  for (CControlBar* bar : m_wndDockBar.m_arrBars)
    if (bar) {
      CString t;
      bar->GetWindowText(t);
      SetWindowText(t);
      break;
    }
}

void CMiniDockFrameWnd::OnClose() {
  for (CControlBar* bar : m_wndDockBar.m_arrBars)
    if (bar && m_pDockSite) m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
}
