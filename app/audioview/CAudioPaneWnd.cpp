/*
 * Hosts the lanes as a child window and relays its input to the view. Forward wraps the mouse,
 * drop and cancel calls so that the view knows which pane they came from; timer ticks go straight
 * to the view. Painting is also where a pending rebuild is carried out.
 */
#include "CAudioPaneWnd.h"

#include "AfxFrame.h"
#include "CAudioView.h"
#include "CBaseApp.h"
#include "CDC.h"

BOOL CAudioPaneWnd::CreatePane(CAudioView* pView, CWnd* pParent, UINT nId) {
  m_pView = pView;
  static LPCSTR cls = CBaseApp::RegisterControlClass("KN:AudioPane", CS_DBLCLKS, nullptr, nullptr, nullptr);
  // Without WS_VISIBLE the pane stays hidden until it is shown explicitly.
  return Create(cls, "", WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), pParent, nId);
}

template <class Fn>
void CAudioPaneWnd::Forward(Fn fn) {
  if (m_pView) m_pView->AsPane(CAudioView::PaneLanes, fn);
}

void CAudioPaneWnd::OnLButtonDown(UINT f, CPoint p) {
  Forward([&] { m_pView->OnLButtonDown(f, p); });
}
void CAudioPaneWnd::OnLButtonUp(UINT f, CPoint p) {
  Forward([&] { m_pView->OnLButtonUp(f, p); });
}
void CAudioPaneWnd::OnLButtonDblClk(UINT f, CPoint p) {
  Forward([&] { m_pView->OnLButtonDblClk(f, p); });
}
void CAudioPaneWnd::OnRButtonDown(UINT f, CPoint p) {
  Forward([&] { m_pView->OnRButtonDown(f, p); });
}
void CAudioPaneWnd::OnMouseMove(UINT f, CPoint p) {
  Forward([&] { m_pView->OnMouseMove(f, p); });
}
void CAudioPaneWnd::OnTimer(UINT_PTR id) {
  if (m_pView) m_pView->OnTimer(id);
}

BOOL CAudioPaneWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_DROPFILES && m_pView) {
    CPoint p;
    DragQueryPoint((HDROP)w, &p);
    Forward([&] { m_pView->OnDropFiles((HDROP)w, p); });
    if (result) *result = 0;
    return TRUE;
  }
  if (msg == WM_CANCELMODE && m_pView) {
    Forward([&] { m_pView->OnCancelMode(); });
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}

void CAudioPaneWnd::OnPaint() {
  // Constructed even without a view, since this validates the update region; otherwise WM_PAINT
  // would keep coming.
  CPaintDC dc(this);
  if (!m_pView) return;
  if (m_pView->m_bRebuildPending) {
    // The lanes come first, then the extent, and both before PaintLanes, so the picture is drawn
    // from the new lanes.
    m_pView->RebuildLanes();
    m_pView->ComputeExtent();
    m_pView->m_bRebuildPending = FALSE;
  }
  CRect r = dc.m_ps.rcPaint;
  m_rcLastPaint = r;
  m_nPaints++;
  m_pView->PaintLanes(&dc, r, -1);
}
