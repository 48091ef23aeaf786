/*
 * Paints the widget's value as a bar inside a black frame. DrawBody gets the lit part from
 * LitRect, takes the rest of the body as unlit, and fills each with its picture or a plain colour.
 * Both methods choose the bar's direction by the same width-against-height test, so the two tests
 * must stay alike.
 */
#include "CWMeter.h"

#include <cmath>

#include "CDC.h"
#include "CKindFactories.h"
#include "CPanelShared.h"
#include "CWidget.h"

CWMeter::CWMeter(CWidget* owner, CKindFactory* factory) : CWidgetCtl(owner), m_pFactory(factory) {
  m_clrFore = RGB(0, 255, 0);
  m_clrBack = RGB(0, 0, 0);
}

int CWMeter::GetKind() const { return kKindMeter; }
CWidgetCtlFactory* CWMeter::GetFactory() const { return m_pFactory; }

CRect CWMeter::LitRect(int v) const {
  // Equal limits give a range of 1, which avoids dividing by zero. The cast precedes the
  // subtraction so that far-apart limits cannot overflow an int.
  double range = m_nMax == m_nMin ? 1.0 : (double)m_nMax - m_nMin;
  const CRect& b = m_rcBody;
  // With left 0, width 101, limits 0 to 10 and v 5, the right edge is round(100 * 5 / 10) = 50. At
  // the minimum it is 0, left of the starting 1, so the rectangle is empty.
  if (b.Width() > b.Height())
    return CRect(b.left + 1, b.top, b.left + (int)std::lround((b.Width() - 1) * ((double)v - m_nMin) / range), b.bottom);
  return CRect(b.left + 1, b.bottom - (int)std::lround((b.Height() - 1) * ((double)v - m_nMin) / range), b.right,
               b.bottom);
}

void CWMeter::DrawBody(HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  IWidgetPanel* panel = WidgetPanelOf(m_pWidget);
  bool pictures = !panel || panel->ShowWidgetBitmaps();
  const CRect& b = m_rcBody;
  CRect lit = LitRect(m_pWidget ? m_pWidget->GetValue() : m_nMin);
  CRect unlit = b.Width() > b.Height() ? CRect(lit.right, b.top, b.right - 1, b.bottom)
                                       : CRect(lit.left, b.top, lit.right, lit.top);
  auto paint = [&](const CRect& part, bool has, const CSharedBitmap& picture, COLORREF colour) {
    if (part.IsRectEmpty()) return;
    if (has && pictures)
      picture.DrawStretched(dc, b, part);
    else
      dc->FillSolidRect(&part, colour);
  };
  paint(lit, HasForeBitmap(), GetForeBitmap(), m_clrFore);
  paint(unlit, HasBackBitmap(), GetBackBitmap(), m_clrBack);
  // The frame along the left, top, right - 1 and bottom - 1 edges.
  dc->FillSolidRect(b.left, b.top, 1, b.Height(), RGB(0, 0, 0));
  dc->FillSolidRect(b.left, b.top, b.Width(), 1, RGB(0, 0, 0));
  dc->FillSolidRect(b.right - 1, b.top, 1, b.Height(), RGB(0, 0, 0));
  dc->FillSolidRect(b.left, b.bottom - 1, b.Width(), 1, RGB(0, 0, 0));
}

void CWMeter::DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) {
  if (CDC* dc = CDC::FromHandle(hdc)) {
    dc->Rectangle(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
    dc->Rectangle(m_rcBody.left + dx, m_rcBody.top + dy, m_rcBody.right - 1 + dx + dw, m_rcBody.bottom - 1 + dy + dh);
  }
}
