#include "CWClusterCtl.h"

#include <algorithm>

#include "AfxGdi.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CKindFactories.h"
#include "CPanel.h"
#include "CPanelShared.h"
#include "CWCluster.h"
#include "CWidget.h"

int CWClusterCtl::s_nShadowX = 5;
int CWClusterCtl::s_nShadowY = 5;

CWClusterCtl::CWClusterCtl(CWidget* owner, CKindFactory* factory) : CWidgetCtl(owner), m_pFactory(factory) {
  m_bCluster = TRUE;
  m_bRaised = TRUE;
  m_bShowValue = FALSE;
  // The panel's root wears the kinds' wallpaper (none below 256 colours,
  // where the factory has no pictures).
  if (owner && !owner->GetParent() && factory && factory->GetDefaultBack().IsValid())
    SetBackBitmap(factory->GetDefaultBack());
}

int CWClusterCtl::GetKind() const { return kKindCluster; }
CWidgetCtlFactory* CWClusterCtl::GetFactory() const { return m_pFactory; }
CSharedBitmap CWClusterCtl::GetDefaultBackBitmap() const {
  return m_pFactory ? m_pFactory->GetDefaultBack() : CSharedBitmap();
}

BOOL CWClusterCtl::IsRoot() const {
  if (!m_pWidget) return FALSE;
  if (auto* panel = dynamic_cast<CPanel*>(WidgetPanelOf(m_pWidget)))
    return (CWidget*)panel->GetRoot() == m_pWidget;
  return m_pWidget->GetParent() == nullptr;
}

void CWClusterCtl::SetBounds(int x, int y, int w, int h) {
  // The root reaches back to the panel's origin.
  if (IsRoot()) {
    w += x, h += y;
    x = y = 0;
  }
  m_rcFrame.SetRect(x, y, x + w, y + h);
  CWidget::StackChanged();
  x += 1, y += 1;
  w = std::max(0, w - 2), h = std::max(0, h - 2);
  const int caption = m_bShowLabel && m_pszLabel && *m_pszLabel ? CPanelShared::TextHeight(GetLabelFont()) : 0;
  m_rcLabel.SetRect(x, y, x + w, y + caption);
  m_rcValue.SetRect(x, y, x + w, y);
  m_rcInner.SetRect(x, m_rcLabel.bottom, x + w, std::max<int>(m_rcLabel.bottom, y + h - caption));
  m_rcBody = m_rcInner;
}

void CWClusterCtl::FillBackground(HDC hdc, const RECT* rect) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !rect) return;
  // A part of the background filled once in a pass is not filled again
  // (a widget's strip over the cluster's inside) while nothing has been
  // drawn over it: the same colour, or the same tiles from the same corner.
  IWidgetPanel* panel = WidgetPanelOf(m_pWidget);
  if (panel && !panel->ShowWidgetBitmaps()) {
    dc->AfxFillBackground(this, *rect, [&] { dc->FillSolidRect(rect, m_clrBack); });
    dc->SetBkColor(m_clrBack);
    return;
  }
  if (m_nBackKey != 0) {
    // The tiles start at the cluster's own corner, wherever the part asked
    // for lies.
    const CSharedBitmap& tiles = GetBackBitmap();
    auto fill = [&] {
      tiles.DrawTiled(dc, *rect, std::min<int>(m_rcFrame.left, rect->left), std::min<int>(m_rcFrame.top, rect->top),
                      CPanelShared::s_clrFace);
    };
    // Tiles with see-through pixels blend with what is there: drawn twice
    // they are not the same pixels.
    const CRect within(m_rcFrame);
    if (within.PtInRect(CPoint(rect->left, rect->top)) && !tiles.GetImage().hasAlphaChannel())
      dc->AfxFillBackground(this, *rect, fill);
    else
      fill();
    return;
  }
  if (CWCluster* parent = m_pWidget ? m_pWidget->GetParent() : nullptr)
    if (CWidgetCtl* up = parent->GetCtl()) {
      up->FillBackground(hdc, rect);
      return;
    }
  dc->FillSolidRect(rect, m_clrBack);
}

void CWClusterCtl::DrawShadow(CDC* dc) {
  // Every other pixel blackened: white dots of a checkerboard ANDed in
  // inverted, so the rest keeps its colour.
  DWORD bits[64];
  for (int i = 0; i < 64; ++i) bits[i] = ((i / 8 + i % 8) % 2) ? 0xFF000000u : 0xFFFFFFFFu;
  CBitmap dots;
  CBrush brush;
  if (!dots.CreateBitmap(8, 8, 1, 32, bits) || !brush.CreatePatternBrush(&dots)) return;
  CBrush* old = dc->SelectObject(&brush);
  const CRect& f = m_rcFrame;
  const int sx = s_nShadowX, sy = s_nShadowY;
  dc->PatBlt(f.left + sx, f.bottom, f.Width(), sy, DSTANDNOTPAT);
  dc->PatBlt(f.right, f.top + sy, sx, std::max(0, f.Height() + 1 - sy), DSTANDNOTPAT);
  dc->SelectObject(old);
}

void CWClusterCtl::Paint(HDC hdc, const RECT* clip) {
  if (!IsVisible()) return;
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  if (clip) {
    CPoint origin;
    if (IWidgetPanel* panel = WidgetPanelOf(m_pWidget)) origin = panel->GetScrollOrigin();
    CRect frame = m_rcFrame, i;
    frame.OffsetRect(-origin.x, -origin.y);
    if (!i.IntersectRect(frame, *clip)) return;
  }
  if (m_bRedraw) DrawShadow(dc);
  if (m_bRaised) {
    DrawRaisedFrame(dc);
    CRect inside = m_rcFrame;
    inside.DeflateRect(1, 1);
    if (!inside.IsRectEmpty()) FillBackground(hdc, &inside);
  }
  DrawLabel(hdc);
}

void CWClusterCtl::DrawBody(HDC hdc) { Paint(hdc, nullptr); }

void CWClusterCtl::DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) {
  if (CDC* dc = CDC::FromHandle(hdc))
    dc->Rectangle(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
}
