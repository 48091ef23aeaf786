// The horizontal slider of the console strips (pan, sends): a triangular
// pointer over a slot with a centre line and an optional label. A press
// near the pointer keeps the grab offset, elsewhere the pointer jumps; a
// Shift-click centres it. The right button pressed during a drag turns the
// mouse into an endless relative dial: each move of 1 to 5 pixels steps
// the value by m_fStep of the range, a larger one by ten times that. Its
// parent hears WM_COMMAND (id low, code high, the slider's window as
// lParam), sent unless marked: 0x8000 after every press, drag step and
// release (posted after a key, and by SetPos with notify when the value
// stayed), 0x0200 drag step, 0x0201 press, 0x0202 release, 0x0204 right
// press, 0x0007 focus, 0x0100 after every key (posted).
#pragma once

#include "CFaderValue.h"
#include "CGdiObject.h"
#include "CWnd.h"
#include "KitNotifyCodes.h"

class CMFC_PanFader : public CWnd, public CFaderValue, public CKitNotifyCodes {
 public:
  CMFC_PanFader();
  ~CMFC_PanFader() override;

  void Init(float fMin, float fMax, float fValue, float fLo, float fHi, int, COLORREF crCap, LPCSTR pszLabel);
  void SetPos(float fValue, BOOL bNotify);
  float GetPos() const { return m_fValue; }
  void SetFineRatio(float f) { m_fFineRatio = f; }
  float GetFineRatio() const { return m_fFineRatio; }
  void SetStep(float f) { m_fStep = f; }
  float GetStep() const { return m_fStep; }
  void SetCapColour(COLORREF c);
  COLORREF GetCapColour() const { return m_crCap; }
  void SetPalette(CPalette* p) { m_pPalette = p; }
  CPalette* GetPalette() const { return m_pPalette; }
  BOOL IsTracking() const { return m_bDragging; }
  void SetTracking(BOOL b) { m_bDragging = b; }
  // In screen coordinates once the fine mode has started.
  BOOL GetRightClickPoint(CPoint& p) const;
  UINT GetMouseFlags() const { return m_nFlags; }
  int GetThumb() const { return m_nThumb; }

  int ThumbFromValue(float fValue) const;
  float ValueFromThumb(int x, BOOL bNoLimits) const;
  void Layout();
  static BOOL IsFineMode() { return s_bFine; }

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd*) override;
  void OnKillFocus(CWnd*) override;

  int m_nThumb = 50;
  int m_nLeft = 6, m_nRight = 6;
  int m_nGrab = 0;
  float m_fFineRatio = 4.0f;
  int m_nStartX = 0;
  float m_fStep = 0.01f;
  BOOL m_bDragging = FALSE;
  CPoint m_ptRight{-1, 0};
  UINT m_nFlags = 0;
  COLORREF m_crCap;
  CBrush* m_pCapBrush = nullptr;
  CPalette* m_pPalette = nullptr;
  BOOL m_bFocus = FALSE;
  CString m_strLabel;
  BOOL m_bHold = FALSE;

 protected:
  void Send(WORD nCode) { Tell(this, nCode, TRUE); }
  void Post(WORD nCode) { Tell(this, nCode, FALSE); }
  BOOL NearPointer(CPoint p) const { return p.x >= m_nThumb - 10 && p.x <= m_nThumb + 10; }
  // The one-sided kind paints no centre line.
  virtual BOOL HasCentreLine() const { return TRUE; }

  static int s_nLive;
  static CFont* s_pLabelFont;
  // One slider holds the mouse at a time: the fine mode, its anchor and
  // the screen point the last move was measured from.
  static BOOL s_bFine;
  static CPoint s_ptAnchor, s_ptLast;
};
