// A hook on somebody else's window: sees and may answer the window's
// messages without deriving from its class. Hooks of one window form a chain
// (newest first) kept in the program-wide CSubclassWndMap; the first hook
// puts SubclassWndProc in as the window's procedure, the last one removed
// puts the window's own procedure back. The destructor does not unhook: a
// derived hook unhooks itself in its own destructor.
#pragma once

#include "Afx.h"
#include "CObject.h"

class CSubclassWnd : public CObject {
public:
  CSubclassWnd() = default;
  ~CSubclassWnd() override = default;
  CSubclassWnd(const CSubclassWnd&) = delete;
  CSubclassWnd& operator=(const CSubclassWnd&) = delete;

  // With a window: at the head of that window's chain. With null: off its
  // chain. TRUE.
  BOOL HookWindow(CWnd* wnd);
  BOOL HookWindow(HWND hwnd);
  BOOL IsHooked() const { return m_pWnd != nullptr; }
  // Passes the message on: the next hook, else the procedure that was in
  // place before the first hook.
  virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
  // The message being handled, passed on along the chain from this hook.
  LRESULT Default();

  HWND m_hWnd = nullptr;                  // the window hooked, kept for the chain map
  CWnd* m_pWnd = nullptr;                 // its object when hooked, else null
  WNDPROC m_pfnPrevProc = nullptr;        // the window's procedure before the chain existed
  CSubclassWnd* m_pNextHook = nullptr;    // the next (older) hook of the window
};

// The procedure of hooked windows.
LRESULT SubclassWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// The message SubclassWndProc is handling now (nests with inner messages).
const MSG& AfxGetSubclassCurrentMessage();
