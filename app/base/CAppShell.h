// The application object and its main frame as the rooms below the shell see
// them. The rooms include no header of the shell: what they read and set of
// the application (its settings, the remembered folders, the transport's
// flags) lives in CAppShell, from which the application object derives, and
// what they need of the main frame goes through IMainFrame, which the main
// frame implements. The few calls up into the shell (bringing the window
// forward, the transport's Play and Stop) are virtual here and answered by
// the application.
#pragma once

#include <string>

#include "CBaseApp.h"
#include "CUserPath.h"

class CMDIChildWnd;
class CMDIClient;
class CMDIFrameWnd;
class CMainStatusBar;

// Sent to the main frame: wParam 1 holds its redrawing while windows are
// made and moved, 0 lets it redraw again.
constexpr UINT WM_LOCKMAINUPDATE = WM_APP + 0x72;

class CAppShell : public CBaseApp {
public:
  explicit CAppShell(LPCSTR appName);
  ~CAppShell() override;
  CAppShell(const CAppShell&) = delete;
  CAppShell& operator=(const CAppShell&) = delete;

  // The eleven remembered folders, in the order of their settings.
  CUserPath m_pathSongs, m_pathTemplates, m_pathKsl, m_pathLayouts, m_pathWaves, m_pathVideos, m_pathSysx,
      m_pathPlayLists, m_pathGrooves, m_pathPanels, m_pathHelp;
  int m_nAutoSaveMinutes = 0;
  int m_nAutoSaveChanges = 0;
  int m_nAuditionDuration = 3;
  HACCEL m_hAccelViews = nullptr;
  BOOL m_bPlaying = FALSE;
  BOOL m_bRecording = FALSE;
  BOOL m_bPanelHold = FALSE;
  BOOL m_bPanelRecording = FALSE;  // a control panel records widget moves
  BOOL m_bAllowUnArmedRecord = FALSE;
  BOOL m_bNoCachePatches = FALSE;
  int m_nTransportAux = 0;
  BOOL m_bAskSysxAutoSend = FALSE;
  BOOL m_bWinEat1stClick = TRUE;
  int m_nInputKindMask = 91;
  int m_nInputChannelMask = -1;
  HINSTANCE m_hResourceLib = nullptr;
  CString m_strOriginalAppName;
  int m_nLanguage = 0;
  int m_nCharSet = 0;
  BOOL m_bJapanese = FALSE;
  BOOL m_bAutoNotice = FALSE;
  int m_nBaseOctave = 0;
  BOOL m_bRpnMsbLsb = FALSE;
  BOOL m_bGradientBackgrounds = TRUE;
  BOOL m_bDisplayTimeMBT = TRUE;
  BOOL m_bToolTips = TRUE;

  // The application object while it lives, else null.
  static CAppShell* Get();

  // The transport's Play (a second Play stops) and Stop, from the main
  // frame's commands; nothing while there is no main frame.
  virtual void TransportPlay() {}
  virtual void TransportStop() {}
  // A second start asked the first to come forward (with its activation token).
  virtual void Activate(const std::string& token) {}
};

// The main frame as the rooms below the shell see it.
class IMainFrame {
public:
  virtual CMDIFrameWnd* GetFrameWnd() = 0;
  virtual CMainStatusBar* GetStatusBar() = 0;
  // The wallpaper behind the documents.
  virtual CMDIClient* GetMDIClientWnd() = 0;
  // The status line's first pane: the text, or the idle message for null.
  virtual void ShowMessageText(LPCSTR text) = 0;
  virtual void RecalcLayoutUntilStable() = 0;

protected:
  ~IMainFrame() = default;
};

// The application's main window when it is the main frame, else null.
IMainFrame* GetMainFrameSide();
// The main frame's window (GetMainFrameSide()'s), else null.
CMDIFrameWnd* GetMainFrameWnd();
CMDIChildWnd* GetActiveMDIChild();
CWnd* GetMDIClient();
BOOL IsActiveChildMaximized();
// The status line's first pane, printf-style; null shows the idle message.
void SetStatusText(LPCSTR format, ...);
