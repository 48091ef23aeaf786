// The knob: a round face whose pointer sweeps 270 degrees clockwise from
// down-left (the minimum) over straight up (the middle) to down-right (the
// maximum), with a dead zone below the centre that snaps to the nearer end.
#pragma once

#include <algorithm>

#include "CWPointerCtl.h"

class CWKnob : public CWPointerCtl {
 public:
  CWKnob(CWidget* owner, CKindFactory* factory);
  int GetKind() const override;
  CSharedBitmap GetDefaultBackBitmap() const override;
  void DrawBody(HDC hdc) override;
  void DrawDragOutline(HDC hdc, int dx, int dy, int dw, int dh) override;
  // The old and new pointers' boxes.
  bool GetMovingPartChange(int oldValue, CRect* r) const override;
  CRect PointerBox(int v) const;
  void OnLButtonDown(HWND hwnd, BOOL bDouble, int x, int y, UINT keys) override;
  void OnMouseMove(HWND hwnd, int x, int y, UINT keys, int first) override;
  void OnLButtonUp(HWND hwnd, int x, int y, UINT keys) override;
  void OnCancelMode(HWND hwnd) override;

  CPoint Centre() const { return CPoint(m_rcBody.left + m_rcBody.Width() / 2, m_rcBody.top + m_rcBody.Height() / 2); }
  int Diameter() const { return std::min(m_rcBody.Width(), m_rcBody.Height()); }
  // Radians, growing clockwise on the screen.
  double AngleOf(int v) const;
  CPoint PointerEnd(int v) const;
  // The value a point gives (limited to the group range).
  int ValueAt(int x, int y) const;
  // What the pointer shows: the value, or the middle when not live.
  int ShownValue() const;
};
