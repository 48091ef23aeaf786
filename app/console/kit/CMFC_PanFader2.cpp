/*
 * Returns the value to its default on a Shift-click or double-click; each press records in
 * m_bOnThumb whether it hit the pointer, which the double-click handler reads later.
 */
#include "CMFC_PanFader2.h"

#include <algorithm>

void CMFC_PanFader2::SetDefault(float v) {
  m_fDefault = ClampToRange(v);
}

void CMFC_PanFader2::OnLButtonDown(UINT flags, CPoint p) {
  if (m_bHold) return;
  SetFocus();
  Layout();
  m_bOnThumb = NearPointer(p);
  if (flags & MK_SHIFT) {
    SetPos(m_fDefault, FALSE);
    SetCapture();
    Send(NotifyPressed);
    return;
  }
  CMFC_PanFader::OnLButtonDown(flags, p);
}

void CMFC_PanFader2::OnLButtonDblClk(UINT, CPoint) {
  if (m_bHold) return;
  if (m_bOnThumb) SetPos(m_fDefault, FALSE);
  Send(NotifyDoubleClicked);
}
