/*
 * Owns a tool's cursor, shows it on mouse moves and ends the view's mouse capture on button
 * release or cancel.
 */
#include "CTool.h"

#include "AfxCursor.h"
#include "CView.h"
#include "CWnd.h"

CTool::~CTool() {
  if (!m_hCursor) return;
  if (GetCursor() == m_hCursor) SetCursor(LoadCursor(nullptr, IDC_ARROW));
  DestroyCursor(m_hCursor);
}

void CTool::SetToolCursor(HCURSOR hCursor) {
  if (hCursor == m_hCursor) return;
  if (m_hCursor) {
    // A cursor in use must not be destroyed, so the new one, or the arrow for null, replaces it
    // first.
    if (GetCursor() == m_hCursor) SetCursor(hCursor ? hCursor : LoadCursor(nullptr, IDC_ARROW));
    DestroyCursor(m_hCursor);
  }
  m_hCursor = hCursor;
}

void CTool::SetToolCursor() {
  if (m_hCursor) SetCursor(m_hCursor);
}

void CTool::OnMouseMove(CView*, UINT, CPoint) { SetToolCursor(); }

void CTool::OnLButtonUp(CView* pView, UINT, CPoint) {
  if (pView && CWnd::GetCapture() == pView) ReleaseCapture();
}

void CTool::OnCancelMode(CView* pView) {
  // Capture held by another window is left alone.
  if (pView && CWnd::GetCapture() == pView) ReleaseCapture();
}
