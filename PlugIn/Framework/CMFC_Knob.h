// The rotary knob of the framework pages: a round body with a pointer that
// sweeps 2 pi - 0.8 radians clockwise from down-left (the minimum) to
// down-right (the maximum), leaving a dead zone of 0.4 radians each side of
// straight down. A press on the outer ring makes the value follow the
// pointer's angle; a press on the inner half starts a vertical drag, in
// which 200 pixels of upward travel cover the whole range.
//
// The knob tells its parent everything through WM_COMMAND, posted, with the
// code in the high word of wParam and the knob's window in lParam.
#pragma once

#include "afx/CWnd.h"

class CMFC_Knob : public CWnd {
 public:
  // Notification codes.
  static constexpr UINT kValueChanged = 0x8000;
  static constexpr UINT kButtonDown = 0x0201;
  static constexpr UINT kDragStep = 0x0200;
  static constexpr UINT kButtonUp = 0x0202;
  static constexpr UINT kRightButton = 0x0204;
  static constexpr UINT kKeyStep = 0x0100;
  static constexpr UINT kTab = 0x80EA;
  static constexpr UINT kShiftTab = 0x80EB;
  static constexpr const char* kClassName = "KN:MFC_Knob";

  CMFC_Knob();
  ~CMFC_Knob() override;

  // The arguments in their order; the ones marked unused are kept for the
  // callers' sake.
  void Init(float minimum, float maximum, float value, int unused1, float lower, float upper, int radius, int unused2,
            int unused3, int unused4, int attribute, COLORREF background, COLORREF pointer);

  void SetMin(float v);
  void SetMax(float v);
  float GetMin() const { return m_fMin; }
  float GetMax() const { return m_fMax; }
  void SetLowerLimit(float v) { m_fLower = v; }
  void SetUpperLimit(float v) { m_fUpper = v; }
  float GetLowerLimit() const { return m_fLower; }
  float GetUpperLimit() const { return m_fUpper; }
  int GetRadius() const { return m_nRadius; }
  void SetRadius(int r) { m_nRadius = r; }
  void SetPointerColor(COLORREF c);
  COLORREF GetPointerColor() const { return m_crPointer; }
  void SetBkColor(COLORREF c) { m_crBackground = c; }
  COLORREF GetBkColor() const { return m_crBackground; }
  void SetPalette(CPalette* p) { m_pPalette = p; }
  CPalette* GetPalette() const { return m_pPalette; }

  // Clamps into the limits; a changed value always notifies.
  void SetValue(float v, BOOL notify);
  float GetValue() const { return m_fValue; }
  // The last right click (client coordinates); FALSE when there was none.
  BOOL GetLastClick(CPoint* p) const;

  // Whether a vertical drag runs (one knob at a time drags).
  static bool IsVerticalDrag() { return s_bVertical; }

  // The value a pointer position gives in the circular drag, or false when
  // the position is refused (the dead zone's guards); exposed for tests of
  // the angle rule.
  bool ValueAtPoint(CPoint p, float* out);

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;

 private:
  void Notify(UINT code);
  // Recomputes the pointer tip; true when it moved.
  bool UpdateTip();
  void Geometry();
  float Clamp(float v) const;

  BOOL m_bFocusRect = FALSE;
  float m_fMin = 0, m_fMax = 1;
  float m_fLower = 0, m_fUpper = 1;
  float m_fValue = 0;
  double m_dDeadZone = (double)0.4f;
  int m_nRadius = 10;
  COLORREF m_crPointer = RGB(128, 0, 0);
  int m_nCx = 10, m_nCy = 10;
  int m_nGuardRight = 0, m_nGuardLeft = 0;
  float m_fStartValue = 0;
  int m_nAttribute = 1;
  COLORREF m_crBackground;
  int m_bGeometryDirty = 1;
  CPoint m_lastClick{-1, -1};
  int m_nTipX = -1, m_nTipY = -1;
  UINT m_nLastFlags = 0;
  BOOL m_bHasFocus = FALSE;
  int m_nReserved = 1;
  CPalette* m_pPalette = nullptr;
  bool m_bDragging = false;
  CPoint m_dragPoint;   // screen coordinates of a vertical drag's press

  static HCURSOR s_hDragCursor;
  static int s_nKnobs;
  static bool s_bVertical;
  static int s_nTravel;
};
