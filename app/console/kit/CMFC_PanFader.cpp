/*
 * Keeps a value and its pointer position in step while mouse, keys or callers change either one,
 * and paints the result. A press starts a drag, moves convert pixels to a value or, in fine mode,
 * add steps to it, and the release ends both. Layout has to run before a pixel is converted,
 * because the slot's ends come from the window's width. The label font is shared by the live
 * sliders, and the fine mode's state is static too, as one pointer serves them.
 */
#include "CMFC_PanFader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AfxGdi.h"
#include "CDC.h"

int CMFC_PanFader::s_nLive = 0;
CFont* CMFC_PanFader::s_pLabelFont = nullptr;
BOOL CMFC_PanFader::s_bFine = FALSE;
CPoint CMFC_PanFader::s_ptAnchor, CMFC_PanFader::s_ptLast;

CMFC_PanFader::CMFC_PanFader() : m_crCap(GetSysColor(COLOR_BTNSHADOW)), m_pCapBrush(new CBrush(m_crCap)) {
  // The first slider alive makes the shared font; the destructor of the last one deletes it.
  if (s_nLive++ == 0) {
    s_pLabelFont = new CFont;
    s_pLabelFont->CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  }
}

CMFC_PanFader::~CMFC_PanFader() {
  if (m_hWnd) DestroyWindow();
  delete m_pCapBrush;
  if (--s_nLive == 0) {
    delete s_pLabelFont;
    s_pLabelFont = nullptr;
  }
}

void CMFC_PanFader::Init(float fMin, float fMax, float fValue, float fLo, float fHi, int, COLORREF crCap,
                         LPCSTR pszLabel) {
  m_fMin = fMin;
  m_fMax = fMax;
  m_fValue = fValue;
  m_fLo = fLo;
  m_fHi = fHi;
  m_crCap = crCap;
  delete m_pCapBrush;
  // A brush keeps the colour it was made with, so a new colour needs a new brush. The pointer
  // position follows at the next Layout.
  m_pCapBrush = new CBrush(crCap);
  m_strLabel = pszLabel ? pszLabel : "";
}

int CMFC_PanFader::ThumbFromValue(float fValue) const {
  // Adding 0.5 before floor rounds to the nearest pixel: ends at 6 and 106 with a fraction of
  // 0.256 give 32.1, so 32.
  return (int)std::floor(Fraction(fValue) * (float)(m_nRight - m_nLeft) + (float)m_nLeft + 0.5f);
}

float CMFC_PanFader::ValueFromThumb(int x, BOOL bNoLimits) const {
  const int travel = m_nRight - m_nLeft;
  // A slot without travel would divide by zero, so it reads as the minimum. With ends at 6 and 106
  // and a range of -1 to 1, x = 31 gives f = 0.25 and the value -0.5.
  const float f = travel == 0 ? 0.0f : (float)(x - m_nLeft) / (float)travel;
  const float v = m_fMin + f * (m_fMax - m_fMin);
  return bNoLimits ? v : ClampToLimits(v);
}

void CMFC_PanFader::Layout() {
  CRect rc;
  if (m_hWnd) GetClientRect(&rc);
  m_nLeft = 6;
  // A window 10 wide would put the right end at 3; raising it to 6 keeps the ends in order, as
  // std::clamp in the mouse handlers requires.
  m_nRight = std::max(m_nLeft, rc.Width() - 7);
  m_nThumb = ThumbFromValue(m_fValue);
}

void CMFC_PanFader::SetPos(float fValue, BOOL bNotify) {
  fValue = ClampToLimits(fValue);
  // Compared after clamping, so asking for more while already at a limit counts as no change. A
  // real change is sent whatever bNotify says.
  if (fValue != m_fValue) {
    m_fValue = fValue;
    m_nThumb = ThumbFromValue(m_fValue);
    if (m_hWnd) Invalidate(FALSE);
    Send(NotifyChanged);
  } else if (bNotify) {
    Post(NotifyChanged);
  }
}

void CMFC_PanFader::SetCapColour(COLORREF c) {
  m_crCap = c;
  delete m_pCapBrush;
  m_pCapBrush = new CBrush(c);
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CMFC_PanFader::GetRightClickPoint(CPoint& p) const {
  if (m_ptRight.x == -1) return FALSE;
  p = m_ptRight;
  return TRUE;
}

void CMFC_PanFader::OnLButtonDown(UINT flags, CPoint p) {
  if (m_bHold) return;
  // Brings the ends and the pointer up to date before the press is tested against them.
  Layout();
  m_bDragging = TRUE;
  m_nFlags = flags;
  m_nStartX = p.x;
  if (flags & MK_SHIFT) {
    m_fValue = ClampToLimits((m_fMin + m_fMax) / 2.0f);
    m_nThumb = ThumbFromValue(m_fValue);
  } else {
    if (NearPointer(p)) {
      // Pointer at 50, pressed at 47: the grab is 3, and a move to 60 puts the pointer at 63,
      // without a jump.
      m_nGrab = m_nThumb - p.x;
    } else {
      m_nThumb = std::clamp((int)p.x, m_nLeft, m_nRight);
      m_nGrab = 0;
    }
    // Control skips the inner limits; the clamped pixel still keeps the value between m_fMin and
    // m_fMax.
    m_fValue = ValueFromThumb(m_nThumb, (flags & MK_CONTROL) != 0);
  }
  Invalidate(FALSE);
  // With the capture, moves and the release arrive even when the mouse leaves the window.
  SetCapture();
  SetFocus();
  Send(NotifyPressed);
  Send(NotifyChanged);
}

void CMFC_PanFader::OnMouseMove(UINT flags, CPoint p) {
  m_nFlags = flags;
  if (m_bHold || !m_bDragging || !(flags & MK_LBUTTON)) return;
  if (s_bFine) {
    CPoint at = p;
    ClientToScreen(&at);
    // The motion since the last point measured, whether or not the pointer
    // could be put back at the anchor after it.
    const int dx = at.x - s_ptLast.x;
    // Putting the pointer back causes a mouse move of its own; it lands on s_ptLast, gives 0 and
    // stops here.
    if (dx == 0) return;
    // With a step of 0.01 and a range of 200, a move of 3 pixels adds 2 and a move of 6 adds 20;
    // beyond that the distance does not count.
    const float unit = m_fStep * (m_fMax - m_fMin) * (std::abs(dx) <= 5 ? 1.0f : 10.0f);
    m_fValue = ClampToRange(m_fValue + (dx > 0 ? unit : -unit));
    m_nThumb = ThumbFromValue(m_fValue);
    s_ptLast = SetCursorPos(s_ptAnchor.x, s_ptAnchor.y) ? s_ptAnchor : at;
  } else {
    m_nThumb = std::clamp((int)p.x + m_nGrab, m_nLeft, m_nRight);
    m_fValue = ValueFromThumb(m_nThumb, (flags & MK_CONTROL) != 0);
  }
  Invalidate(FALSE);
  Send(NotifyDrag);
  Send(NotifyChanged);
}

void CMFC_PanFader::OnLButtonUp(UINT flags, CPoint) {
  if (m_bHold) return;
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ClipCursor(&screen);
  s_bFine = FALSE;
  // Cleared before the parent is told, so IsTracking already answers FALSE inside its handler.
  m_bDragging = FALSE;
  m_nFlags = flags;
  Invalidate(FALSE);
  ReleaseCapture();
  Send(NotifyReleased);
  Send(NotifyChanged);
}

void CMFC_PanFader::OnRButtonDown(UINT flags, CPoint p) {
  if (m_bHold) return;
  m_nFlags = flags;
  if (flags & MK_LBUTTON) {
    // The fine mode: the pointer held on a line across the screen.
    CPoint at = p;
    ClientToScreen(&at);
    s_ptAnchor = s_ptLast = m_ptRight = at;
    // The bottom edge is exclusive: y = 300 gives 300 to 301, a single row, so the pointer can
    // only move sideways.
    const RECT line{0, at.y, GetSystemMetrics(SM_CXSCREEN), at.y + 1};
    ClipCursor(&line);
    s_bFine = TRUE;
    return;
  }
  m_ptRight = p;
  Send(NotifyRightPressed);
}

void CMFC_PanFader::OnKeyDown(UINT ch, UINT, UINT) {
  float to = m_fValue;
  if (StepKey(ch, &to)) {
    // SetPos sends the change if the value moved; the post after it comes either way.
    SetPos(to, FALSE);
    Post(NotifyChanged);
  }
  Post(NotifyKey);
  Default();
}

void CMFC_PanFader::OnSetFocus(CWnd*) {
  m_bFocus = TRUE;
  Send(NotifyFocus);
  Invalidate(FALSE);
}

void CMFC_PanFader::OnKillFocus(CWnd*) {
  m_bFocus = FALSE;
  Invalidate(FALSE);
}

void CMFC_PanFader::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width(), h = rc.Height();
  Layout();
  const int y0 = m_strLabel.IsEmpty() ? 4 : 0;
  CDC dc;
  // Everything is drawn into a bitmap and copied once at the end, which avoids flicker.
  dc.CreateCompatibleDC(&paint);
  CBitmap bm;
  // At least 1 by 1, since an empty client area would give no usable bitmap.
  bm.CreateCompatibleBitmap(&paint, std::max(w, 1), std::max(h, 1));
  CBitmap* oldBm = dc.SelectObject(&bm);
  // On hold the ground takes the pointer's own colour, so only its outline stands out.
  const COLORREF back = m_bHold ? m_crCap : GetSysColor(COLOR_BTNSHADOW);
  dc.FillSolidRect(&rc, back);
  dc.Draw3dRect(&rc, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  if (!m_strLabel.IsEmpty()) {
    CFont* oldFont = dc.SelectObject(s_pLabelFont);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(back);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const CRect clip(1, 1, w - 2, h - 2);
    dc.ExtTextOut(10, 3, ETO_CLIPPED, &clip, m_strLabel, (UINT)m_strLabel.GetLength(), nullptr);
    dc.SelectObject(oldFont);
  }
  CPen light(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT)), shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CPen* oldPen = dc.SelectObject(&light);
  for (int x : {m_nLeft, m_nRight}) {
    dc.MoveTo(x, y0 + 2);
    dc.LineTo(x, h / 2 + y0);
  }
  if (HasCentreLine()) {
    const int x = (int)std::floor((m_nLeft + m_nRight) / 2.0 + 0.5);
    dc.SelectStockObject(BLACK_PEN);
    dc.MoveTo(x, 2);
    dc.LineTo(x, h - 2);
  }
  dc.FillSolidRect(m_nLeft, y0 + 1, m_nRight - m_nLeft + 1, 3, RGB(64, 64, 64));
  dc.SelectObject(&light);
  dc.MoveTo(m_nRight, y0 + 1);
  dc.LineTo(m_nRight, y0 + 3);
  dc.LineTo(m_nLeft - 1, y0 + 3);
  if (m_bFocus) {
    const CRect f(1, 1, w - 2, h - 2);
    dc.DrawFocusRect(&f);
  }
  const POINT tri[3] = {{m_nThumb - 4, y0 + 1}, {m_nThumb + 4, y0 + 1}, {m_nThumb, y0 + 9}};
  dc.SelectObject(&shadow);
  CBrush* oldBrush = dc.SelectObject(m_pCapBrush);
  dc.Polygon(tri, 3);
  dc.SelectObject(oldBrush);
  // The pens are destroyed before the device context, and GDI does not delete an object that is
  // still selected.
  dc.SelectObject(oldPen);
  paint.BitBlt(0, 0, w, h, &dc, 0, 0, SRCCOPY);
  dc.SelectObject(oldBm);
}
