#include "CDotPattern.h"

#include <algorithm>

CDotPattern::CDotPattern(HDC hdc, int width, int height, int xOrigin, int yOrigin, int style)
    : m_nWidth(width), m_nHeight(height), m_xOrigin(xOrigin), m_yOrigin(yOrigin),
      m_xPeriod(style == 1 ? 3 : 2), m_yPeriod(2), m_pBitmap(new CBitmap) {
  m_pBitmap->CreateBitmap(std::max(width, 1), std::max(height, 1), 1, 1, nullptr);
  CDC mem;
  mem.CreateCompatibleDC(CDC::FromHandle(hdc));
  CBitmap* old = mem.SelectObject(m_pBitmap);
  CRect all(0, 0, width, height);
  mem.FillSolidRect(&all, RGB(255, 255, 255));
  if (style == 1) {
    int k = 0;
    for (int y = 0; y < height; y += 2, ++k)
      for (int x = k % 3; x < width; x += 3) mem.SetPixelV(x, y, RGB(0, 0, 0));
  } else {
    for (int y = 0; y < height; ++y)
      for (int x = y % 2; x < width; x += 2) mem.SetPixelV(x, y, RGB(0, 0, 0));
  }
  mem.SelectObject(old);
}

CDotPattern::~CDotPattern() { delete m_pBitmap; }

static int Mod(int a, int p) { return ((a % p) + p) % p; }

void CDotPattern::Draw(HDC hdc, LPCRECT r) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !r || m_nWidth <= 0 || m_nHeight <= 0) return;
  CDC mem;
  mem.CreateCompatibleDC(dc);
  CBitmap* old = mem.SelectObject(m_pBitmap);
  // Black dots become the text colour; the white remainder must AND as white.
  COLORREF text = dc->SetTextColor(RGB(0, 0, 0));
  COLORREF bk = dc->SetBkColor(RGB(255, 255, 255));
  for (int y = r->top; y < r->bottom;) {
    int sy = Mod(m_yOrigin + y, m_yPeriod);
    int th = std::min(m_nHeight - sy, (int)r->bottom - y);
    for (int x = r->left; x < r->right;) {
      int sx = Mod(m_xOrigin + x, m_xPeriod);
      int tw = std::min(m_nWidth - sx, (int)r->right - x);
      dc->BitBlt(x, y, tw, th, &mem, sx, sy, SRCAND);
      x += tw;
    }
    y += th;
  }
  dc->SetBkColor(bk);
  dc->SetTextColor(text);
  mem.SelectObject(old);
}
