// The application object: one per program, reached by AfxGetApp. Run is the
// message loop (Qt's event loop) with idle processing: each time the queue
// runs empty, OnIdle is called with a rising count until it returns FALSE.
#pragma once

#include "CCmdTarget.h"
#include "CString.h"

class CWnd;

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
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  // Ends Run with the code (the platform's PostQuitMessage).
  void Quit(int code);
  // Idle processing now, as when the queue runs empty (tests call it).
  void DoIdle();

protected:
  int m_nExitCode = 0;
  CString m_strAppName;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
void PostQuitMessage(int code);
// The program's entry: InitInstance, then Run when it succeeded, ExitInstance.
int AfxWinMain(int argc, char** argv);
