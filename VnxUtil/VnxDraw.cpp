/*
 * Measures the display once, then lets its colour count decide how the fills below are drawn: in
 * steps, dithered against a palette, or solid. The gradient switch, the palette handle and the
 * kept count are plain globals shared by every caller and unlocked, so a change affects each later
 * fill. Bitmap buttons pass through the recolouring loader on each draw, so they pick up the
 * current system colours. Text and frames are painted straight on the caller's device context,
 * which keeps some of the state set here.
 */
#include "VnxDraw.h"

#include <QImage>
#include <algorithm>
#include <cstring>

#include "AfxGdiImpl.h"
#include "AfxResImpl.h"
#include "win32/Win32Time.h"

namespace {
// 0 means not asked yet; a real count is at least 1, since it is a power of two.
DWORD g_colorCount = 0;
// Only the handle is kept and nothing here deletes it, so it must stay valid until another one, or
// null, is set.
HPALETTE g_gradientPalette = nullptr;
BOOL g_gradientFills = TRUE;
// The system-colour map of bitmap key colours, set by each LoadSysColorBitmap.
int g_sysColorIndex[4] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
// Entry k pairs with entry k of g_sysColorIndex, so the two orders must stay the same; the mono
// path also relies on light grey being entry 2.
constexpr COLORREF kKeyColors[4] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};

// RGB() keeps only the low byte of a channel, so an unclamped 256 would wrap to 0.
int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The colour of step i of n. With i below n the end colour is approached but not reached: 0 to 100
// in 4 steps gives 0, 25, 50, 75.
COLORREF Step(COLORREF c0, COLORREF c1, int i, int n) {
  int r = GetRValue(c0) + MulDiv(GetRValue(c1) - GetRValue(c0), i, n);
  int g = GetGValue(c0) + MulDiv(GetGValue(c1) - GetGValue(c0), i, n);
  int b = GetBValue(c0) + MulDiv(GetBValue(c1) - GetBValue(c0), i, n);
  return RGB(Clamp255(r), Clamp255(g), Clamp255(b));
}

bool FillsSolid() { return !g_gradientFills || !IsHighColorDisplay(); }

void SolidFill(CDC* dc, LPCRECT r, COLORREF c0, COLORREF solid) {
  dc->FillSolidRect(r, solid == (COLORREF)-1 ? c0 : solid);
}

void GradientFill(CDC* dc, LPCRECT r, COLORREF c0, COLORREF c1, COLORREF solid, bool vertical) {
  // FillSolidRect changes the background colour, so it is saved here and put back on both paths.
  COLORREF bk = dc->GetBkColor();
  if (FillsSolid()) {
    SolidFill(dc, r, c0, solid);
  } else {
    CPalette* oldPal = nullptr;
    if (g_gradientPalette) {
      // The palette must be selected and realized before the first line is drawn, because the
      // PALETTERGB colours below are matched against it.
      oldPal = dc->SelectPalette(CPalette::FromHandle(g_gradientPalette), FALSE);
      dc->RealizePalette();
    }
    // One line per pixel along the gradient; an empty or inverted rectangle gives n <= 0 and draws
    // nothing, so Step never divides by 0.
    int n = vertical ? r->bottom - r->top : r->right - r->left;
    for (int i = 0; i < n; ++i) {
      COLORREF c = Step(c0, c1, i, n);
      if (g_gradientPalette) c = PALETTERGB(GetRValue(c), GetGValue(c), GetBValue(c));
      CBrush brush(c);
      CRect line = vertical ? CRect(r->left, r->top + i, r->right, r->top + i + 1)
                            : CRect(r->left + i, r->top, r->left + i + 1, r->bottom);
      dc->FillRect(&line, &brush);
    }
    if (oldPal) dc->SelectPalette(oldPal, FALSE);
  }
  dc->SetBkColor(bk);
}
}  // namespace

DWORD GetDisplayColorCount() {
  if (g_colorCount == 0) {
    CDC dc;
    dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    int bits = dc.GetDeviceCaps(BITSPIXEL) * dc.GetDeviceCaps(PLANES);
    // Shifting a 32-bit 1 by 32 is undefined, so 32 bits per pixel counts as 31 and gives
    // 0x80000000; 24 bits gives 16777216.
    if (bits > 31) bits = 31;
    if (bits < 0) bits = 0;
    g_colorCount = 1u << bits;
  }
  return g_colorCount;
}

void ResetDisplayColorCount() { g_colorCount = 0; }

// Exactly 256 colours already counts as high, so GradientFill draws steps there.
BOOL IsHighColorDisplay() { return GetDisplayColorCount() >= 256; }

LPRECT GetDesktopWorkArea(LPRECT out) {
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, out, 0)) GetWindowRect(GetDesktopWindow(), out);
  return out;
}

BOOL CenterWindowOnWorkArea(HWND wnd, BOOL repaint) {
  CRect wa, r;
  GetDesktopWorkArea(&wa);
  if (!GetWindowRect(wnd, &r)) return FALSE;
  // The work area need not start at the screen's corner (a task bar at the
  // top or left): its own left and top count.
  int x = wa.left + (wa.Width() - r.Width()) / 2;
  // With a work area from y 40 to 1080 and a window 600 high: 40 + (1040 - 600) / 2 = 260. A
  // window larger than the area sticks out evenly on both sides.
  int y = wa.top + (wa.Height() - r.Height()) / 2;
  return MoveWindow(wnd, x, y, r.Width(), r.Height(), repaint);
}

HBITMAP LoadSysColorBitmap(HINSTANCE, LPCSTR name, BOOL mono, int i1, int i2, int i3, int i4) {
  g_sysColorIndex[0] = i1;
  g_sysColorIndex[1] = i2;
  g_sysColorIndex[2] = i3;
  g_sysColorIndex[3] = i4;
  QImage img;
  if (!AfxFindBitmapResource(name, &img)) return nullptr;
  // This format stores each pixel as one 32-bit QRgb, which the cast of scanLine below depends on.
  img = img.convertToFormat(QImage::Format_RGB32);
  QRgb sys[4];
  for (int k = 0; k < 4; ++k) {
    COLORREF c = GetSysColor(g_sysColorIndex[k]);
    sys[k] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
  }
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = (QRgb*)img.scanLine(y);
    for (int x = 0; x < img.width(); ++x) {
      // Matching uses this copy, so a system colour just written that equals another key colour is
      // not replaced a second time.
      COLORREF px = RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
      if (mono) {
        line[x] = px == kKeyColors[2] ? sys[2] : sys[1];
        continue;
      }
      for (int k = 0; k < 4; ++k)
        if (px == kKeyColors[k]) {
          line[x] = sys[k];
          break;
        }
    }
  }
  CBitmap bm;
  if (!bm.CreateBitmap(img.width(), img.height(), 1, 32, nullptr)) return nullptr;
  bm.m_hObject->image = img;
  // Detach hands the bitmap to the caller, who must delete it; otherwise bm's destructor would.
  return bm.Detach();
}

void DrawBitmapButton(HINSTANCE inst, LPCSTR name, const DRAWITEMSTRUCT* item) {
  // A change of focus alone draws nothing, as no focus mark is shown.
  if (!item || item->itemAction == ODA_FOCUS) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  if (!dc) return;
  CRect rc(item->rcItem);
  // Filled before the bitmap is loaded, so a missing resource still leaves a plain face, though
  // without edges.
  dc->FillRect(&rc, CBrush::FromHandle(GetSysColorBrush(COLOR_BTNFACE)));
  HBITMAP hbm = LoadSysColorBitmap(inst, name, FALSE, COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE,
                                   COLOR_BTNHIGHLIGHT);
  if (!hbm) return;
  CBitmap bm;
  // bm owns the handle from here and deletes it on return.
  bm.Attach(hbm);
  BITMAP info;
  bm.GetBitmap(&info);
  // Source and target share this size, so nothing is scaled; a bitmap too large for the button
  // loses its right and bottom parts.
  int w = std::min<int>(info.bmWidth, rc.Width()), h = std::min<int>(info.bmHeight, rc.Height());
  // The item rectangle's left and top are taken as 0.
  int x = (rc.Width() - w) / 2, y = (rc.Height() - h) / 2;
  bool selected = item->itemState & ODS_SELECTED;
  // A pressed button shifts its picture by one pixel: 16 x 16 in a 40 x 30 button moves from (12,
  // 7) to (13, 8).
  if (selected) ++x, ++y;
  CDC mem;
  mem.CreateCompatibleDC(dc);
  CBitmap* old = mem.SelectObject(&bm);
  dc->StretchBlt(x, y, w, h, &mem, 0, 0, w, h, SRCCOPY);
  mem.SelectObject(old);
  if (selected) {
    dc->DrawEdge(&rc, EDGE_SUNKEN, BF_LEFT | BF_TOP | BF_SOFT);
    dc->DrawEdge(&rc, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM | BF_SOFT);
  } else {
    dc->DrawEdge(&rc, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
}

void DrawTextInRect(HDC hdc, LPCRECT rp, LPCSTR text, int len, UINT format) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !rp || !text) return;
  if (len < 0) len = (int)strlen(text);
  CRect r(*rp);
  CSize ext;
  dc->GetTextExtentPoint(text, len, &ext);
  // A line break forces wrapping even when the measured width would fit.
  if ((format & DT_WORDBREAK) && (ext.cx > r.Width() || memchr(text, '\n', (size_t)len))) {
    // With no text, ETO_OPAQUE just fills the rectangle with the background colour.
    dc->ExtTextOut(0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    CRect t(r);
    dc->DrawText(text, len, &t, format | DT_NOCLIP | DT_NOPREFIX);
    return;
  }
  CRect box(r.left, r.top, std::min<LONG>(r.left + ext.cx, r.right), std::min<LONG>(r.top + ext.cy, r.bottom));
  if (format & DT_VCENTER) {
    int free = r.Height() - ext.cy;
    if (free > 0) box.OffsetRect(0, free / 2);
  }
  if (format & DT_CENTER) {
    int free = r.Width() - ext.cx;
    if (free > 0) box.OffsetRect(free / 2, 0);
  } else if ((format & DT_RIGHT) && ext.cx < r.Width()) {
    // Leaves 2 pixels at the right: text 30 wide in 0..100 lands on 68..98. Text too wide stays at
    // the left edge and is cut.
    box.OffsetRect(r.right - 2 - ext.cx - box.left, 0);
  }
  dc->ExtTextOut(box.left, box.top, ETO_OPAQUE | ETO_CLIPPED, &box, text, (UINT)len, nullptr);
  // Erase only around the text.
  CRect strips[4] = {CRect(r.left, r.top, box.left, r.bottom), CRect(box.right, r.top, r.right, r.bottom),
                     CRect(box.left, r.top, box.right, box.top), CRect(box.left, box.bottom, box.right, r.bottom)};
  // The four strips and the text box tile the rectangle without overlap, so each pixel is painted
  // once; that is what avoids flicker.
  for (auto& s : strips)
    if (!s.IsRectEmpty()) dc->ExtTextOut(0, 0, ETO_OPAQUE, &s, nullptr, 0, nullptr);
}

// LineTo leaves out its end point, so the right and bottom edges sit at right - 1 and bottom - 1,
// and the top right and bottom left corner pixels are not drawn.
static void Frame(HDC hdc, LPCRECT r, int topLeft, int bottomRight) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !r) return;
  CPen tl(PS_SOLID, 0, GetSysColor(topLeft)), br(PS_SOLID, 0, GetSysColor(bottomRight));
  dc->SelectObject(&tl);
  dc->MoveTo(r->left, r->top);
  dc->LineTo(r->right - 1, r->top);
  dc->MoveTo(r->left, r->top);
  dc->LineTo(r->left, r->bottom - 1);
  dc->SelectObject(&br);
  dc->MoveTo(r->left + 1, r->bottom - 1);
  dc->LineTo(r->right, r->bottom - 1);
  dc->MoveTo(r->right - 1, r->top + 1);
  dc->LineTo(r->right - 1, r->bottom - 1);
  // tl and br are destroyed on return and must not still be selected then.
  dc->SelectStockObject(BLACK_PEN);
}

void DrawSunkenFrame(HDC dc, LPCRECT r) { Frame(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT); }
void DrawRaisedFrame(HDC dc, LPCRECT r) { Frame(dc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW); }

void AutoRepeatMouse(HWND wnd, HWND update, UINT delay) {
  DWORD start = GetMessageTime();
  // The loop below handles no messages, so pending painting has to be done first.
  if (update && IsWindow(update)) UpdateWindow(update);
  while (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if ((DWORD)(GetTickCount() - start) >= delay) {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(wnd, &p);
      PostMessage(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
      return;
    }
    Sleep(1);
  }
}

// MulDiv rounds to nearest: 200 x 1/3 gives 67, and 200 x 3/2 gives 300, limited to 255.
COLORREF ScaleColor(COLORREF c, int num, int den) {
  return RGB(Clamp255(MulDiv(GetRValue(c), num, den)), Clamp255(MulDiv(GetGValue(c), num, den)),
             Clamp255(MulDiv(GetBValue(c), num, den)));
}

// num 0 gives c1 and num equal to den gives c2; halfway from 0 to 255 is 128.
COLORREF BlendColor(COLORREF c1, COLORREF c2, int num, int den) {
  return RGB(Clamp255(GetRValue(c1) + MulDiv(GetRValue(c2) - GetRValue(c1), num, den)),
             Clamp255(GetGValue(c1) + MulDiv(GetGValue(c2) - GetGValue(c1), num, den)),
             Clamp255(GetBValue(c1) + MulDiv(GetBValue(c2) - GetBValue(c1), num, den)));
}

void SetGradientPalette(HPALETTE pal) { g_gradientPalette = pal; }
void SetGradientFillsEnabled(BOOL on) { g_gradientFills = on; }
BOOL GetGradientFillsEnabled() { return g_gradientFills; }

void GradientFillHorz(CDC* dc, LPCRECT r, COLORREF c0, COLORREF c1, COLORREF solid) {
  GradientFill(dc, r, c0, c1, solid, false);
}

void GradientFillVert(CDC* dc, LPCRECT r, COLORREF c0, COLORREF c1, COLORREF solid) {
  GradientFill(dc, r, c0, c1, solid, true);
}

void GradientFillVertDithered(CDC* dc, LPCRECT r, COLORREF c0, COLORREF c1, COLORREF solid) {
  DWORD colors = GetDisplayColorCount();
  if (colors > 256) {
    GradientFillVert(dc, r, c0, c1, solid);
    return;
  }
  COLORREF bk = dc->GetBkColor();
  // Below 256 colours, or without a palette to match against, there is nothing to dither with.
  if (!g_gradientFills || colors < 256 || !g_gradientPalette) {
    SolidFill(dc, r, c0, solid);
    dc->SetBkColor(bk);
    return;
  }
  CPalette* pal = CPalette::FromHandle(g_gradientPalette);
  CPalette* oldPal = dc->SelectPalette(pal, FALSE);
  dc->RealizePalette();
  int h = r->bottom - r->top;
  int carry[3] = {0, 0, 0};   // half of the last error of a row goes into the next row's first pixel
  for (int i = 0; i < h; ++i) {
    COLORREF row = Step(c0, c1, i, h);
    int err[3] = {carry[0], carry[1], carry[2]};
    for (int x = r->left; x < r->right; ++x) {
      // The error is later taken from this clamped value, so what falls outside 0..255 is dropped
      // instead of piling up along the row.
      int want[3] = {Clamp255(GetRValue(row) + err[0]), Clamp255(GetGValue(row) + err[1]),
                     Clamp255(GetBValue(row) + err[2])};
      UINT idx = pal->GetNearestPaletteIndex(RGB(want[0], want[1], want[2]));
      PALETTEENTRY e;
      pal->GetPaletteEntries(idx, 1, &e);
      // The index refers to the palette selected in the DC, hence the selection above.
      dc->SetPixelV(x, r->top + i, PALETTEINDEX(idx));
      // Passes the miss on to the next pixel: wanting 100 with entries 90 and 120 gives 90, error
      // 10; then 110 gives 120, error -10, so the average stays 100.
      err[0] = want[0] - e.peRed;
      err[1] = want[1] - e.peGreen;
      err[2] = want[2] - e.peBlue;
    }
    for (int k = 0; k < 3; ++k) carry[k] = err[k] / 2;
  }
  if (oldPal) dc->SelectPalette(oldPal, FALSE);
  dc->SetBkColor(bk);
}
