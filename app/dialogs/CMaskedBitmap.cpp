/*
 * Converts the bitmap's pixel size to the target's logical units and blits in those units, through
 * memory contexts with the target's mapping mode. DrawClipped and DrawOpaque end in CopyOpaque,
 * and TileDraw repeats DrawClipped, so the three share its palette handling. Draw works through a
 * mask, a cut image and a composed picture instead, and returns with the target untouched if one
 * of them cannot be made.
 */
#include "CMaskedBitmap.h"

#include <algorithm>

#include "CBaseApp.h"
#include "CDC.h"

namespace {
// Destination AND NOT source: where the mask is set the image goes black.
constexpr DWORD kDstAndNotSrc = 0x00220326;

// A memory context like the target (same mapping mode) with a bitmap in it;
// the previous bitmap goes back before the context is released.
class CMemoryDC {
 public:
  CMemoryDC(CDC* pTarget, CBitmap* pBitmap) {
    m_ok = m_dc.CreateCompatibleDC(pTarget) != FALSE && pBitmap && pBitmap->m_hObject;
    if (!m_ok) return;
    m_dc.SetMapMode(pTarget->GetMapMode());
    m_pOld = m_dc.SelectObject(pBitmap);
  }
  ~CMemoryDC() {
    // In Draw each bitmap is declared before its context, so it is deselected here before its own
    // destructor runs; GDI does not delete a bitmap that is still selected.
    if (m_ok) m_dc.SelectObject(m_pOld);
  }
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;
  bool Ok() const { return m_ok; }
  CDC* operator->() { return &m_dc; }
  CDC* Get() { return &m_dc; }

 private:
  CDC m_dc;
  CBitmap* m_pOld = nullptr;
  bool m_ok = false;
};
}  // namespace

void CMaskedBitmap::LogicalSize(CDC* pDC, CSize* pSize, CPoint* pOrigin) const {
  BITMAP bm{};
  GetBitmap(&bm);
  POINT size = {bm.bmWidth, bm.bmHeight};
  pDC->DPtoLP(&size);
  // Taking off the mapped zero point removes the target's origin offset. With a window origin of
  // 10 at scale 1, a width of 32 maps to 42 and zero to 10, which leaves 32.
  POINT origin = {0, 0};
  pDC->DPtoLP(&origin);
  *pSize = CSize(size.x - origin.x, size.y - origin.y);
  *pOrigin = CPoint(origin);
}

void CMaskedBitmap::CopyOpaque(CDC* pDC, int x, int y, int cx, int cy) {
  if (!pDC || !m_hObject || cx <= 0 || cy <= 0) return;
  CSize size;
  CPoint origin;
  LogicalSize(pDC, &size, &origin);
  CMemoryDC memory(pDC, this);
  if (!memory.Ok()) return;
  // The palette must be realized before the blit for its colours to take effect. A null result
  // means that none was selected, so nothing is put back afterwards.
  CPalette* oldPalette = g_palHalftone.m_hObject ? pDC->SelectPalette(&g_palHalftone, FALSE) : nullptr;
  if (oldPalette) pDC->RealizePalette();
  pDC->BitBlt(x, y, cx, cy, memory.Get(), origin.x, origin.y, SRCCOPY);
  if (oldPalette) pDC->SelectPalette(oldPalette, FALSE);
}

void CMaskedBitmap::DrawClipped(CDC* pDC, const CRect& rect) {
  if (!pDC || !m_hObject) return;
  CSize size;
  CPoint origin;
  LogicalSize(pDC, &size, &origin);
  CopyOpaque(pDC, rect.left, rect.top, std::min<int>(size.cx, rect.Width()), std::min<int>(size.cy, rect.Height()));
}

void CMaskedBitmap::DrawOpaque(CDC* pDC, int x, int y) {
  if (!pDC || !m_hObject) return;
  CSize size;
  CPoint origin;
  LogicalSize(pDC, &size, &origin);
  CopyOpaque(pDC, x, y, size.cx, size.cy);
}

void CMaskedBitmap::TileDraw(CDC* pDC, const CRect& rect) {
  if (!pDC || !m_hObject) return;
  CSize size;
  CPoint origin;
  LogicalSize(pDC, &size, &origin);
  // A zero step would keep the loops below from ever ending.
  if (size.cx <= 0 || size.cy <= 0) return;
  // A 32 wide bitmap over 0 to 100 starts tiles at 0, 32, 64 and 96, the last one cut to 4.
  for (int x = rect.left; x < rect.right; x += size.cx)
    for (int y = rect.top; y < rect.bottom; y += size.cy) DrawClipped(pDC, CRect(x, y, rect.right, rect.bottom));
}

void CMaskedBitmap::Draw(CDC* pDC, int x, int y, COLORREF crTransparent) {
  if (!pDC || !m_hObject) return;
  CSize size;
  CPoint origin;
  LogicalSize(pDC, &size, &origin);
  BITMAP bm{};
  GetBitmap(&bm);
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
  CMemoryDC image(pDC, this);
  if (!image.Ok()) return;
  // The mask: set where the bitmap has the transparent colour.
  CBitmap maskBitmap;
  if (!maskBitmap.CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr)) return;
  CMemoryDC mask(pDC, &maskBitmap);
  if (!mask.Ok()) return;
  // A blit from colour to one bit sets the pixels that match the source context's background
  // colour, hence the colour is set on the image and not on the mask.
  const COLORREF oldBk = image->SetBkColor(crTransparent);
  mask->BitBlt(origin.x, origin.y, size.cx, size.cy, image.Get(), origin.x, origin.y, SRCCOPY);
  image->SetBkColor(oldBk);
  // The image with its transparent pixels black.
  CBitmap cutBitmap;
  // Made compatible with the image context, which has this bitmap selected; a fresh memory context
  // would give a one-bit bitmap.
  if (!cutBitmap.CreateCompatibleBitmap(image.Get(), bm.bmWidth, bm.bmHeight)) return;
  CMemoryDC cut(pDC, &cutBitmap);
  if (!cut.Ok()) return;
  cut->BitBlt(origin.x, origin.y, size.cx, size.cy, image.Get(), origin.x, origin.y, SRCCOPY);
  cut->BitBlt(origin.x, origin.y, size.cx, size.cy, mask.Get(), origin.x, origin.y, kDstAndNotSrc);
  // The target's area with the opaque part black, the cut image laid in.
  CBitmap composedBitmap;
  if (!composedBitmap.CreateCompatibleBitmap(image.Get(), bm.bmWidth, bm.bmHeight)) return;
  CMemoryDC composed(pDC, &composedBitmap);
  if (!composed.Ok()) return;
  composed->BitBlt(origin.x, origin.y, size.cx, size.cy, pDC, x, y, SRCCOPY);
  composed->BitBlt(origin.x, origin.y, size.cx, size.cy, mask.Get(), origin.x, origin.y, SRCAND);
  // One side is black at each pixel, so XOR simply joins them: an opaque pixel gives 0 XOR image,
  // a transparent one target XOR 0.
  composed->BitBlt(origin.x, origin.y, size.cx, size.cy, cut.Get(), origin.x, origin.y, SRCINVERT);
  pDC->BitBlt(x, y, size.cx, size.cy, composed.Get(), origin.x, origin.y, SRCCOPY);
}
