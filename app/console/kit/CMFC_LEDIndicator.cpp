#include "CMFC_LEDIndicator.h"

namespace {

// Each of red, green and blue halved; a palette-relative colour stays so.
COLORREF Half(COLORREF c) {
  return (c & 0xFF000000u) | RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2);
}

}  // namespace

CMFC_LEDIndicator::~CMFC_LEDIndicator() {
  if (m_hWnd) DestroyWindow();
}

void CMFC_LEDIndicator::Setup(BOOL on, COLORREF crOn, COLORREF crOff, BOOL copyBackground, COLORREF crBack) {
  m_bOn = on;
  m_crOn = crOn;
  m_crOff = crOff;
  m_bCopyBackground = copyBackground;
  m_crBack = crBack;
}

void CMFC_LEDIndicator::SetOn(BOOL b) {
  if (b == m_bOn) return;
  m_bOn = b;
  if (m_hWnd) Invalidate(FALSE);
}

void CMFC_LEDIndicator::OnPaint() {
  CPaintDC dc(this);
  CPalette* oldPal = m_pPalette ? dc.SelectPalette(m_pPalette, FALSE) : nullptr;
  CRect rc;
  GetClientRect(&rc);
  // Copying the background: the window's image still holds what it showed.
  if (!m_bCopyBackground) dc.FillSolidRect(&rc, m_crBack);
  const COLORREF face = m_bOn ? m_crOn : m_crOff;
  CPen pen(PS_SOLID, 1, Half(face));
  CBrush brush(face);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.Ellipse(1, 4, 10, 13);
  dc.Arc(3, 6, 8, 11, 5, 6, 8, 9);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  if (oldPal) dc.SelectPalette(oldPal, FALSE);
}
