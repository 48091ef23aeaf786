#include "CWinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include "AfxRes.h"
#include "CWnd.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Sync.h"

namespace {
CWinApp* g_app = nullptr;
// A PostQuitMessage that PeekMessage has not yet answered with WM_QUIT.
bool g_quitPending = false;
int g_quitCode = 0;

// Turns the input Qt delivers while Run runs into the queued messages it
// stands for, so that the application's idle rule sees them. Posted
// messages (timers among them) are noted where the post queue is drained.
class LoopInputFilter : public QObject {
public:
  explicit LoopInputFilter(CWinApp* app) : m_app(app) {}
  bool eventFilter(QObject*, QEvent* e) override {
    UINT message = 0;
    POINT pt{0, 0};
    switch (e->type()) {
      case QEvent::MouseMove:
      case QEvent::NonClientAreaMouseMove: {
        QPointF gp = static_cast<QMouseEvent*>(e)->globalPosition();
        pt = POINT{(LONG)gp.x(), (LONG)gp.y()};
        message = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : 0x00A0 /* WM_NCMOUSEMOVE */;
        break;
      }
      case QEvent::MouseButtonPress: case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress: case QEvent::NonClientAreaMouseButtonDblClick:
        message = WM_LBUTTONDOWN; break;
      case QEvent::MouseButtonRelease: case QEvent::NonClientAreaMouseButtonRelease:
        message = WM_LBUTTONUP; break;
      case QEvent::Wheel: message = WM_MOUSEWHEEL; break;
      case QEvent::KeyPress: message = WM_KEYDOWN; break;
      case QEvent::KeyRelease: message = WM_KEYUP; break;
      default: return false;
    }
    // An event Qt offers the parents again is noted again; the rule's answer stays.
    MSG msg{nullptr, message, 0, 0, 0, pt};
    m_app->NoteLoopMessage(&msg);
    return false;
  }

private:
  CWinApp* m_app;
};
}  // namespace

namespace {
// The application objects of loaded libraries, by module.
std::map<HINSTANCE, CWinApp*>& LibraryApps() {
  static std::map<HINSTANCE, CWinApp*> apps;
  return apps;
}
}  // namespace

CWinApp::CWinApp(LPCSTR appName) {
  // An object in a library's own image is that library's application object
  // (constructed when the library loads): it never replaces the program's.
  const HMODULE module = ModuleFromAddress(this);
  if (module && module != GetModuleHandle(nullptr)) {
    LibraryApps()[module] = this;
    m_hInstance = module;
  } else {
    g_app = this;
    m_hInstance = AfxGetInstanceHandle();
  }
  if (appName) {
    m_strAppName = appName;
    m_pszAppName = m_strAppName;
  }
  m_nThreadID = GetCurrentThreadId();
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
  auto& apps = LibraryApps();
  if (auto it = apps.find(m_hInstance); it != apps.end() && it->second == this) apps.erase(it);
}

CWinApp* AfxGetApp() { return g_app; }

CWinApp* AfxGetModuleApp(HINSTANCE module) {
  auto& apps = LibraryApps();
  auto it = apps.find(module);
  return it == apps.end() ? nullptr : it->second;
}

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

BOOL CWinApp::IsIdleMessage(MSG* msg) {
  if (msg->message == WM_MOUSEMOVE || msg->message == 0x00A0 /* WM_NCMOUSEMOVE */) {
    bool same = m_lastMove.message == msg->message && m_lastMove.x == msg->pt.x && m_lastMove.y == msg->pt.y;
    m_lastMove = {msg->message, msg->pt.x, msg->pt.y};
    return !same;
  }
  return msg->message != WM_PAINT && msg->message != 0x0118 /* WM_SYSTIMER */;
}

void CWinApp::NoteLoopMessage(MSG* msg) {
  if (IsIdleMessage(msg)) m_bIdleMessage = true;
}

void CWinApp::DoIdle() {
  for (LONG n = 0; OnIdle(n); ++n) {
  }
}

BOOL CWinApp::DispatchThreadMessageEx(MSG* msg) {
  auto it = m_threadMsgMap.find(msg->message);
  if (it == m_threadMsgMap.end()) return FALSE;
  it->second(msg->wParam, msg->lParam);
  return TRUE;
}

void CWinApp::OnThreadMessage(UINT msg, std::function<void(WPARAM, LPARAM)> fn) {
  m_threadMsgMap[msg] = std::move(fn);
}

namespace {
// Idle calls that run back to back before pacing starts: MFC's own work is
// done by the second one.
constexpr LONG kEagerIdleCalls = 2;
// At most one idle call per period while idle work keeps being asked for:
// Now is followed on screen at 100 Hz.
constexpr int kIdlePacingMs = 10;
}  // namespace

int CWinApp::Run() {
  AfxEnsureApplication();
  auto* disp = QAbstractEventDispatcher::instance();
  LoopInputFilter input(this);
  QCoreApplication::instance()->installEventFilter(&input);
  bool idle = true;
  LONG idleCount = 0;
  m_bIdleMessage = false;
  QTimer pace;
  pace.setSingleShot(true);
  pace.setTimerType(Qt::PreciseTimer);
  pace.setInterval(kIdlePacingMs);
  // Idle work starts again, from a count of 0, only after a message that
  // IsIdleMessage accepts.
  auto restart = [&] {
    if (!m_bIdleMessage) return;
    m_bIdleMessage = false;
    idle = true;
    idleCount = 0;
  };
  while (!m_bQuit && disp) {
    // Everything waiting goes first: events, timers, posted messages.
    disp->processEvents(QEventLoop::AllEvents);
    restart();
    // Deletions asked for by handlers and idle work: this loop is not Qt's
    // exec, which would otherwise do them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_bQuit) break;
    if (idle) {
      // One idle call per turn, so that an OnIdle that keeps asking for
      // more never holds events back.
      if (!OnIdle(idleCount++)) {
        idle = false;
        continue;
      }
      // The first calls (command states, clean-up) follow each other at
      // once; idle work asked for on and on (a playing transport following
      // Now) comes once per pacing period, so that it never spins a core.
      if (idleCount <= kEagerIdleCalls) continue;
      pace.start();
      disp->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      pace.stop();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      restart();
      continue;
    }
    disp->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    restart();
  }
  QCoreApplication::instance()->removeEventFilter(&input);
  m_bQuit = false;
  g_quitPending = false;   // the loop took the quit
  return ExitInstance();
}

void CWinApp::Quit(int code) {
  m_nExitCode = code;
  m_bQuit = true;
  // Ends a modal loop that runs inside Run, too. With no Qt loop running,
  // Qt's quit would stay pending and end every later modal loop at once.
  if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(code);
}

void PostQuitMessage(int code) {
  g_quitPending = true;
  g_quitCode = code;
  if (g_app) g_app->Quit(code);
  else if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(code);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  (void)hwnd;
  (void)first;
  (void)last;
  if (!g_quitPending && (remove & PM_REMOVE)) {
    AfxEnsureApplication();
    if (auto* disp = QAbstractEventDispatcher::instance()) disp->processEvents(QEventLoop::AllEvents);
    // Posts whose wake-up the pass did not see yet go now too.
    AfxDispatchPosted();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (!g_quitPending) return FALSE;
  if (msg) *msg = MSG{nullptr, WM_QUIT, (WPARAM)g_quitCode, 0, 0, {0, 0}};
  if (remove & PM_REMOVE) g_quitPending = false;
  return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  return PeekMessage(msg, hwnd, first, last, remove);
}

BOOL TranslateMessage(const MSG* msg) {
  (void)msg;
  return FALSE;   // no character message made: keys reach windows as Qt delivers them
}

LRESULT DispatchMessage(const MSG* msg) {
  (void)msg;
  return 0;   // PeekMessage dispatched it already
}

LRESULT DispatchMessageA(const MSG* msg) { return DispatchMessage(msg); }

int AfxWinMain(int argc, char** argv) {
  (void)argc;
  (void)argv;
  AfxEnsureApplication();
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

namespace {
std::string ProfileKey(const CWinApp* app, LPCSTR section) {
  std::string key = "Software";
  if (app->m_pszRegistryKey) key += std::string("\\") + app->m_pszRegistryKey;
  if (app->m_pszProfileName) key += std::string("\\") + app->m_pszProfileName;
  else if (app->m_pszAppName) key += std::string("\\") + app->m_pszAppName;
  return key + "\\" + (section ? section : "");
}
}  // namespace

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
  HKEY k = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ProfileKey(this, section).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
    return (UINT)defaultValue;
  DWORD v = 0, type = 0, size = sizeof v;
  LONG rc = RegQueryValueEx(k, entry, nullptr, &type, (LPBYTE)&v, &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof v ? (UINT)v : (UINT)defaultValue;
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
  HKEY k = nullptr;
  if (RegCreateKey(HKEY_CURRENT_USER, ProfileKey(this, section).c_str(), &k) != ERROR_SUCCESS) return FALSE;
  DWORD v = (DWORD)value;
  LONG rc = RegSetValueEx(k, entry, 0, REG_DWORD, (const BYTE*)&v, sizeof v);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) {
  CString out(defaultValue ? defaultValue : "");
  HKEY k = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ProfileKey(this, section).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(k, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    std::string buf(size + 1, '\0');
    if (RegQueryValueEx(k, entry, nullptr, &type, (LPBYTE)buf.data(), &size) == ERROR_SUCCESS)
      out = CString(buf.c_str());
  }
  RegCloseKey(k);
  return out;
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
  HKEY k = nullptr;
  if (RegCreateKey(HKEY_CURRENT_USER, ProfileKey(this, section).c_str(), &k) != ERROR_SUCCESS) return FALSE;
  LONG rc = value ? RegSetValueEx(k, entry, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1)
                  : RegDeleteValue(k, entry);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS;
}
