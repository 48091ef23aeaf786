// A small bitmap button: a bitmap (a resource by id, or a handle the owner
// keeps) or, for kind 1, the window text as caption. It behaves as a push
// button or, with a check-box or radio style, as a check box; an
// auto-repeat button repeats its click while held (the first at once, the
// next after 500 ms, then every 50 ms). Its owner hears WM_COMMAND, posted
// to the parent: code 0 (BN_CLICKED) for a click and every repeat, 2 for a
// press that pushes it and every repeat (after the 0), 5 for a double-click
// in double-click mode, 8 for the right button released on it.
#pragma once

#include "CAutoRepeat.h"
#include "CCmdTarget.h"
#include "CKitButton.h"

class CChkBit : public CKitButton {
 public:
  enum {
    NotifyClicked = 0x0000,
    NotifyPushed = 0x0002,
    NotifyDoubleClicked = 0x0005,
    NotifyRightReleased = 0x0008,
  };
  // Kind 1 shows the window text; any other kind a bitmap.
  CChkBit(int nKind, BOOL bDoubleClickMode);
  using CKitButton::SetCheck;
  ~CChkBit() override;

  // Both take WS_BORDER out of the style (the button draws its own edge).
  BOOL Create(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId, UINT nBitmapId);
  BOOL Create2(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId, HBITMAP hBitmap);


  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnRButtonUp(UINT flags, CPoint p) override;
  void OnTimer(UINT_PTR id) override;
  void OnCancelMode();

  int m_nKind;
  BOOL m_bAutoRepeat = FALSE;
  HPALETTE m_hPalette = nullptr;
  HBITMAP m_hBitmap = nullptr;  // not owned
  BOOL m_bDoubleClickMode;
  BOOL m_bDoubleClicked = FALSE;
  BOOL m_bCmdUIUpdate = TRUE;
  // A check-style button the user's click switched on holds until it is
  // unchecked, by a click or by its owner.
  BOOL IsHeld() const { return m_bHeld; }

  // The repeat timing of an auto-repeat button, in milliseconds.
  static constexpr UINT kFirstRepeatMs = CAutoRepeat::kFirstDelayMs, kNextRepeatMs = CAutoRepeat::kNextDelayMs;

 private:
  // A bitmap given by handle: stretched when larger than the button, else
  // centred and transparent on its corner colour.
  void DrawHandleBitmap(CDC& dc, const CRect& rc);
  BOOL CreateCommon(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId);
  void StopRepeat();
  void OnCheckChanged() override;
  BOOL m_bRepeating = FALSE;
  BOOL m_bHeld = FALSE;
  CAutoRepeat m_repeat;
};

// Updates a CChkBit through the command-user-interface handlers of its frame.
class CChkBitCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  void SetText(LPCSTR pszText) override;
};
