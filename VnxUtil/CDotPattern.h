// A dot pattern laid over clips and tracks as shading: black dots on a
// monochrome bitmap, drawn so that the pattern stays fixed to its origin
// (two adjacent rectangles join without a seam).
#pragma once

#include "Afx.h"

class CDotPattern {
public:
  // Style 0: a checkerboard (periods 2 x 2); style 1: every 3rd pixel of
  // every 2nd row, each drawn row one column on (periods 3 x 2).
  CDotPattern(HDC dc, int width, int height, int xOrigin, int yOrigin, int style);
  virtual ~CDotPattern();
  CDotPattern(const CDotPattern&) = delete;
  CDotPattern& operator=(const CDotPattern&) = delete;

  // Blackens the dots over the rectangle; everything else stays as it was.
  void Draw(HDC dc, LPCRECT r);

  int m_nWidth, m_nHeight;
  int m_xOrigin, m_yOrigin;
  int m_xPeriod, m_yPeriod;
  CBitmap* m_pBitmap;
};
