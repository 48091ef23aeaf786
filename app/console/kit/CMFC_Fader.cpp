/*
 * Turns presses, drags, keys and SetPos calls into one value, and draws a cap at the pixel that
 * stands for it. Layout derives the travel from the client height and m_nThumb from the value, so
 * pressing and painting call it before they use either. The mouse goes from pixel to value through
 * ValueFromThumb; Layout and SetPos go back through ThumbFromValue, which is virtual. A new value
 * is stored before the parent hears that it changed, so GetPos in its handler gives the new one.
 * Painting copies a cached picture of what lies under the cap, then adds the cap.
 */
#include "CMFC_Fader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AfxGdi.h"
#include "CDC.h"
#include "ConsoleKitRes.h"

int CMFC_Fader::s_nLive = 0;
CBitmap* CMFC_Fader::s_pThumb = nullptr;
CFont* CMFC_Fader::s_pLabelFont = nullptr;
CFont* CMFC_Fader::s_pSymbolFont = nullptr;

// The first fader loads the bitmap and fonts the others share; s_nLive counts the users. The brush
// may use m_crCap here because the header declares that member before m_pCapBrush.
CMFC_Fader::CMFC_Fader() : m_pCapBrush(new CBrush(m_crCap)) {
  if (s_nLive++ == 0) {
    s_pThumb = new CBitmap;
    s_pThumb->LoadBitmap(IDB_FADER_THUMB);
    // The labels in the desktop's sans family (fontconfig's "Sans").
    s_pLabelFont = new CFont;
    s_pLabelFont->CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    s_pSymbolFont = new CFont;
    s_pSymbolFont->CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Symbol");
  }
}

CMFC_Fader::~CMFC_Fader() {
  if (m_hWnd) DestroyWindow();
  delete m_pCapBrush;
  if (--s_nLive == 0) {
    delete s_pThumb;
    delete s_pLabelFont;
    delete s_pSymbolFont;
    s_pThumb = nullptr;
    s_pLabelFont = s_pSymbolFont = nullptr;
  }
}

void CMFC_Fader::Init(float fMin, float fMax, float fValue, float fLo, float fHi) {
  m_fMin = fMin;
  m_fMax = fMax;
  m_fValue = fValue;
  m_fLo = fLo;
  m_fHi = fHi;
}

int CMFC_Fader::ThumbFromValue(float fValue) const {
  return (int)(Fraction(fValue) * (float)(m_nTop - m_nBottom) + (float)m_nBottom);
}

// With the travel at 18 to 118 and a range of 0 to 10, y = 93 gives f = 25 / 100 and the value
// 2.5. A travel of 0 would divide by zero, so it counts as the bottom.
float CMFC_Fader::ValueFromThumb(int y, BOOL bNoLimits) const {
  const int travel = m_nBottom - m_nTop;
  const float f = travel == 0 ? 0.0f : (float)(m_nBottom - y) / (float)travel;
  const float v = m_fMin + f * (m_fMax - m_fMin);
  return bNoLimits ? v : ClampToLimits(v);
}

void CMFC_Fader::Layout() {
  CRect rc;
  if (m_hWnd) GetClientRect(&rc);
  m_nTop = 18;
  m_nBottom = std::max(m_nTop, rc.Height() - 18);
  m_nThumb = ThumbFromValue(m_fValue);
}

void CMFC_Fader::RedrawBands(int nOld, int nNew) {
  if (!m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  if (nOld == nNew) return;
  for (int y : {nOld, nNew}) {
    CRect band(rc.left, y - 15, rc.right, y + 15);
    InvalidateRect(&band, FALSE);
  }
}

void CMFC_Fader::SetPos(float fValue, BOOL bNotify) {
  fValue = ClampToLimits(fValue);
  if (fValue != m_fValue) {
    m_fValue = fValue;
    // The old pixel is kept before the new one replaces it: both bands need a repaint, one to
    // uncover the slot and one to show the cap.
    const int old = m_nThumb;
    m_nThumb = ThumbFromValue(m_fValue);
    RedrawBands(old, m_nThumb);
    Send(NotifyChanged);
  } else if (bNotify) {
    Send(NotifyChanged);
  }
}

void CMFC_Fader::SetCapColour(COLORREF c) {
  m_crCap = c;
  delete m_pCapBrush;
  m_pCapBrush = new CBrush(c);
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CMFC_Fader::GetRightClickPoint(CPoint& p) const {
  if (m_ptRight.x == -1) return FALSE;
  p = m_ptRight;
  return TRUE;
}

BOOL CMFC_Fader::OnThumb(CPoint p) const {
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width();
  return std::abs(p.y - m_nThumb) <= 17 && p.x > w / 2 - 20 && p.x <= w / 2;
}

void CMFC_Fader::OnLButtonDown(UINT flags, CPoint p) {
  if (m_bHold) return;
  Layout();
  m_bDragging = TRUE;
  m_nFlags = flags;
  m_nFineStart = p.y;
  if (OnThumb(p)) {
    // Pressing at 100 with the cap at 93 keeps -7, so a move to 110 puts the cap at 103 instead of
    // jumping to the pointer.
    m_nGrab = m_nThumb - p.y;
  } else {
    m_nGrab = 0;
    m_nThumb = std::clamp((int)p.y, m_nTop, m_nBottom);
  }
  const float v = ValueFromThumb(m_nThumb, (flags & MK_CONTROL) != 0);
  SetFocus();
  SetCapture();
  // The press is sent while m_fValue is still the old value, so the parent can read where the drag
  // starts from.
  Send(NotifyPressed);
  if (v != m_fValue) {
    m_fValue = v;
    Invalidate(FALSE);
    Send(NotifyChanged);
  }
}

void CMFC_Fader::OnMouseMove(UINT flags, CPoint p) {
  m_nFlags = flags;
  if (m_bHold || !m_bDragging || !(flags & MK_LBUTTON) || (flags & MK_SHIFT)) return;
  int thumb = p.y + m_nGrab;
  // With m_nFineStart 100, a ratio of 4 and a grab offset of -7, a pointer at 120 gives 100 + 5 -
  // 7 = 98, where the normal drag gives 113.
  if ((flags & MK_RBUTTON) && (m_fMax - m_fMin) > (float)(m_nBottom - m_nTop))
    thumb = (int)((float)m_nFineStart + (float)(p.y - m_nFineStart) / m_fFineRatio + (float)m_nGrab);
  thumb = std::clamp(thumb, m_nTop, m_nBottom);
  const float v = ValueFromThumb(thumb, (flags & MK_CONTROL) != 0);
  m_nThumb = thumb;
  if (v == m_fValue) return;
  m_fValue = v;
  Invalidate(FALSE);
  Send(NotifyDrag);
  Send(NotifyChanged);
}

void CMFC_Fader::OnLButtonUp(UINT flags, CPoint) {
  if (m_bHold) return;
  m_bDragging = FALSE;
  m_nFlags = flags;
  Invalidate(FALSE);
  ReleaseCapture();
  Send(NotifyReleased);
}

void CMFC_Fader::OnRButtonDown(UINT flags, CPoint p) {
  if (m_bHold || (flags & MK_LBUTTON)) return;
  m_ptRight = p;
  m_nFlags = flags;
  Send(NotifyRightPressed);
}

void CMFC_Fader::OnKeyDown(UINT ch, UINT, UINT) {
  float to = m_fValue;
  if (StepKey(ch, &to)) {
    // SetPos sends the change if the value moved; the post below follows either way, so a key that
    // moves the fader reports it twice.
    SetPos(to, FALSE);
    Post(NotifyChanged);
  }
  Post(NotifyKey);
}

void CMFC_Fader::OnSetFocus(CWnd*) {
  m_bFocus = TRUE;
  Send(NotifyFocus);
  Invalidate(FALSE);
}

void CMFC_Fader::OnKillFocus(CWnd*) {
  m_bFocus = FALSE;
  Invalidate(FALSE);
}

void CMFC_Fader::DrawScale(CDC& dc, int w, int) {
  const int x0 = w / 2 - 10;
  CPen light(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT)), shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CPen* old = dc.SelectObject(&light);
  float y = (float)m_nTop;
  const float step = (float)(m_nBottom - m_nTop) / 10.0f;
  // y stays a float so that rounding does not add up: a travel of 104 gives a step of 10.4 and
  // ticks at 18, 28, 38 and 49.
  for (int k = 0; k <= 10; ++k, y += step) {
    dc.MoveTo(2, (int)y);
    dc.LineTo(x0 + 6, (int)y);
    dc.MoveTo(x0 + 14, (int)y);
    dc.LineTo(w - 2, (int)y);
  }
  dc.MoveTo(x0 + 12, m_nTop);
  dc.LineTo(x0 + 12, m_nBottom);
  dc.LineTo(x0 + 8, m_nBottom);
  dc.MoveTo(x0 + 11, m_nTop + 1);
  dc.LineTo(x0 + 11, m_nBottom - 1);
  dc.LineTo(x0 + 9, m_nBottom - 1);
  CRect rc(0, 0, w, m_nBottom + 18);
  if (m_bFocus) {
    CRect f = rc;
    f.DeflateRect(2, 2);
    dc.DrawFocusRect(&f);
  }
  dc.FillSolidRect(x0 + 8, m_nTop, 5, m_nBottom - m_nTop, RGB(64, 64, 64));
  dc.SelectObject(&shadow);
  dc.MoveTo(x0 + 9, m_nBottom - 1);
  dc.LineTo(x0 + 9, m_nTop + 1);
  dc.LineTo(x0 + 12, m_nTop + 1);
  dc.SelectObject(old);
}

void CMFC_Fader::OnPaint() {
  CPaintDC paint(this);
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width(), h = rc.Height();
  Layout();
  BackKey key;
  key.w = w;
  key.h = h;
  key.top = m_nTop;
  key.bottom = m_nBottom;
  key.min = m_fMin;
  key.max = m_fMax;
  key.hold = m_bHold;
  key.focus = m_bFocus;
  key.cap = m_crCap;
  const int sysColors[5] = {COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DLIGHT, COLOR_BTNTEXT};
  for (int i = 0; i < 5; ++i) key.colors[i] = GetSysColor(sysColors[i]);
  key.scale = ScaleSerial();
  // The key must hold whatever the cached picture depends on; a value drawn but left out of it
  // would stay on screen until something else changed.
  if (!m_pBack || !(key == m_backKey)) {
    auto back = std::make_unique<CBitmap>();
    back->CreateCompatibleBitmap(&paint, std::max(w, 1), std::max(h, 1));
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap* oldBm = dc.SelectObject(back.get());
    dc.FillSolidRect(&rc, m_bHold ? m_crCap : key.colors[0]);
    dc.Draw3dRect(&rc, key.colors[1], key.colors[2]);
    DrawScale(dc, w, h);
    // A bitmap can be selected into one DC at a time, so it must leave this one before mem takes
    // it below.
    dc.SelectObject(oldBm);
    m_pBack = std::move(back);
    m_backKey = key;
  }
  {
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap* old = mem.SelectObject(m_pBack.get());
    paint.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    // The cap: a block of 20 x 34 from the 12 x 30 picture (the part outside
    // the picture shows the slot behind it).
    if (s_pThumb && s_pThumb->m_hObject) {
      mem.SelectObject(s_pThumb);
      BITMAP info{};
      s_pThumb->GetBitmap(&info);
      paint.BitBlt(ThumbLeft(w), m_nThumb - 15, std::min(20, (int)info.bmWidth), std::min(34, (int)info.bmHeight), &mem,
                   0, 0, SRCCOPY);
    }
    mem.SelectObject(old);
  }
  const CPoint cap = CapOrigin(w);
  CGdiObject* oldPen = paint.SelectStockObject(BLACK_PEN);
  CBrush* oldBrush = paint.SelectObject(m_pCapBrush);
  paint.Ellipse(cap.x, m_nThumb - 3, cap.x + 6, m_nThumb + 3);
  paint.SelectObject(oldBrush);
  paint.SelectObject((HGDIOBJ)oldPen->m_hObject);
}
