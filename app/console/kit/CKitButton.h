// What the kit's buttons (the check-bit button, the gradient button)
// share: the check state and the pushed look, the blink of a checked
// button (its content hidden 250 ms of every second), the button messages
// (BM_SETCHECK, BM_GETCHECK, BM_GETSTATE, BM_SETSTATE, WM_SETTEXT,
// WM_SETFONT, WM_GETFONT, WM_GETDLGCODE, WM_ENABLE), the look that follows
// the pointer while a press holds the capture, a bitmap resource drawn in
// the system colours, and WM_COMMAND posted to the parent.
#pragma once

#include "CWnd.h"

class CDC;

class CKitButton : public CWnd {
 public:
  int GetCheck() const { return m_nChecked; }
  // A different state checks (or unchecks) and pushes (or releases) the
  // button and starts (or stops) its blinking; the same state does nothing.
  void SetCheck(int nState);
  // state & 3: 0 unchecks, 1 checks, anything else leaves the button.
  void SetCheckState(int nState);

  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void OnTimer(UINT_PTR id) override;

  BOOL m_bBordered = FALSE;
  BOOL m_bBlink = FALSE;
  HFONT m_hFont = nullptr;
  UINT m_nBitmapId = 0;
  BOOL m_bPressed = FALSE;
  int m_nChecked = 0;
  int m_nStateAtPress = 0;
  int m_nBlinkPhase = 0;

 protected:
  static constexpr UINT_PTR kBlinkTimer = 1;
  // WS_BORDER comes out of the style: the button draws its own edge.
  BOOL CreateButton(LPCSTR pszClass, LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId);
  virtual void OnCheckChanged() {}
  virtual void OnFontChanged() {}
  void Post(WORD nCode);
  void Redraw();
  BOOL PointInside(CPoint p) const;
  // While a press holds the capture: pushed inside against the state at
  // the press, as that state outside; redrawn when the look changes.
  void TrackLook(CPoint p);
  BOOL IsHidden() const { return m_bBlink && m_nChecked && m_nBlinkPhase == 0; }
  // The bitmap resource in the system colours: stretched to the client
  // area when larger, else centred, one pixel right and down while pushed.
  void DrawBitmapResource(CDC& dc, const CRect& rc, BOOL bEnabled);
};
