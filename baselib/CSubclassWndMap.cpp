/*
 * Keeps each window's hooks as a linked list whose head sits in a map, and swaps the window's
 * procedure when a list begins or ends.
 */
#include "CSubclassWndMap.h"

CSubclassWndMap& CSubclassWndMap::Get() {
  static CSubclassWndMap map;
  return map;
}

void CSubclassWndMap::AddHook(HWND h, CSubclassWnd* hook) {
  CSubclassWnd* first = FindHook(h);
  hook->m_pNextHook = first;
  if (first) {
    // Copied from the head, because the window itself now reports SubclassWndProc, and calling
    // that as the previous procedure would recurse without end.
    hook->m_pfnPrevProc = first->m_pfnPrevProc;
  } else {
    hook->m_pfnPrevProc = (WNDPROC)GetWindowLongPtr(h, GWLP_WNDPROC);
    SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)&SubclassWndProc);
  }
  m_first[h] = hook;
}

void CSubclassWndMap::RemoveHook(CSubclassWnd* hook) {
  HWND h = hook->m_hWnd;
  CSubclassWnd* first = FindHook(h);
  if (!first) return;
  if (first == hook) {
    if (!hook->m_pNextHook) {
      m_first.erase(h);
      if (IsWindow(h)) SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)hook->m_pfnPrevProc);
    } else {
      m_first[h] = hook->m_pNextHook;
    }
  } else {
    for (CSubclassWnd* p = first; p; p = p->m_pNextHook)
      if (p->m_pNextHook == hook) {
        p->m_pNextHook = hook->m_pNextHook;
        break;
      }
  }
  hook->m_pNextHook = nullptr;
}

// Ends because HookWindow with null calls RemoveHook, which moves the head on until the entry is
// erased.
void CSubclassWndMap::RemoveAllHooks(HWND h) {
  while (CSubclassWnd* first = FindHook(h)) first->HookWindow((HWND) nullptr);
}

CSubclassWnd* CSubclassWndMap::FindHook(HWND h) const {
  auto it = m_first.find(h);
  return it == m_first.end() ? nullptr : it->second;
}
