/*
 * Lays out, draws and plays a thumb on a slot. SetBounds derives the thumb size and slot from the
 * body, and PositionOf and ValueAt then convert between values and pixels along that slot. Mouse
 * messages go through OnMouseMove, which tells a drag from a hover by the left button and the
 * shared capture. m_nLast carries the last pointer position between messages, and INT_MIN in it
 * means there is none.
 */
#include "CWSlider.h"

#include <algorithm>
#include <cstdlib>

#include "CDC.h"
#include "CKindFactories.h"
#include "CPanelShared.h"
#include "CWidget.h"

namespace {

// a x b / c rounded half away from zero, as a rounded multiply-divide.
int MulDivRound(long long a, long long b, long long c) {
  // A zero divisor yields 0. Half the divisor is added to the magnitude before dividing and the
  // sign is put back after, so 15 / 10 gives 2 and -15 / 10 gives -2.
  if (c == 0) return 0;
  long long n = a * b;
  long long q = (llabs(n) + llabs(c) / 2) / llabs(c);
  return (int)(((n < 0) != (c < 0)) ? -q : q);
}
}  // namespace

CWSlider::CWSlider(CWidget* owner, CKindFactory* factory) : CWPointerCtl(owner, factory) {
  m_clrFore = RGB(0, 128, 0);
  m_clrBack = CPanelShared::s_clrFace;
  SetForeBitmap(GetDefaultForeBitmap());
}

int CWSlider::GetKind() const { return kKindSlider; }


bool CWSlider::ShowsThumbPicture() const { return HasForeBitmap() && ShowsPictures(); }

void CWSlider::SetBounds(int x, int y, int w, int h) {
  CWidgetCtl::SetBounds(x, y, w, h);
  bool horizontal = IsHorizontal();
  int length = horizontal ? m_rcBody.Width() : m_rcBody.Height();
  int thick = 13;
  if (ShowsThumbPicture()) {
    const CSharedBitmap& b = GetForeBitmap();
    // The picture's shape at the body's thickness, in 64 bits: a frame read
    // from a file may be millions of pixels across.
    const long long w = b.GetWidth(), h = b.GetHeight();
    // A 20 x 40 picture on a horizontal body 30 high gives a thumb 20 * 30 / 40 = 15 wide. A
    // picture side of zero falls back to 13.
    const long long t = horizontal ? (h ? w * m_rcBody.Height() / h : 13) : (w ? h * m_rcBody.Width() / w : 13);
    thick = (int)std::clamp<long long>(t, 0, INT_MAX);
  }
  m_nThumb = std::max(0, std::min(thick, length - 1));
  // The slot is inset so that the thumb stays inside the body at both ends. For a horizontal body
  // from 0 to 100 and a thumb of 13, half is 7 and the slot runs from 7 to 93; the thumb then
  // covers 1 to 14 at the minimum and 87 to 100 at the maximum.
  int half = (m_nThumb + 2) / 2;
  if (horizontal) {
    m_rcSlot.left = m_rcBody.left + half;
    m_rcSlot.right = m_rcBody.right - half;
    m_rcSlot.top = m_rcBody.top + 1 + (m_rcBody.Height() - 3) / 2;
    m_rcSlot.bottom = m_rcSlot.top + 4;
  } else {
    m_rcSlot.top = m_rcBody.top + half;
    m_rcSlot.bottom = m_rcBody.bottom - half;
    m_rcSlot.left = m_rcBody.left + 1 + (m_rcBody.Width() - 3) / 2;
    m_rcSlot.right = m_rcSlot.left + 4;
  }
  // The thumb's picture is drawn on the first paint of this layout: a panel
  // read from a file takes no picture memory until it is shown.
  m_defaultThumb = QImage();
}

void CWSlider::BuildDefaultThumb() {
  // Drawn once per layout, then copied wherever the thumb goes. A side is
  // never longer than a screen can show, however large a file says the
  // widget is.
  static constexpr int kMaxSide = 4096;
  bool horizontal = IsHorizontal();
  int w = std::clamp(horizontal ? m_nThumb : m_rcBody.Width(), 1, kMaxSide);
  int h = std::clamp(horizontal ? m_rcBody.Height() : m_nThumb, 1, kMaxSide);
  m_defaultThumb = QImage(w, h, QImage::Format_RGB32);
  QImage& t = m_defaultThumb;
  auto rgb = [](COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); };
  t.fill(rgb(m_clrBack));
  for (int x = 0; x < w; ++x) t.setPixel(x, 0, 0), t.setPixel(x, h - 1, 0);
  for (int y = 0; y < h; ++y) t.setPixel(0, y, 0), t.setPixel(w - 1, y, 0);
  QRgb hi = rgb(CPanelShared::s_clrHighlight), sh = rgb(CPanelShared::s_clrShadow);
  // A raised frame inside the outline.
  for (int x = 1; x < w - 1; ++x) t.setPixel(x, 1, hi), t.setPixel(x, std::max(1, h - 2), sh);
  for (int y = 1; y < h - 1; ++y) t.setPixel(1, y, hi), t.setPixel(std::max(1, w - 2), y, sh);
  // Checkered bands along the two long edges, then the groove.
  for (int band = 0; band < 2; ++band)
    for (int i = 2; i < 4; ++i)
      for (int j = 2; j < (horizontal ? h : w) - 2; ++j) {
        // Band 1 mirrors band 0 from the opposite edge. The test below keeps the pattern off the
        // outline on very small thumbs and colours every other pixel.
        int x = horizontal ? (band ? w - 1 - i : i) : j, y = horizontal ? j : (band ? h - 1 - i : i);
        if (x > 0 && y > 0 && x < w - 1 && y < h - 1 && (x + y) % 2 == 0) t.setPixel(x, y, band ? sh : hi);
      }
  int longSide = horizontal ? h : w, inset = std::max(longSide / 8, 2), mid = (horizontal ? w : h) / 2;
  for (int k = inset; k < longSide - inset; ++k) {
    // The bounds check matters for thumbs one or two pixels thick, where mid - 1 or mid + 1 lies
    // outside the image.
    auto put = [&](int off, QRgb c) {
      int x = horizontal ? mid + off : k, y = horizontal ? k : mid + off;
      if (x >= 0 && y >= 0 && x < w && y < h) t.setPixel(x, y, c);
    };
    put(-1, sh);
    put(0, rgb(m_clrFore));
    put(1, hi);
  }
}

int CWSlider::PositionOf(int v) const {
  // An empty range has no proportion to take, so the thumb rests one pixel beyond the slot's low
  // end.
  if (m_nMax == m_nMin) return IsHorizontal() ? m_rcSlot.left - 1 : m_rcSlot.bottom + 1;
  // The limits are widened before subtracting because their difference may not fit an int. With
  // the slot from 7 to 93 and limits 0 to 127, value 64 lands at 7 + 43 = 50, and ValueAt(50)
  // gives 64 back.
  if (IsHorizontal()) return m_rcSlot.left + MulDivRound(m_rcSlot.Width(), (long long)v - m_nMin, (long long)m_nMax - m_nMin);
  return m_rcSlot.bottom - MulDivRound(m_rcSlot.Height(), (long long)v - m_nMin, (long long)m_nMax - m_nMin);
}

int CWSlider::ValueAt(int p) const {
  int length = IsHorizontal() ? m_rcSlot.Width() : m_rcSlot.Height();
  int v = m_nMin;
  // A body too small to leave a slot has a length of zero or less; v then stays at the minimum.
  if (length > 0) {
    long long along = IsHorizontal() ? p - m_rcSlot.left : m_rcSlot.bottom - p;
    v = m_nMin + MulDivRound(along, (long long)m_nMax - m_nMin, length);
  }
  return m_pWidget ? ClampToRange(v, m_pWidget->m_nGroupLo, m_pWidget->m_nGroupHi) : v;
}

CRect CWSlider::ThumbRect(int v) const {
  int p = PositionOf(v);
  if (IsHorizontal()) return CRect(p - m_nThumb / 2, m_rcBody.top, p - m_nThumb / 2 + m_nThumb, m_rcBody.bottom);
  return CRect(m_rcBody.left, p - m_nThumb / 2, m_rcBody.right, p - m_nThumb / 2 + m_nThumb);
}

void CWSlider::DrawBody(HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  if (HasBackBitmap() && ShowsPictures() && m_rcBody.Width() > 2 && m_rcBody.Height() > 2)
    GetBackBitmap().DrawTransparent(dc, m_rcBody.left + 1, m_rcBody.top + 1, m_rcBody.Width() - 2,
                                    m_rcBody.Height() - 2);
  else
    dc->FillSolidRect(&m_rcSlot, RGB(0, 0, 0));
  const CRect t = ThumbDrawn(Shown(m_pWidget ? m_pWidget->GetValue() : m_nMin));
  if (ShowsThumbPicture() && m_rcBody.Width() >= 3 && m_rcBody.Height() >= 3)
    GetForeBitmap().DrawTransparent(dc, t.left, t.top, t.Width(), t.Height());
  else {
    // SetBounds empties this image, so a new layout rebuilds it here at the new size.
    if (m_defaultThumb.isNull()) BuildDefaultThumb();
    dc->AfxDrawImage(t.left, t.top, m_defaultThumb);
  }
}

CRect CWSlider::ThumbDrawn(int v) const {
  CRect t = ThumbRect(v);
  // This test must match the one in DrawBody. If they differed, the picture would be drawn at the
  // wrong size and GetMovingPartChange would report the wrong area.
  if (ShowsThumbPicture() && m_rcBody.Width() >= 3 && m_rcBody.Height() >= 3) t.DeflateRect(1, 1);
  return t;
}

// A disabled slider shows its thumb at the minimum while the widget's value stays untouched.
int CWSlider::Shown(int v) const { return m_bEnabled ? ClampToRange(v, m_nMin, m_nMax) : m_nMin; }

bool CWSlider::GetMovingPartChange(int oldValue, CRect* r) const {
  // Only the thumb's pixels change: what lies around it is the body's.
  *r = ThumbDrawn(Shown(oldValue));
  // The new position is read from the widget, so the widget must already hold its new value when
  // this is called.
  if (m_pWidget) r->UnionRect(*r, ThumbDrawn(Shown(m_pWidget->GetValue())));
  return true;
}

void CWSlider::DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) {
  if (CDC* dc = CDC::FromHandle(hdc)) {
    dc->Rectangle(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
    CRect t = ThumbRect(m_pWidget ? m_pWidget->GetValue() : m_nMin);
    t.OffsetRect(dx, dy);
    dc->Rectangle(&t);
  }
}

int CWSlider::MoveValue(int p, bool* moved) {
  *moved = false;
  int v = m_pWidget->GetValue();
  bool horizontal = IsHorizontal();
  // The INT_MIN test comes first because m_nLast - 1 would overflow on it. A move of exactly one
  // pixel steps the value by one, which reaches values lying between pixels when the range is
  // larger than the slot is long. Up means rightwards, or a smaller y on a vertical slider.
  if (m_nLast != INT_MIN && (p == m_nLast + (horizontal ? 1 : -1) || p == m_nLast - (horizontal ? 1 : -1))) {
    bool up = p == m_nLast + (horizontal ? 1 : -1);
    int next = up ? m_pWidget->StepTowardHigh(v, 1) : m_pWidget->StepTowardLow(v, 1);
    if (next == v) return v;
    *moved = true;
    if (PositionOf(next) == m_nLast) {
      // Still on the same pixel: hold the pointer there when the display
      // lets us; else the motion counts from where it now is.
      bool warped = PanelMouseCapture::s_warpCursor &&
                    PanelMouseCapture::s_warpCursor(horizontal ? m_nLast : m_rcSlot.CenterPoint().x,
                                                    horizontal ? m_rcSlot.CenterPoint().y : m_nLast);
      if (!warped) m_nLast = p;
    } else {
      m_nLast = p;
    }
    return next;
  }
  int lo = horizontal ? m_rcSlot.left : m_rcSlot.top, hi = horizontal ? m_rcSlot.right : m_rcSlot.bottom;
  p = std::clamp(p, lo, hi);
  // Positions past a slot end clamp to that end, so dragging further out reports no move.
  if (p == m_nLast) return v;
  m_nLast = p;
  *moved = true;
  return ValueAt(p);
}

void CWSlider::OnMouseMove(HWND hwnd, int x, int y, UINT keys, int first) {
  if (!m_pWidget) return;
  int p = IsHorizontal() ? x : y;
  if ((keys & kLeft) && PanelMouseCapture::s_pCaptured == m_pWidget) {
    bool moved;
    int v = MoveValue(p, &moved);
    // A press passes first as TRUE, so it is applied even when the value is unchanged.
    if (v != m_pWidget->GetValue() || first) Apply(v, keys, first);
    return;
  }
  // The button is down but this widget lacks the capture, so the drag belongs elsewhere and must
  // not start a hover here.
  if (keys & kLeft) return;
  if (!m_rcBody.PtInRect(CPoint(x, y))) {
    // Leaving the body ends the hover and frees the capture for another widget.
    if (PanelMouseCapture::s_pCaptured == m_pWidget) OnCancelMode(hwnd);
    return;
  }
  int v;
  if (!PanelMouseCapture::s_pCaptured) {
    PanelMouseCapture::s_pCaptured = m_pWidget;
    int lo = IsHorizontal() ? m_rcSlot.left : m_rcSlot.top, hi = IsHorizontal() ? m_rcSlot.right : m_rcSlot.bottom;
    m_nLast = std::clamp(p, lo, hi);
    v = ValueAt(m_nLast);
  } else {
    bool moved;
    v = MoveValue(p, &moved);
  }
  if (PanelMouseCapture::s_pCaptured == m_pWidget) m_nHover = v;
}

void CWSlider::OnLButtonDown(HWND hwnd, BOOL, int x, int y, UINT keys) {
  if (!m_pWidget) return;
  if (IsCaptured() && m_nLast != INT_MIN) {
    // A click during a hover applies the value already on show instead of working it out again
    // from the pointer.
    Apply(m_nHover, keys, TRUE);
    m_nLast = IsHorizontal() ? x : y;
    return;
  }
  PanelMouseCapture::s_pCaptured = m_pWidget;
  // Clearing the last position rules out a fine step, so the call below takes its drag branch and
  // jumps to the value under the pointer.
  m_nLast = INT_MIN;
  OnMouseMove(hwnd, x, y, kLeft, TRUE);
}

void CWSlider::OnLButtonUp(HWND hwnd, int x, int y, UINT keys) {
  if (!m_pWidget || !PanelMouseCapture::s_pCaptured) return;
  m_nLast = INT_MIN;
  ReleaseAndSpringBack(keys);
}

void CWSlider::OnCancelMode(HWND) {
  if (PanelMouseCapture::s_pCaptured != m_pWidget) return;
  // Unlike a button release, a cancel never springs back: the value stays, and the hover value
  // returns to it.
  PanelMouseCapture::s_pCaptured = nullptr;
  m_nLast = INT_MIN;
  m_nHover = m_pWidget ? m_pWidget->GetValue() : 0;
}
