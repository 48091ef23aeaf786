/*
 * Keeps the application object reachable for code below the shell and answers that code's
 * questions about the main frame. Each lookup builds on the one before: the application's main
 * window is cast to IMainFrame, that yields the frame window, and the frame window yields the
 * active child or the client area. A null at one step passes through the rest, so callers get null
 * or FALSE while there is no main frame.
 */
#include "CAppShell.h"

#include <cstdarg>
#include <cstdio>

#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"

namespace {
CAppShell* g_pShell = nullptr;
}  // namespace

CAppShell::CAppShell(LPCSTR appName)
    : CBaseApp(appName),
      m_pathSongs(0, "WrkFolder", nullptr),
      m_pathTemplates(0, "TplFolder", &m_pathSongs),
      m_pathKsl(0, "KslFolder", &m_pathSongs),
      m_pathLayouts(0, "LayoutFolder", &m_pathSongs),
      m_pathWaves(0, "WavFileFolder", nullptr),
      m_pathVideos(0, "VideoFileFolder", &m_pathWaves),
      m_pathSysx(0, "SysxFileFolder", &m_pathSongs),
      m_pathPlayLists(0, "PlayListFolder", &m_pathSongs),
      m_pathGrooves(0, "GrooveFolder", &m_pathSongs),
      m_pathPanels(0, "PanelFolder", &m_pathSongs),
      m_pathHelp(0, "HelpFolder", nullptr, CUserPath::DocFolder()) {
  g_pShell = this;
}

CAppShell::~CAppShell() {
  // The pointer is cleared only if it still names this object, so a shell constructed later stays
  // registered.
  if (g_pShell == this) g_pShell = nullptr;
}

CAppShell* CAppShell::Get() { return g_pShell; }

IMainFrame* GetMainFrameSide() {
  CWinApp* app = AfxGetApp();
  return app ? dynamic_cast<IMainFrame*>(app->m_pMainWnd) : nullptr;
}

CMDIFrameWnd* GetMainFrameWnd() {
  IMainFrame* f = GetMainFrameSide();
  return f ? f->GetFrameWnd() : nullptr;
}

CMDIChildWnd* GetActiveMDIChild() {
  CMDIFrameWnd* f = GetMainFrameWnd();
  return f ? f->MDIGetActive() : nullptr;
}

CWnd* GetMDIClient() {
  CMDIFrameWnd* f = GetMainFrameWnd();
  return f ? f->GetClientWindow() : nullptr;
}

BOOL IsActiveChildMaximized() {
  CMDIFrameWnd* f = GetMainFrameWnd();
  BOOL max = FALSE;
  if (f) f->MDIGetActive(&max);
  return max;
}

void SetStatusText(LPCSTR format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buf, sizeof buf, format ? format : "", ap);
  va_end(ap);
  // A null format is passed on as null, not as the empty buffer, because only null asks for the
  // idle message.
  if (IMainFrame* f = GetMainFrameSide()) f->ShowMessageText(format ? buf : nullptr);
}
