#include "CShellHooks.h"

#include "CAppShell.h"

CShellHooks::CShellHooks() {
  transportPlay = [] {
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = TRUE;
  };
  transportStop = [](BOOL) {
    if (CAppShell* app = CAppShell::Get()) {
      app->m_bPlaying = FALSE;
      app->m_bRecording = FALSE;
    }
  };
  transportPoll = [] {};
  transportEvent = [](int, long, CDocument*) {};
  consoleTransport = [](int, CDocument*, BOOL) {};
  getNow = [](bool) { return -1L; };
  sendNow = [](long, bool) {};
  offerKeyToBindings = [](MSG*) { return FALSE; };
  keyBindingsApply = [] { return true; };
  kslIsRunning = [] { return false; };
  kslRun = [](const std::string&, char* reply, bool) {
    if (reply) reply[0] = 0;
    return FALSE;
  };
  hasActiveSong = [] { return false; };
  openDocumentFile = [](LPCSTR) { return FALSE; };
  initPlugInManagers = [] { return TRUE; };
  initViewFactories = [] { return TRUE; };
  shutdownPlugInsAndViews = [] {};
  reopenSoundFontDevice = [] {};
}

CShellHooks& CShellHooks::Get() {
  static CShellHooks hooks;
  return hooks;
}
