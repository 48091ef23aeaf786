/*
 * Converts between values and pointer angles both ways: AngleOf and PointerEnd place the pointer
 * for a value, and ValueAt turns a mouse position back into one. Hovering over the body claims the
 * shared PanelMouseCapture::s_pCaptured slot and keeps the value under the mouse in m_nHover; a
 * press applies it, and moves with the left button held apply new ones. PointerBox must cover
 * whatever DrawBody paints for the pointer, since GetMovingPartChange reports the changed area
 * from it.
 */
#include "CWKnob.h"

#include <algorithm>
#include <cmath>

#include "CDC.h"
#include "CGdiObject.h"
#include "CKindFactories.h"
#include "CPanelShared.h"
#include "CWidget.h"

CWKnob::CWKnob(CWidget* owner, CKindFactory* factory) : CWPointerCtl(owner, factory) {
  m_clrFore = CPanelShared::s_clrHighlight;
  m_clrBack = CPanelShared::s_clrFace;
  m_bSquareBody = TRUE;
  SetForeBitmap(GetDefaultForeBitmap());
  SetBackBitmap(GetDefaultBackBitmap());
}

int CWKnob::GetKind() const { return kKindKnob; }
CSharedBitmap CWKnob::GetDefaultBackBitmap() const { return m_pFactory->GetDefaultBack(); }

double CWKnob::AngleOf(int v) const {
  double range = (double)m_nMax - m_nMin;
  // An empty range would divide by zero; with 1 the minimum still gives the start angle.
  if (range == 0) range = 1;
  // About 135 degrees plus up to 270, in radians. In a range of 0 to 100, 50 gives 2.36 + 2.355 =
  // 4.715, about 270 degrees, which is straight up because y grows downward.
  return 2.36 + 4.71 * ((double)v - m_nMin) / range;
}

CPoint CWKnob::PointerEnd(int v) const {
  int r = Diameter() / 2;
  // A picture pointer sits nearer the centre: for a diameter of 32 it is 16 * 4 / 5 - 2 = 10
  // pixels out, where a drawn line reaches 14.
  if (HasForeBitmap() && ShowsPictures()) r = r * 4 / 5;
  double a = AngleOf(v);
  CPoint c = Centre();
  return CPoint(c.x + (int)(std::cos(a) * (r - 2)), c.y + (int)(std::sin(a) * (r - 2)));
}

int CWKnob::ValueAt(int x, int y) const {
  CPoint c = Centre();
  int dx = x - c.x, dy = y - c.y;
  // The exact centre has no direction; it is taken as 45 degrees, the maximum end.
  if (dx == 0 && dy == 0) dx = dy = 1;
  // Exact degrees, so that straight down is 90 and gives the maximum.
  double a = std::atan2((double)dy, (double)dx) * (180.0 / M_PI);
  // The dead zone below the centre snaps to the nearer end.
  if (a > 45 && a <= 90) a = 45;
  else if (a > 90 && a < 135) a = 135;
  a -= 135;
  if (a < 0) a += 360;
  // Straight up is -90 degrees: less 135, plus 360, gives 135, half of 270, so 50 in a range of 0
  // to 100. Fractions are cut off.
  int v = m_nMin + (int)(((double)m_nMax - m_nMin) * a / 270);
  return m_pWidget ? ClampToRange(v, m_pWidget->m_nGroupLo, m_pWidget->m_nGroupHi) : v;
}

int CWKnob::ShownValue() const {
  if (!m_bEnabled || !m_pWidget) return m_nMin + (m_nMax - m_nMin) / 2;
  return ClampToRange(m_pWidget->GetValue(), m_nMin, m_nMax);
}

void CWKnob::DrawBody(HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  int d = Diameter();
  if (HasBackBitmap() && ShowsPictures() && d > 2) {
    GetBackBitmap().DrawTransparent(dc, m_rcBody.left + 1, m_rcBody.top + 1, d - 2, d - 2);
  } else {
    CPen outline(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush fill(m_clrBack);
    CPen* oldPen = dc->SelectObject(&outline);
    CBrush* oldBrush = dc->SelectObject(&fill);
    dc->Ellipse(m_rcBody.left, m_rcBody.top, m_rcBody.left + d, m_rcBody.top + d);
    dc->SelectObject(oldBrush);
    CPen light(PS_SOLID, 1, RGB(255, 255, 255)), dark(PS_SOLID, 1, CPanelShared::s_clrShadow);
    CRect ring(m_rcBody.left + 1, m_rcBody.top + 1, m_rcBody.left + d - 1, m_rcBody.top + d - 1);
    dc->SelectObject(&light);
    dc->Arc(ring.left, ring.top, ring.right, ring.bottom, ring.right, ring.top, ring.left, ring.bottom);
    dc->SelectObject(&dark);
    dc->Arc(ring.left, ring.top, ring.right, ring.bottom, ring.left, ring.bottom, ring.right, ring.top);
    dc->SelectObject(oldPen);
  }
  CPoint end = PointerEnd(ShownValue()), c = Centre();
  if (HasForeBitmap() && ShowsPictures()) {
    const CSharedBitmap& dot = GetForeBitmap();
    dot.DrawTransparent(dc, end.x - (dot.GetWidth() + 1) / 2, end.y - (dot.GetHeight() + 1) / 2);
  } else {
    CPen pen(PS_SOLID, 1, m_clrFore);
    CPen* old = dc->SelectObject(&pen);
    // Three lines one pixel apart thicken the pointer; PointerBox widens its box to match.
    for (CPoint shift : {CPoint(-1, 0), CPoint(0, -1), CPoint(0, 0)}) {
      dc->MoveTo(end.x + shift.x, end.y + shift.y);
      dc->LineTo(c.x + shift.x, c.y + shift.y);
    }
    dc->SelectObject(old);
  }
}

CRect CWKnob::PointerBox(int v) const {
  CPoint end = PointerEnd(v), c = Centre();
  if (HasForeBitmap() && ShowsPictures()) {
    const CSharedBitmap& dot = GetForeBitmap();
    int l = end.x - (dot.GetWidth() + 1) / 2, t = end.y - (dot.GetHeight() + 1) / 2;
    return CRect(l, t, l + dot.GetWidth(), t + dot.GetHeight());
  }
  return CRect(std::min(end.x, c.x) - 1, std::min(end.y, c.y) - 1, std::max(end.x, c.x) + 2, std::max(end.y, c.y) + 2);
}

bool CWKnob::GetMovingPartChange(int oldValue, CRect* r) const {
  // When disabled, the old and new pointers both stand at the middle.
  int shownOld = m_bEnabled ? ClampToRange(oldValue, m_nMin, m_nMax) : ShownValue();
  *r = PointerBox(shownOld);
  r->UnionRect(*r, PointerBox(ShownValue()));
  return true;
}

void CWKnob::DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) {
  if (CDC* dc = CDC::FromHandle(hdc))
    dc->Rectangle(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
}

void CWKnob::OnMouseMove(HWND hwnd, int x, int y, UINT keys, int first) {
  if (!m_pWidget) return;
  if (keys & kLeft) {
    if (!IsCaptured()) return;
    int v = ValueAt(x, y);
    // A new press goes through even when the value is unchanged.
    if (v != m_pWidget->GetValue() || first) Apply(v, keys, first);
    return;
  }
  if (!m_rcBody.PtInRect(CPoint(x, y))) {
    if (IsCaptured()) OnCancelMode(hwnd);
    return;
  }
  // Hovering does not take the mouse from a widget that already has it.
  if (!PanelMouseCapture::s_pCaptured) PanelMouseCapture::s_pCaptured = m_pWidget;
  if (IsCaptured()) m_nHover = ValueAt(x, y);
}

void CWKnob::OnLButtonDown(HWND hwnd, BOOL, int x, int y, UINT keys) {
  if (!m_pWidget) return;
  if (IsCaptured()) {
    Apply(m_nHover, keys, TRUE);
    return;
  }
  PanelMouseCapture::s_pCaptured = m_pWidget;
  // kLeft sends the call into the drag branch, which returns at once unless the capture has been
  // set first.
  OnMouseMove(hwnd, x, y, kLeft, TRUE);
}

void CWKnob::OnLButtonUp(HWND, int, int, UINT keys) {
  if (IsCaptured()) ReleaseAndSpringBack(keys);
}

void CWKnob::OnCancelMode(HWND) {
  if (!IsCaptured()) return;
  PanelMouseCapture::s_pCaptured = nullptr;
  m_nHover = m_pWidget->GetValue();
}
