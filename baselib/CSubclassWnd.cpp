/*
 * Routes a hooked window's messages through its hooks and then to the procedure the window had
 * before. SubclassWndProc records the message and hands it to the newest hook; each base
 * WindowProc passes it to the next older hook, and the oldest calls the saved procedure. The
 * record lets Default resend the current message without arguments.
 */
#include "CSubclassWnd.h"

#include "CSubclassWndMap.h"

namespace {
MSG g_current{};   // the record of the message SubclassWndProc handles now
}

const MSG& AfxGetSubclassCurrentMessage() { return g_current; }

BOOL CSubclassWnd::HookWindow(CWnd* wnd) { return HookWindow(wnd ? wnd->m_hWnd : (HWND) nullptr); }

BOOL CSubclassWnd::HookWindow(HWND hwnd) {
  if (hwnd) {
    CSubclassWndMap::Get().AddHook(hwnd, this);
    m_hWnd = hwnd;
    m_pWnd = CWnd::FromHandle(hwnd);
  } else if (m_hWnd) {
    // RemoveHook still reads the window, the saved procedure and the next link, so the fields are
    // cleared only afterwards.
    CSubclassWndMap::Get().RemoveHook(this);
    m_pfnPrevProc = nullptr;
    m_hWnd = nullptr;
    m_pWnd = nullptr;
  }
  return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (m_pNextHook) return m_pNextHook->WindowProc(msg, wp, lp);
  return m_pfnPrevProc ? CallWindowProc(m_pfnPrevProc, m_hWnd, msg, wp, lp) : 0;
}

LRESULT CSubclassWnd::Default() {
  MSG m = g_current;
  return CSubclassWnd::WindowProc(m.message, m.wParam, m.lParam);
}

LRESULT SubclassWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MSG saved = g_current;
  g_current = MSG{h, msg, wp, lp, GetMessageTime(), {}};
  GetCursorPos(&g_current.pt);
  LRESULT r = 0;
  CSubclassWndMap& map = CSubclassWndMap::Get();
  CSubclassWnd* first = map.FindHook(h);
  if (msg == WM_NCDESTROY) {
    // Read before RemoveAllHooks, which clears it. Hooks do not see WM_NCDESTROY themselves; it
    // goes straight to the saved procedure.
    WNDPROC prev = first ? first->m_pfnPrevProc : nullptr;
    map.RemoveAllHooks(h);
    r = prev ? CallWindowProc(prev, h, msg, wp, lp) : DefWindowProc(h, msg, wp, lp);
  } else if (first) {
    r = first->WindowProc(msg, wp, lp);
  } else {
    r = DefWindowProc(h, msg, wp, lp);
  }
  g_current = saved;
  return r;
}
