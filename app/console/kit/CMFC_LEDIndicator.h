// A circular two-colour lamp, drawn over what the window already shows (or
// over a colour of its own).
#pragma once

#include "Afx.h"

class CMFC_LEDIndicator : public CWnd {
public:
  CMFC_LEDIndicator() = default;
  ~CMFC_LEDIndicator() override;

  void Setup(BOOL on, COLORREF crOn, COLORREF crOff, BOOL copyBackground, COLORREF crBack);
  void SetOn(BOOL b);
  BOOL IsOn() const { return m_bOn; }
  void SetPalette(CPalette* p) { m_pPalette = p; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

  COLORREF m_crOn = 255;    // pure red
  COLORREF m_crOff = 60;    // a dark red
  BOOL m_bOn = FALSE;
  BOOL m_bCopyBackground = TRUE;
  COLORREF m_crBack = GetSysColor(COLOR_BTNFACE);
  CPalette* m_pPalette = nullptr;
};
