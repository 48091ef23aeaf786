// The lamp switch of the framework pages: a lamp (round or square) beside a
// small button body. A click on the body or any key toggles it and tells
// the parent at once (WM_COMMAND sent with code 0x8000); a click on the
// lamp itself does nothing. Transparent lamps show the page behind them.
#pragma once

#include "afx/CWnd.h"

class CMFC_LEDButton : public CWnd {
 public:
  static constexpr UINT kToggled = 0x8000;
  static constexpr int kRound = 9;
  // The button body's x range (client pixels), the part a click toggles.
  static constexpr int kBodyLeft = 15, kBodyRight = 40;

  CMFC_LEDButton();

  void Init(int shape, int state, COLORREF on, COLORREF off, int transparent, COLORREF background);
  // Repaints only on a change; tells no one.
  void SetState(int state);
  int GetState() const { return m_nState; }
  void SetCaption(const char* text) { m_strCaption = text; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  UINT OnGetDlgCode() override;

 private:
  void Toggle();

  COLORREF m_crOn = RGB(255, 0, 0), m_crOff = RGB(60, 0, 0);
  int m_nState = 0;
  int m_bTransparent = 1;
  COLORREF m_crBackground;
  int m_nShape = kRound;
  int m_nReserved = 1;
  BOOL m_bHasFocus = FALSE;
  int m_nReserved2 = 0;
  CString m_strCaption;
};
