/*
 * Puts the corners in order, gives an empty side one unit, and then picks a way to fill by the
 * kind of device. Devices other than raster displays get the pattern-rectangle escape if they
 * support it, else a plotter gets a Rectangle and the rest a black PatBlt. Screens always end in
 * the PatBlt, after a size check in device pixels when the mapping mode is not MM_TEXT.
 */
#include "DrawSolidRect.h"

#include <algorithm>

namespace {
// The record of the pattern-rectangle printer escape.
struct PatternRect {
  POINT ptPosition;
  POINT ptSize;
  WORD wStyle;     // 0: solid black
  WORD wPattern;
};

BOOL BlackPatBlt(CDC* pDC, int x1, int y1, int x2, int y2) {
  CGdiObject* old = pDC->SelectStockObject(BLACK_BRUSH);
  BOOL ok = pDC->PatBlt(x1, y1, x2 - x1, y2 - y1, PATCOPY);
  if (old) pDC->SelectObject(old->m_hObject);
  return ok;
}
}  // namespace

BOOL DrawSolidRect(CDC* pDC, int x1, int y1, int x2, int y2) {
  if (!pDC) return FALSE;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2) ++x2;
  if (y1 == y2) ++y2;

  const int technology = pDC->GetDeviceCaps(TECHNOLOGY);
  if (technology != DT_RASDISPLAY) {
    int escape = DRAWPATTERNRECT;
    if (pDC->Escape(QUERYESCSUPPORT, (int)sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) > 0) {
      const CPoint org = pDC->GetWindowOrg();
      PatternRect pr{{x1 - org.x, y1 - org.y}, {x2 - x1, y2 - y1}, 0, 0};
      return pDC->Escape(DRAWPATTERNRECT, (int)sizeof pr, reinterpret_cast<LPCSTR>(&pr), nullptr);
    }
    if (technology == DT_PLOTTER) {
      CGdiObject* oldBrush = pDC->SelectStockObject(BLACK_BRUSH);
      // Without a pen the rectangle has no outline, and only the black brush marks the paper.
      CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
      BOOL ok = pDC->Rectangle(x1, y1, x2, y2);
      if (oldPen) pDC->SelectObject(oldPen->m_hObject);
      if (oldBrush) pDC->SelectObject(oldBrush->m_hObject);
      return ok;
    }
    return BlackPatBlt(pDC, x1, y1, x2, y2);
  }

  if (pDC->GetMapMode() != MM_TEXT) {
    // At least one device pixel each way, measured where the pixels are.
    POINT c[2] = {{x1, y1}, {x2, y2}};
    pDC->LPtoDP(c, 2);
    POINT lo{std::min(c[0].x, c[1].x), std::min(c[0].y, c[1].y)};
    POINT hi{std::max(c[0].x, c[1].x), std::max(c[0].y, c[1].y)};
    // At ten units to a pixel, a bar 3 units wide can have both corners on pixel 7; the right one
    // then moves to 8.
    hi.x = std::max(hi.x, lo.x + 1);
    hi.y = std::max(hi.y, lo.y + 1);
    POINT d[2] = {lo, hi};
    pDC->DPtoLP(d, 2);
    // The corners are ordered again because a mapping whose y axis points up turns them over.
    x1 = std::min(d[0].x, d[1].x);
    x2 = std::max(d[0].x, d[1].x);
    y1 = std::min(d[0].y, d[1].y);
    y2 = std::max(d[0].y, d[1].y);
  }
  return BlackPatBlt(pDC, x1, y1, x2, y2);
}
