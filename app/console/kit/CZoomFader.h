// A slim fader: a bar that fills from one end (or the middle) to the value.
// Its value is a float in a range that may run either way (m_fMax below
// m_fMin), mapped to the position linearly or logarithmically. Everything it
// does is reported to its owner as WM_COMMAND (its id in the low word, the
// code in the high word, its window as lParam), posted, never sent: 0x8000
// the left button released, 0x8001 the value changed, 0x8002 a press began
// (and every repeat step of the left button), 0x8003 the right button
// released, 0x8004 every repeat step of the right button, 0x8005 the mouse
// moved over it or its zoomed fader, 0x8006 the capture lost, 0x0204 a
// right press, 0x0100 a key handled, 0x80EA and 0x80EB Tab and Shift+Tab.
// The editing frames use it as their zoom control and the consoles as a
// strip control: a drag along it sets the value (three pixels of mouse per
// pixel of bar), Shift-click the reset value, the minus and plus squares at
// its ends step it while held (the right button five times as fast), the
// keys step it, and in popup mode a press opens a large zoomed fader beside
// it. The owner reads m_fValue.
#pragma once

#include "CAutoRepeat.h"
#include "CMarkings.h"
#include "CWnd.h"
#include "IZoomControl.h"

class CZoomedFader;
class CToolTipCtrl;

class CZoomFader : public CWnd, public CMarkings, public IZoomControl {
 public:
  enum {
    NotifyReleased = 0x8000,
    NotifyChanged = 0x8001,
    NotifyPressed = 0x8002,
    NotifyRightReleased = 0x8003,
    NotifyRightRepeat = 0x8004,
    NotifyMouseMoved = 0x8005,
    NotifyCancelled = 0x8006,
    NotifyRightPressed = 0x0204,
    NotifyKey = 0x0100,
    NotifyTab = 0x80EA,
    NotifyBackTab = 0x80EB,
  };

  CZoomFader(float fMin, float fMax, float fLo, float fHi, float fInitial, float fReset, BOOL bLogMode,
             BOOL bHorizontal, LPCSTR pszLabel, LPCSTR pszText2, BOOL bPopupMode, COLORREF crSpare, COLORREF crBar,
             BOOL bBipolar, BOOL bAxisFlip, BOOL bEndButtons, BOOL bToolTips, float fStep, int nPlacement,
             BOOL bFocusOnRelease, COLORREF crLabel, BOOL bShowLabel);
  ~CZoomFader() override;

  // A child window of the class "KN:ZoomFader".
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId);
  // Shows a value as it is (no clamping); with bNotify the owner hears 0x8001.
  void SetPos(float fValue, BOOL bNotify) override;
  float GetPos() const override { return m_fValue; }
  // The position fraction of the value (0 at m_fMin, 1 at m_fMax) and back.
  float GetNormPos() const { return ValueToNorm(m_fValue); }
  float ValueToNorm(float fValue) const;
  float NormToValue(float fFraction) const;
  // Into the closed interval between m_fLo and m_fHi.
  float ClampToLimits(float fValue) const;
  void SetBarColour(COLORREF c);
  void SetLabelColour(COLORREF c);
  void SetSpareColour(COLORREF c);
  void SetSize(int cx, int cy, BOOL bRedraw);
  void SetPopupMode(BOOL b) { m_bPopupMode = b; }
  // The window the notifications go to (null: the parent).
  void SetOwnerWnd(CWnd* pOwner) { m_pOwnerWnd = pOwner; }

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnRButtonUp(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd*) override { Invalidate(FALSE); }
  void OnKillFocus(CWnd*) override { Invalidate(FALSE); }
  UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void OnCancelMode();
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) override;

  // The end squares (the minus square left or at the bottom), empty without
  // end buttons; the bar's travel in pixels along the long side; the
  // thumb's pixel for the value.
  CRect GetLoSquare() const;
  CRect GetHiSquare() const;
  int GetTravelLow() const;
  int GetTravelHigh() const;
  int GetThumbPixel() const;
  CZoomedFader* GetPopup() const { return m_pPopup; }
  // The drag axis runs left to right when the fader's axis and the flip differ.
  BOOL DragIsHorizontal() const { return (m_bHorizontal != 0) != (m_bAxisFlip != 0); }

  float m_fMin, m_fMax, m_fLo, m_fHi;
  float m_fResetValue;
  float m_fValue;
  float m_fSavedValue;
  float m_fLogFactor;
  float m_fDragStartFraction = 0.0f;
  BOOL m_bLogMode;
  BOOL m_bHorizontal;
  CString m_strLabel;
  CString m_strText2;
  BOOL m_bPopupMode;
  BOOL m_bDragging = FALSE;
  CPoint m_ptDragStart;
  BOOL m_bAxisFlip;
  BOOL m_bEndButtons;
  BOOL m_bHiPressed = FALSE, m_bLoPressed = FALSE;
  float m_fStep;
  int m_nPlacement;
  COLORREF m_crSpare, m_crBar, m_crLabel;
  BOOL m_bBipolar;
  int m_nThickness = 0, m_nLength = 0;
  int m_nMargin = 1;
  BOOL m_bFocusOnRelease;
  BOOL m_bShowLabel;
  BOOL m_bToolTips;
  CPalette* m_pPalette = nullptr;
  HCURSOR m_hSizeCursor = nullptr;
  BOOL m_bNeedsLayout = TRUE;
  CPoint m_ptLabel;

 private:
  // To the owner (the parent when none is set), or to the parent.
  void Notify(WORD nCode);
  void NotifyParent(WORD nCode);
  // A pixel along the long side as a window point (vertical faders run up).
  CRect AlongRect(int a, int b, int inset) const;
  void StartRepeat(CPoint p, BOOL bRight);
  void RepeatStep();
  void EndRepeat();
  void OpenPopup();
  void ClosePopup();
  void FinishLeft();
  CWnd* m_pOwnerWnd = nullptr;
  CZoomedFader* m_pPopup = nullptr;
  CToolTipCtrl* m_pToolTip = nullptr;
  CAutoRepeat m_repeat;
  BOOL m_bRepeatRight = FALSE;
  float m_fRepeatMultiplier = 1.0f;
  static int s_nLive;
  static CFont* s_pFont;
};
