/*
 * Draws the button and the LED, and turns mouse presses on a button into value changes. Both
 * controls choose between two looks by the same test, IsLitValue, and first try the current
 * state's picture through DrawStatePicture, painting a face by hand when that returns false. The
 * state is worked out from the widget's value at each drawing, so neither class stores an on or
 * off flag.
 */
#include "CWButton.h"

#include "CDC.h"
#include "CGdiObject.h"
#include "CKindFactories.h"
#include "CPanelShared.h"
#include "CWidget.h"

namespace {
bool PicturesShown(const CWidget* w) {
  IWidgetPanel* panel = WidgetPanelOf(w);
  return !panel || panel->ShowWidgetBitmaps();
}

// A picture over the body less one pixel all round; false when it is not
// shown or the body is too small.
bool DrawStatePicture(CDC* dc, const CWidgetCtl& c, const CSharedBitmap& b, bool has) {
  // Three pixels is the smallest size that leaves something inside the border: a body 3 wide gets
  // a picture 1 wide.
  if (!has || !PicturesShown(c.GetWidget()) || c.m_rcBody.Width() < 3 || c.m_rcBody.Height() < 3) return false;
  b.DrawTransparent(dc, c.m_rcBody.left + 1, c.m_rcBody.top + 1, c.m_rcBody.Width() - 2, c.m_rcBody.Height() - 2);
  return true;
}

// Two rows of alternate pixels in one colour over another.
void CheckeredBand(CDC* dc, int left, int top, int right, COLORREF dots, COLORREF under) {
  for (int y = top; y < top + 2; ++y)
    for (int x = left; x < right; ++x) dc->SetPixelV(x, y, (x + y) % 2 ? dots : under);
}

// A disabled control, or one without a widget, counts as off whatever the value.
bool IsLitValue(const CWidgetCtl& c) { return c.m_bEnabled && c.GetWidget() && c.GetWidget()->GetValue() != c.m_nMin; }
}  // namespace

CWButton::CWButton(CWidget* owner, CKindFactory* factory) : CWPointerCtl(owner, factory) {
  m_clrFore = CPanelShared::s_clrHighlight;
  m_clrBack = CPanelShared::s_clrFace;
  m_bShowValue = FALSE;
  SetForeBitmap(GetDefaultForeBitmap());
  SetBackBitmap(GetDefaultBackBitmap());
}

int CWButton::GetKind() const { return kKindButton; }
CSharedBitmap CWButton::GetDefaultBackBitmap() const { return m_pFactory->GetDefaultBack(); }
bool CWButton::IsOn() const { return IsLitValue(*this); }

void CWButton::DrawBody(HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  bool on = IsOn();
  // A state without its own picture falls through to the drawn face, even when the other state has
  // one.
  if (DrawStatePicture(dc, *this, on ? GetForeBitmap() : GetBackBitmap(), on ? HasForeBitmap() : HasBackBitmap()))
    return;
  CRect r = m_rcBody;
  dc->FillSolidRect(&r, RGB(0, 0, 0));
  CRect in(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  if (in.IsRectEmpty()) return;
  dc->FillSolidRect(&in, on ? m_clrFore : m_clrBack);
  COLORREF hi = CPanelShared::s_clrHighlight, sh = CPanelShared::s_clrShadow;
  // Raised when released, sunken when pressed.
  dc->Draw3dRect(in.left, in.top, in.Width(), in.Height(), on ? sh : hi, on ? hi : sh);
  // Each band takes two rows just inside the bevel. At the smallest height allowed, 7, they fill
  // rows 1-2 and 4-5 and leave row 3 between them.
  if (!on && in.Width() > 4 && in.Height() > 6) {
    CheckeredBand(dc, in.left + 1, in.top + 1, in.right - 1, m_clrBack, hi);
    CheckeredBand(dc, in.left + 1, in.bottom - 3, in.right - 1, m_clrBack, sh);
  }
}

void CWButton::DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) {
  if (CDC* dc = CDC::FromHandle(hdc)) {
    dc->Rectangle(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
    dc->Rectangle(m_rcBody.left + dx, m_rcBody.top + dy, m_rcBody.right + dx + dw, m_rcBody.bottom + dy + dh);
  }
}

void CWButton::OnLButtonDown(HWND, BOOL, int, int, UINT keys) {
  if (!m_pWidget) return;
  int v = m_pWidget->GetValue();
  // A value other than the group's low end goes to that end first: in a group range of 0 to 100,
  // 40 goes to 0 and the next press to 100.
  if (!(keys & kShift))
    m_pWidget->MoveGroup(v == m_pWidget->m_nGroupLo ? m_pWidget->m_nGroupHi : m_pWidget->m_nGroupLo, TRUE, FALSE);
  else
    m_pWidget->SetValue(v == m_nMin ? m_nMax : m_nMin, TRUE, nullptr, 0);
}

void CWButton::OnLButtonUp(HWND, int, int, UINT keys) {
  // With m_nReleaseMode zero the button latches, so letting go changes nothing. Otherwise the
  // release sends m_nValue, and Shift is read afresh to choose between group and widget.
  if (!m_pWidget || !m_nReleaseMode) return;
  if (!(keys & kShift))
    m_pWidget->MoveGroup(m_nValue, FALSE, FALSE);
  else
    m_pWidget->SetValue(m_nValue, TRUE, nullptr, 0);
}

CWLed::CWLed(CWidget* owner, CKindFactory* factory) : CWidgetCtl(owner), m_pFactory(factory) {
  m_clrFore = RGB(255, 0, 0);
  m_clrBack = RGB(64, 64, 64);
  m_bSquareBody = TRUE;
  m_bShowValue = FALSE;
  m_bShowLabel = FALSE;
}

int CWLed::GetKind() const { return kKindLed; }
CWidgetCtlFactory* CWLed::GetFactory() const { return m_pFactory; }
bool CWLed::IsOn() const { return IsLitValue(*this); }

void CWLed::DrawBody(HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  bool on = IsOn();
  if (DrawStatePicture(dc, *this, on ? GetForeBitmap() : GetBackBitmap(), on ? HasForeBitmap() : HasBackBitmap()))
    return;
  int d = m_rcBody.Width(), x = m_rcBody.left, y = m_rcBody.top;
  if (d < 2) return;
  // The lamp sits in a hollow: shadow above-left, highlight below-right.
  CPen shadow(PS_SOLID, 1, CPanelShared::s_clrShadow), light(PS_SOLID, 1, CPanelShared::s_clrHighlight);
  CPen* oldPen = dc->SelectObject(&shadow);
  dc->Arc(x, y, x + d, y + d, x + d, y, x, y + d);
  dc->SelectObject(&light);
  dc->Arc(x, y, x + d, y + d, x, y + d, x + d, y);
  // One pixel less, so the lamp does not cover the highlight along the lower right of the hollow.
  --d;
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush fill(on ? m_clrFore : m_clrBack);
  dc->SelectObject(&black);
  CBrush* oldBrush = dc->SelectObject(&fill);
  dc->Ellipse(x, y, x + d, y + d);
  // The old brush, and the old pen at the end, go back before the local ones are destroyed, since
  // a GDI object must not be deleted while selected.
  dc->SelectObject(oldBrush);
  if (d < 13) {
    dc->SetPixelV(x + 2, y + 3, RGB(255, 255, 255));
    dc->SetPixelV(x + 3, y + 2, RGB(255, 255, 255));
  } else {
    // The glint's box runs from 3 to g - 3: d = 16 gives g = 10 and a box from 3 to 7. At d = 12
    // the box would be one pixel wide, so smaller lamps get two dots instead.
    int g = d * 5 / 8;
    dc->SelectObject(&light);
    dc->Arc(x + 3, y + 3, x + g - 3, y + g - 3, x + 5, y, x, y + 4);
  }
  dc->SelectObject(oldPen);
}

void CWLed::DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) {
  if (CDC* dc = CDC::FromHandle(hdc)) {
    dc->Rectangle(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
    int l = m_rcBody.left + 1 + dx, t = m_rcBody.top + 1 + dy, d = m_rcBody.Width() - 1 + dw;
    dc->Ellipse(l, t, l + d, t + d);
  }
}
