// The rotary knob of the console strips: a pointer on a round body with a
// gap of twice the angle offset at the bottom. It turns by a vertical drag
// from its centre (200 pixels cover the sweep, upwards increases), by a
// circular drag around its rim (with end stops across the bottom gap), by
// keys and by a double-click to its default value. Its parent hears
// WM_COMMAND (id low, code high, the knob's window as lParam): 0x0007 focus
// and 0x0203 double-click are sent; 0x0100 key, 0x0200 drag step, 0x0201
// press, 0x0202 release, 0x0204 right press and 0x8000 value changed are
// posted.
#pragma once

#include "CWnd.h"
#include "CWatchedValue.h"
#include "KitNotifyCodes.h"

class CMFC_Knob2 : public CWnd, public CKitNotifyCodes {
 public:
  CMFC_Knob2();
  ~CMFC_Knob2() override;

  // A child window of the class "KN:MFC_Knob2" (double-clicks, no cursor,
  // no background brush).
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId);

  virtual void Init(float fMin, float fMax, float fPos, float, float fLimitLow, float fLimitHigh, int nRadius, int,
                    int, int, int, COLORREF crBack, COLORREF crKnob);
  virtual BOOL GetClickPoint(CPoint* pPoint) const;
  virtual void SetDefaultValue(float fValue);
  virtual float GetDefaultValue() const { return m_fDefault; }
  // Both keep the minimum below the maximum: the other end moves away by 1.
  virtual void SetMin(float fValue);
  virtual float GetMin() const { return m_fMin; }
  virtual void SetMax(float fValue);
  virtual float GetMax() const { return m_fMax; }
  virtual void SetLimitLow(float f) { m_fLimitLow = f; }
  virtual float GetLimitLow() const { return m_fLimitLow; }
  virtual void SetLimitHigh(float f) { m_fLimitHigh = f; }
  virtual float GetLimitHigh() const { return m_fLimitHigh; }
  virtual void SetPos(float fValue, BOOL bNotify);
  virtual float GetPos() const { return m_fPos; }
  // The byte to set whenever the position changes (see CWatchedValue).
  void WatchPos(uint8_t* pWatcher) { m_fPos.Watch(pWatcher); }
  virtual void SetRadius(int n) { m_nRadius = n; }
  virtual int GetRadius() const { return m_nRadius; }
  virtual void SetText(const CString&) {}
  virtual CString GetText() const { return CString(); }
  virtual void SetKnobColor(COLORREF c);
  virtual COLORREF GetKnobColor() const { return m_crKnob; }
  virtual void SetBackColor(COLORREF c) { m_crBack = c; }
  virtual COLORREF GetBackColor() const { return m_crBack; }
  virtual UINT GetMouseFlags() const { return m_nMouseFlags; }
  virtual void SetPalette(HPALETTE h) { m_hPalette = h; }
  virtual HPALETTE GetPalette() const { return m_hPalette; }
  virtual void SetHold(BOOL b);
  virtual BOOL IsHold() const { return m_bHold; }
  virtual BOOL PosFromVertical(CPoint* pPoint, BOOL bNoLimits);
  virtual BOOL PosFromAngle(CPoint* pPoint, BOOL bNoLimits);
  virtual BOOL UpdatePointer();

  // The fraction of the sweep a value stands at; 0 for a range of no width.
  float Fraction(float fValue) const;
  CPoint GetPointerTip() const { return m_ptTip; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd*) override;
  void OnKillFocus(CWnd*) override;

  BOOL m_bFocusShown = FALSE;
  float m_fMin = 0.0f, m_fMax = 1.0f;
  float m_fLimitLow = 0.0f, m_fLimitHigh = 1.0f;
  CWatchedValue m_fPos = 0.0f;
  float m_fDefault = 0.0f;
  double m_dAngleOffset = (double)0.4f;  // half the bottom gap, radians
  int m_nRadius = 10;
  COLORREF m_crKnob = RGB(128, 0, 0);
  int m_nCentreX = 10, m_nCentreY = 10;
  BOOL m_bMaxStop = FALSE, m_bMinStop = FALSE;
  float m_fDragStart = 0.0f;
  BOOL m_bDragging = FALSE;
  COLORREF m_crBack;
  BOOL m_bGeometryStale = TRUE;
  CPoint m_ptClick{-1, 0};
  CPoint m_ptTip{-1, -1};
  BOOL m_bHasFocus = FALSE;
  UINT m_nMouseFlags = 0;
  HPALETTE m_hPalette = nullptr;
  BOOL m_bHold = FALSE;

 private:
  void Post(WORD nCode);
  void Send(WORD nCode);
  void Geometry();
  // Clamped into minimum..maximum and, unless bNoLimits, into the limits.
  float Clamp(float fValue, BOOL bNoLimits) const;

  // One knob drags at a time (the capture): its mode, 1 vertical and 0
  // circular, the accumulated upward pixels, the screen point the press
  // was made at and the screen point the last move was measured from.
  static int s_nDragMode;
  static int s_nAccumulator;
  static CPoint s_ptAnchor, s_ptLast;
  static int s_nLive;
  static HCURSOR s_hDragCursor;
};
