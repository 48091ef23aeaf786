// The push and toggle button of the console strips: a caption (kinds 1 and
// 2) or a bitmap over one of two background images (unchecked, checked)
// that the console view renders once for all its buttons. It tracks the
// mouse as a standard button does, toggles with a check-box or radio
// style, can blink while checked (content hidden 250 ms of every second),
// and posts WM_COMMAND to its parent (id low, code high, its window as
// lParam): 0x0000 click, 0x0005 double-click, 0x0008 right release, 0x0100
// Enter, Tab, Escape or the Applications key, 0x0201 a press that pushes
// it, 0x8000 the check state changed.
#pragma once

#include "CKitButton.h"

class COffscreenDC;

class CGradientButton : public CKitButton {
 public:
  enum {
    NotifyClicked = 0x0000,
    NotifyDoubleClicked = 0x0005,
    NotifyRightReleased = 0x0008,
    NotifyKey = 0x0100,
    NotifyPressed = 0x0201,
    NotifyChanged = 0x8000,
  };
  explicit CGradientButton(int nKind);
  using CKitButton::SetCheck;
  ~CGradientButton() override;

  // WS_BORDER is taken out of the style: the button draws its own edge.
  BOOL Create(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId, UINT nBitmapId);
  // Kind 1: from 70 % of colour 1 down to colour 1; other kinds: the
  // context prepared for the client size, from colour 1 to colour 2.
  void RenderBackground(COffscreenDC* pDC, int nKind, COLORREF cr1, COLORREF cr2);
  // Not owned.
  void SetBackgroundImages(CDC* pUnchecked, CDC* pChecked);
  void SetClickable(BOOL b) { m_bClickable = b; }
  void SetShowFocus(BOOL b);
  void SetBlink(BOOL b) { m_bBlink = b; }
  int GetLineHeight() const { return m_nLineHeight; }

  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnRButtonUp(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd*) override { Invalidate(TRUE); }
  void OnKillFocus(CWnd*) override { Invalidate(TRUE); }
  void OnCancelMode();

  int m_nKind;
  UINT m_nMouseFlags = 0;
  BOOL m_bClickable = TRUE;
  BOOL m_bShowFocus = FALSE;
  BOOL m_bDoubleClickPress = FALSE;
  CDC* m_pUnchecked = nullptr;
  CDC* m_pChecked = nullptr;
  int m_nLineHeight = 8;

 protected:
  void MeasureLineHeight();
  void OnCheckChanged() override { Post(NotifyChanged); }
  void OnFontChanged() override { MeasureLineHeight(); }
};
