// A bitmap that puts itself on a device context four ways: opaque at a
// point, opaque clipped to a rectangle, tiled over a rectangle from its
// corner, and with one colour transparent (composed off screen and written
// to the target once, so nothing flickers). The caller loads it, as a rule
// from a bitmap resource.
#pragma once

#include "CGdiObject.h"
#include "CRect.h"

class CDC;

class CMaskedBitmap : public CBitmap {
 public:
  // The bitmap's top-left corner into the rectangle's, no larger than either.
  virtual void DrawClipped(CDC* pDC, const CRect& rect);
  virtual void DrawOpaque(CDC* pDC, int x, int y);
  // Tiles from the rectangle's top-left corner, each through DrawClipped
  // with the rest of the rectangle, so the last column and row are cut.
  virtual void TileDraw(CDC* pDC, const CRect& rect);
  // The target stays as it was wherever the bitmap has crTransparent.
  virtual void Draw(CDC* pDC, int x, int y, COLORREF crTransparent);

 private:
  // The bitmap's size and the source origin in the target's logical units.
  void LogicalSize(CDC* pDC, CSize* pSize, CPoint* pOrigin) const;
  void CopyOpaque(CDC* pDC, int x, int y, int cx, int cy);
};
