// Points, sizes and rectangles in the MFC shape, over the platform's
// POINT/SIZE/RECT records (which keep their 32-bit layouts).
#pragma once

#include "win32/Win32Types.h"

// Adds no fields and no virtual methods to SIZE, so it has the same layout and can be handed to
// code that takes a SIZE.
class CSize : public SIZE {
public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) { cx = x; cy = y; }
  CSize(SIZE s) { cx = s.cx; cy = s.cy; }
  bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(const SIZE& s) const { return !(*this == s); }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
};

// Subtracting a size gives a moved point, while subtracting a point gives the distance between the
// two as a size: (10,7) minus (4,2) is the size (6,5).
class CPoint : public POINT {
public:
  CPoint() { x = y = 0; }
  CPoint(int ix, int iy) { x = ix; y = iy; }
  CPoint(POINT p) { x = p.x; y = p.y; }
  void Offset(int dx, int dy) { x += dx; y += dy; }
  bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
  bool operator!=(const POINT& p) const { return !(*this == p); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  void operator+=(SIZE s) { x += s.cx; y += s.cy; }
  void operator-=(SIZE s) { x -= s.cx; y -= s.cy; }
};

// Right and bottom are exclusive, as the platform counts them.
class CRect : public RECT {
public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  // The cast picks RECT's own assignment. A plain assignment from r would first convert r to a
  // CRect through this same constructor and so recurse without end.
  CRect(const RECT& r) { *(RECT*)this = r; }
  CRect(POINT p, SIZE s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }
  CRect(POINT tl, POINT br) { left = tl.x; top = tl.y; right = br.x; bottom = br.y; }

  // Negative when the sides are swapped; NormalizeRect puts them in order.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division drops the fraction toward zero, so sides 0 and 5 give 2, and -5 and 0 give
  // -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // A rectangle with swapped sides counts as empty too. (5,5,5,5) is empty but not null, since
  // IsRectNull wants all four fields zero.
  BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // With left 0 and right 10, x = 9 is inside and x = 10 is not, so rectangles that share an edge
  // never both claim a point.
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // Each side moves by the full amount, so the width grows by twice dx: (10,10,20,20) inflated by
  // 2 and 3 becomes (8,7,22,23).
  void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  // Nothing stops the sides from crossing when the amounts exceed the size, so a caller that needs
  // a non-negative width must clamp afterwards.
  void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
  // The three Move methods shift opposite sides together, so width and height stay the same.
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToY(int y) { OffsetRect(0, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void NormalizeRect() {
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
  }
  // Takes the inner one of each pair of sides: (0,0,10,10) and (5,5,20,20) give (5,5,10,10).
  // Rectangles that only touch, or lie apart, give an empty result, which is reset to all zeros.
  // Each field is computed from the same field of the operands, so either may be this rectangle
  // itself.
  BOOL IntersectRect(const RECT& a, const RECT& b) {
    left = a.left > b.left ? a.left : b.left;
    top = a.top > b.top ? a.top : b.top;
    right = a.right < b.right ? a.right : b.right;
    bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    if (IsRectEmpty()) { SetRectEmpty(); return FALSE; }
    return TRUE;
  }
  // An empty operand is left out instead of pulling the result toward its corner: (0,0,0,0) with
  // (5,5,10,10) gives the latter. When both are empty, the result is a copy of b and the return
  // value is FALSE.
  BOOL UnionRect(const RECT& a, const RECT& b) {
    CRect ra(a), rb(b);
    if (ra.IsRectEmpty()) { *this = rb; return !rb.IsRectEmpty(); }
    if (rb.IsRectEmpty()) { *this = ra; return TRUE; }
    left = a.left < b.left ? a.left : b.left;
    top = a.top < b.top ? a.top : b.top;
    right = a.right > b.right ? a.right : b.right;
    bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    return TRUE;
  }
  bool operator==(const RECT& r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  bool operator!=(const RECT& r) const { return !(*this == r); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};

// The free functions work on plain RECT records by the same rules as the methods. They use the
// pointer without testing it, so it must not be null.
inline BOOL SetRect(LPRECT r, int l, int t, int rt, int b) {
  r->left = l; r->top = t; r->right = rt; r->bottom = b;
  return TRUE;
}
inline BOOL OffsetRect(LPRECT r, int dx, int dy) {
  r->left += dx; r->right += dx; r->top += dy; r->bottom += dy;
  return TRUE;
}
inline BOOL InflateRect(LPRECT r, int dx, int dy) {
  r->left -= dx; r->right += dx; r->top -= dy; r->bottom += dy;
  return TRUE;
}
inline BOOL IsRectEmpty(LPCRECT r) { return r->left >= r->right || r->top >= r->bottom; }
inline BOOL PtInRect(LPCRECT r, POINT p) {
  return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b);
