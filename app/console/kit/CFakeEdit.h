// A one-line text field that looks like an edit box but does not edit: it
// shows its window text, takes the focus when clicked and reports clicks
// (code 0), key presses (0x0100) and characters (0x0102) to its owner as
// WM_COMMAND, which does any editing itself. Alignment follows the edit
// styles' low bits (ES_CENTER 1, ES_RIGHT 2, else left). Window class
// "KN:FakeEdit".
#pragma once

#include "Afx.h"

class CFakeEdit : public CWnd {
public:
  CFakeEdit();
  ~CFakeEdit() override;

  static constexpr int kMaxText = 127;   // characters shown

  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // WS_EX_CLIENTEDGE is taken off the window and drawn by the control, so
  // that the field shows one sunken edge.
  BOOL CreateEx(DWORD exStyle, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  using CWnd::CreateEx;
  UINT GetLastKey() const { return m_nLastKey; }
  virtual void OnRightClick(UINT flags, CPoint point) {}

  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override { OnRightClick(flags, p); }
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  void OnEnable(BOOL enable) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  UINT OnGetDlgCode() override { return DLGC_STATIC; }

  HFONT m_hFont;
  BOOL m_bEdge = FALSE;
  BOOL m_bFocus = FALSE;
  UINT m_nLastKey = 0;

private:
  static LPCSTR ClassName();
  // WM_COMMAND with the control id and the code to the owner.
  void Notify(WORD code);
};
