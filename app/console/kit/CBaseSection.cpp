/*
 * Keeps a section's rectangle in step with its position and width rule; SetWidth and MoveTo then
 * call the derived Reposition, which places the controls.
 */
#include "CBaseSection.h"

#include <algorithm>

void CBaseSection::SetWidth(int cx) {
  m_nWidth = m_nMinWidth == -1 ? cx : std::max(cx, m_nMinWidth);
  m_rc.right = m_rc.left + m_nWidth;
  Reposition();
}

void CBaseSection::MoveTo(const CPoint* pt) {
  const int w = m_rc.Width(), h = m_rc.Height();
  int x = pt->x, y = pt->y;
  if (m_pAnchor) {
    x += m_pAnchor->m_rc.left;
    y += m_pAnchor->m_rc.top;
  }
  m_rc = CRect(x, y, x + w, y + h);
  Reposition();
}

void CBaseSection::GetRect(CRect* out) {
  *out = m_rc;
  if (!m_bVisible) out->bottom = 0;
}

void CBaseSection::ApplyWidthRule() {
  // With a minimum of 40, a width of 25 is raised to 40 for good, while -1 stays stored and only
  // the right edge uses the 40.
  if (m_nWidth != -1 && m_nWidth < m_nMinWidth) m_nWidth = m_nMinWidth;
  m_rc.right = m_rc.left + (m_nWidth == -1 ? m_nMinWidth : m_nWidth);
}

void CBaseSection::ZeroMissingMinimum() {
  // Left at -1 along with the width, it would put the right edge one pixel left of the left one.
  if (m_nMinWidth == -1) m_nMinWidth = 0;
  if (m_nWidth < 0 && m_nWidth != -1) m_nWidth = 0;
}

void CBaseSection::Place(CWnd* ctl, int x, int y, int cx, int cy, BOOL activate) {
  if (!ctl || !ctl->m_hWnd) return;
  ctl->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE));
}

void CBaseSection::ShowCtl(CWnd* ctl, BOOL show) {
  if (ctl && ctl->m_hWnd) ctl->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
