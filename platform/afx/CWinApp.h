// The application object: one per program, reached by AfxGetApp. Run is the
// message loop: it handles whatever is waiting (Qt's events, timers, posted
// messages) and, only when nothing is, calls OnIdle with a rising count; after
// each idle call waiting events go first again. When OnIdle returns FALSE the
// loop sleeps until the next event, and the count starts again from 0.
// Only a queued message (input, a timer, a post) that IsIdleMessage accepts
// starts idle work again; Qt's own events (paints, layouts, its timers) do not.
#pragma once

#include <functional>
#include <map>

#include "CCmdTarget.h"
#include "CString.h"

class CWnd;
typedef struct HWND__* HWND;

class CWinApp : public CCmdTarget {
public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;

  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszProfileName = nullptr;
  LPCSTR m_pszRegistryKey = nullptr;
  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = 1;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return m_nExitCode; }
  virtual int Run();
  virtual BOOL OnIdle(LONG count);
  virtual BOOL PreTranslateMessage(struct MSG* msg) { return FALSE; }
  // Whether the message, once handled, starts idle work again: a mouse move
  // that does not move, paints and system timers do not.
  virtual BOOL IsIdleMessage(struct MSG* msg);
  // The loop's record of a queued message it handled (Run asks IsIdleMessage).
  void NoteLoopMessage(struct MSG* msg);
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  // Thread messages (PostThreadMessage to m_nThreadID) that
  // PreTranslateMessage leaves go to the handler for their number; FALSE
  // when there is none.
  virtual BOOL DispatchThreadMessageEx(struct MSG* msg);
  void OnThreadMessage(UINT msg, std::function<void(WPARAM, LPARAM)> fn);
  // The application's profile in the registry: the section is a key under
  // HKEY_CURRENT_USER\Software\<registry key>\<profile name>.
  UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
  BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
  CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
  BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
  DWORD m_nThreadID = 0;   // the thread that created the application
  // Ends Run with the code (the platform's PostQuitMessage).
  void Quit(int code);
  // Idle processing now, as when the queue runs empty (tests call it).
  void DoIdle();

protected:
  int m_nExitCode = 0;
  bool m_bQuit = false;   // Quit was asked; Run returns at its next turn
  bool m_bIdleMessage = false;   // a message since Run last looked starts idle work
  struct { UINT message = 0; LONG x = -1, y = -1; } m_lastMove;   // for the mouse-move rule
  CString m_strAppName;
  std::map<UINT, std::function<void(WPARAM, LPARAM)>> m_threadMsgMap;
};

CWinApp* AfxGetApp();
// The application object of a library: a CWinApp whose object lies in the
// library's image is constructed as the library loads and belongs to that
// library (its m_hInstance), never becoming AfxGetApp; the library's
// DllMain runs its InitInstance at attach. Null for a module without one.
CWinApp* AfxGetModuleApp(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();
void PostQuitMessage(int code);

// One pass of the message loop for code that keeps the user interface alive
// inside a long task (an encode that reports progress). PeekMessage with
// PM_REMOVE handles everything waiting -- Qt's events, timers, messages
// posted to windows and threads -- each dispatched to its handler as Run
// would; it then answers TRUE with a WM_QUIT (wParam the code) when
// PostQuitMessage was called since the last WM_QUIT it answered, FALSE when
// nothing is left. The quit stays asked for the application's own loop,
// which ends at its next turn. The window and range filters are not offered
// (null and 0, 0 only). TranslateMessage and DispatchMessage have nothing
// left to do for the messages PeekMessage answers, so the platform's loop
//   while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
//     if (msg.message == WM_QUIT) ...;
//     TranslateMessage(&msg); DispatchMessage(&msg);
//   }
// runs unchanged.
constexpr UINT PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001;
BOOL PeekMessage(struct MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL PeekMessageA(struct MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const struct MSG* msg);
LRESULT DispatchMessage(const struct MSG* msg);
LRESULT DispatchMessageA(const struct MSG* msg);
// The program's entry: InitInstance, then Run when it succeeded, ExitInstance.
int AfxWinMain(int argc, char** argv);
