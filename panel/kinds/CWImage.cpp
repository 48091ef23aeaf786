/*
 * Gives the full frame to the body, then draws there a stretched picture or, when pictures are
 * off, absent or without room, a bevelled empty frame.
 */
#include "CWImage.h"

#include "CDC.h"
#include "CKindFactories.h"
#include "CPanelShared.h"
#include "CWidget.h"

CWImage::CWImage(CWidget* owner, CKindFactory* factory) : CWidgetCtl(owner), m_pFactory(factory) {}

int CWImage::GetKind() const { return kKindImage; }
CWidgetCtlFactory* CWImage::GetFactory() const { return m_pFactory; }

void CWImage::SetBounds(int x, int y, int w, int h) {
  // No border inset, no number and no label: the picture takes it all.
  m_rcFrame.SetRect(x, y, x + w, y + h);
  CWidget::StackChanged();
  m_rcInner = m_rcFrame;
  m_rcBody = m_rcFrame;
  // Zero-size rectangles at the corner leave the number and label no area.
  m_rcValue.SetRect(x, y, x, y);
  m_rcLabel = m_rcValue;
}

void CWImage::DrawBody(HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !IsVisible()) return;
  IWidgetPanel* panel = WidgetPanelOf(m_pWidget);
  // A widget outside a panel shows its pictures.
  const bool pictures = !panel || panel->ShowWidgetBitmaps();
  const CRect& b = m_rcBody;
  if (pictures && b.Width() >= 1 && b.Height() >= 1) {
    if (HasForeBitmap()) {
      GetForeBitmap().Draw(dc, b.left, b.top, b.Width(), b.Height());
      return;
    }
    if (HasBackBitmap()) {
      GetBackBitmap().Draw(dc, b.left, b.top, b.Width(), b.Height());
      return;
    }
  }
  dc->Draw3dRect(&m_rcFrame, CPanelShared::s_clrHighlight, CPanelShared::s_clrShadow);
  CRect inside = m_rcFrame;
  // The fill stays one pixel inside so that it does not paint over the bevel just drawn; a frame 2
  // pixels wide or less has nothing left to fill.
  inside.DeflateRect(1, 1);
  if (!inside.IsRectEmpty()) FillBackground(hdc, &inside);
}

void CWImage::DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) {
  if (CDC* dc = CDC::FromHandle(hdc))
    dc->Rectangle(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
}
