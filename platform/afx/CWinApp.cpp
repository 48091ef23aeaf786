#include "CWinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include "AfxRes.h"
#include "CWnd.h"
#include "win32/Win32Module.h"

namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp::CWinApp(LPCSTR appName) {
  g_app = this;
  if (appName) {
    m_strAppName = appName;
    m_pszAppName = m_strAppName;
  }
  m_hInstance = AfxGetInstanceHandle();
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandle(nullptr); }

BOOL CWinApp::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CWinApp::OnIdle(LONG count) {
  if (count == 0 && m_pMainWnd && m_pMainWnd->m_hWnd) {
    m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
  }
  return count < 1;
}

void CWinApp::DoIdle() {
  for (LONG n = 0; OnIdle(n); ++n) {
  }
}

int CWinApp::Run() {
  AfxEnsureApplication();
  auto* disp = QAbstractEventDispatcher::instance();
  QMetaObject::Connection c;
  if (disp) c = QObject::connect(disp, &QAbstractEventDispatcher::aboutToBlock, [this] { DoIdle(); });
  int r = QApplication::exec();
  if (disp) QObject::disconnect(c);
  if (r != 0) m_nExitCode = r;
  return ExitInstance();
}

void CWinApp::Quit(int code) {
  m_nExitCode = code;
  if (QCoreApplication::instance()) QCoreApplication::exit(code);
}

void PostQuitMessage(int code) {
  if (g_app) g_app->Quit(code);
  else if (QCoreApplication::instance()) QCoreApplication::exit(code);
}

int AfxWinMain(int argc, char** argv) {
  (void)argc;
  (void)argv;
  AfxEnsureApplication();
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
