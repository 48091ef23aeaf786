// The square XY control of the Settings page (window class "XYCtl"): time
// on the horizontal axis, pitch on the vertical one, both -1 ... 1, a grid
// of ten time steps and 24 semitones, the two axes and the falling
// diagonal on which duration and pitch change together. Dragging moves the
// point (with Shift it snaps to the nearest axis or the diagonal) and tells
// the owner.
#pragma once

#include "afx/CGdiObject.h"
#include "afx/CWnd.h"

class IXYCtlOwner {
 public:
  virtual void OnXYMoved(double x, double y) = 0;

 protected:
  ~IXYCtlOwner() = default;
};

class CXYCtl final : public CWnd {
 public:
  static constexpr const char* kClassName = "XYCtl";
  // Registers the class once per process: no class style, 4 extra bytes,
  // the arrow cursor and the button face behind it.
  static BOOL RegisterXYClass();

  CXYCtl();
  ~CXYCtl() override;

  // Takes the place and the id of the placeholder (which is destroyed): a
  // square of the placeholder's height rounded up to ten, plus 2 pixels.
  BOOL Replace(CWnd* placeholder, IXYCtlOwner* owner);

  void SetPoint(double x, double y);
  double GetX() const { return m_x; }
  double GetY() const { return m_y; }
  void EnableXAxis(bool on);
  bool IsXAxisEnabled() const { return m_bXAxis; }
  // The pixel of a point in a client rectangle.
  static CPoint PixelOf(const CRect& r, double x, double y);
  // The point under a pixel of a client area of width w and height h, with
  // Shift's snap; x is 0 when the x-axis is off.
  static void PointAt(CPoint p, int w, int h, bool shift, bool xAxis, double* x, double* y);

 protected:
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  UINT OnGetDlgCode() override;
  void OnDestroy() override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

 private:
  void MoveTo(CPoint p, UINT flags);
  void EndDrag();
  void InvalidatePoint();

  CBrush m_face;
  CPen m_shadow, m_point;
  double m_x = 0, m_y = 0;
  bool m_bXAxis = true;
  bool m_bDragging = false;
  IXYCtlOwner* m_pOwner = nullptr;
};
