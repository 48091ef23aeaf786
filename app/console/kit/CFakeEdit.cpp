#include "CFakeEdit.h"

#include <algorithm>

#include "CBaseApp.h"
#include "VnxDraw.h"

CFakeEdit::CFakeEdit() : m_hFont((HFONT)g_fontNormal.m_hObject) {}

CFakeEdit::~CFakeEdit() {
  if (m_hWnd) DestroyWindow();
}

LPCSTR CFakeEdit::ClassName() {
  static LPCSTR name = CBaseApp::RegisterControlClass("KN:FakeEdit", CS_DBLCLKS, nullptr, nullptr, nullptr);
  return name;
}

BOOL CFakeEdit::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, text, style, rect, parent, id);
}

BOOL CFakeEdit::CreateEx(DWORD exStyle, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (exStyle & WS_EX_CLIENTEDGE) {
    exStyle &= ~WS_EX_CLIENTEDGE;
    m_bEdge = TRUE;
  }
  return CWnd::CreateEx(exStyle, ClassName(), text, style, rect, parent, id);
}

void CFakeEdit::Notify(WORD code) {
  if (CWnd* owner = GetOwner()) owner->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), (LPARAM)m_hWnd);
}

BOOL CFakeEdit::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  switch (msg) {
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(msg, w, l);
      if (result) *result = r;
      Invalidate(FALSE);
      UpdateWindow();
      return TRUE;
    }
    case WM_SETFONT:
      m_hFont = (HFONT)w;
      if (l) Invalidate(FALSE);
      if (result) *result = 0;
      return TRUE;
    case WM_GETFONT:
      if (result) *result = (LRESULT)m_hFont;
      return TRUE;
    default: return CWnd::OnWndMsg(msg, w, l, result);
  }
}

void CFakeEdit::OnLButtonDown(UINT, CPoint) {
  Notify(0);
  SetFocus();
}

void CFakeEdit::OnKeyDown(UINT ch, UINT, UINT) {
  // The key goes no further: the owner decides what it does.
  m_nLastKey = ch;
  Notify(0x0100);
}

void CFakeEdit::OnChar(UINT ch, UINT, UINT) {
  m_nLastKey = ch;
  Default();
  Notify(0x0102);
}

void CFakeEdit::OnSetFocus(CWnd*) {
  Default();
  m_bFocus = TRUE;
  Invalidate(FALSE);
}

void CFakeEdit::OnKillFocus(CWnd*) {
  Default();
  m_bFocus = FALSE;
  Invalidate(FALSE);
}

void CFakeEdit::OnEnable(BOOL) {
  Default();
  Invalidate(FALSE);
}

void CFakeEdit::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  HGDIOBJ oldFont = m_hFont ? dc.SelectObject(m_hFont) : nullptr;
  if (!IsWindowEnabled()) {
    dc.SetTextColor(GetSysColor(COLOR_BTNSHADOW));
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
  } else if (m_bFocus) {
    // Focused: inverted, whatever the parent would choose.
    dc.SetTextColor(GetSysColor(COLOR_WINDOW));
    dc.SetBkColor(GetSysColor(COLOR_WINDOWTEXT));
  } else {
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkColor(GetSysColor(COLOR_WINDOW));
    if (CWnd* parent = GetParent()) {
      HBRUSH b = (HBRUSH)parent->SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc.m_hDC, (LPARAM)m_hWnd);
      if (b) dc.SelectObject(b);
    }
  }
  if (m_bEdge) {
    dc.DrawEdge(&rc, (dc.GetBkColor() & 0xFFFFFF) == 0 ? EDGE_ETCHED : EDGE_SUNKEN, BF_RECT);
    rc.DeflateRect(2, 2);
    rc.right -= 1;
    rc.bottom -= 1;
    dc.IntersectClipRect(&rc);
  }
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  switch (GetStyle() & 0xF) {
    case 1: format |= DT_CENTER; break;
    case 2: format |= DT_RIGHT; break;
    default: break;
  }
  CString text;
  GetWindowText(text);
  DrawTextInRect(dc.m_hDC, &rc, text, std::min(text.GetLength(), kMaxText), format);
  if (oldFont) dc.SelectObject(oldFont);
}
