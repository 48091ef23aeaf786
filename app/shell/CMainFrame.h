// The program's MDI main window: its tool bars (Standard, Transport, View and
// Solo; the field and transport bars join with their own code), the status
// line, placement and bar layout kept across runs, the frame's timer, the
// Now time kept moving under menus and modal dialogs while playing, dropped
// files and the commands that belong to no document.
#pragma once

#include <string>

#include "CMDIFrameWnd.h"
#include "CMainStatusBar.h"
#include "CFlatBar.h"
#include "CMDIClient.h"
#include "CAppShell.h"
#include "CCoolMenuManager.h"

class CFieldToolBar;
class CToolBarNow;
class CToolBarMarkers;
class CToolBarMetronome;
class CToolBarRecord;
class CToolBarTempo;
class CToolBarLoop;
class CToolBarSelect;
class CToolBarSync;
class CTransportBar;

// Private messages of the main window; the engine posts WM_SEQ_REMOTE.
#include "SeqRecordSwitches.h"
constexpr UINT WM_CHECKWATCHEDFILES = WM_APP + 0x6E;
constexpr UINT WM_OPENFILEINFOVIEW = WM_APP + 0x70;
constexpr UINT WM_OPENDOCUMENTPATH = WM_APP + 0x71;
// WM_LOCKMAINUPDATE: CAppShell.h.

class CMainFrame : public CMDIFrameWnd, public IMainFrame {
public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL m_bFlatToolbars = TRUE;
  // The system's high-contrast mode: the fields keep the class library's colours.
  BOOL m_bHighContrast = FALSE;
  CFlatBar m_wndStandardBar, m_wndTransportBar, m_wndViewBar, m_wndSoloBar;
  // The field bars, made with the frame and deleted with it.
  CToolBarNow* m_pPositionBar = nullptr;
  CToolBarMarkers* m_pMarkersBar = nullptr;
  CToolBarMetronome* m_pMetronomeBar = nullptr;
  CToolBarRecord* m_pRecordBar = nullptr;
  CToolBarTempo* m_pTempoBar = nullptr;
  CToolBarLoop* m_pLoopBar = nullptr;
  CToolBarSelect* m_pSelectBar = nullptr;
  CToolBarSync* m_pSyncBar = nullptr;
  CTransportBar* m_pTransportBar = nullptr;   // the large transport bar
  static constexpr int kBarCount = 12;
  CFlatBar* m_apBars[kBarCount] = {};
  CMainStatusBar m_wndStatusBar;
  CMDIClient m_wndMDIClient;   // the wallpaper behind the documents
  CCoolMenuManager m_menuManager;   // pictures and key texts in the menus

  // The window class name (what a second start used to look for).
  static constexpr const char* kClassName = "Tarvelin Fretmora 8.0";
  // The profile name of the bar layout.
  static constexpr const char* kBarState = "ToolBars0.92";
  // The address command 32984 opens when the setting names none (or one that
  // is not http or https).
  static constexpr const char* kDefaultUrl = "https://www.tarvelin.example/";

  // Formats into 256 characters (at most 255 shown) and sets the message
  // pane at once; no format: the idle text. Nothing before the bar exists.
  void SetMessageText(LPCSTR format, ...);
  void SetMessageText(UINT id) { CMDIFrameWnd::SetMessageText(id); }
  void RecalcLayoutUntilStable() override;

  // IMainFrame
  CMDIFrameWnd* GetFrameWnd() override { return this; }
  CMainStatusBar* GetStatusBar() override { return &m_wndStatusBar; }
  CMDIClient* GetMDIClientWnd() override { return &m_wndMDIClient; }
  void ShowMessageText(LPCSTR text) override { SetMessageText(text ? "%s" : nullptr, text); }
  void DockControlBarLeftOf(CControlBar* bar, CControlBar* leftOf);
  void OnToggleFlatToolbars();
  void ApplyToolTips();
  // Shows or hides a bar; one that becomes visible outside the frame floats
  // at the frame's centre.
  void ToggleBar(CControlBar* bar);
  CControlBar* BarOfCommand(UINT id);
  // The twelve bars in the order of their table (null before creation).
  CFlatBar* GetBar(int row) const { return row >= 0 && row < kBarCount ? m_apBars[row] : nullptr; }
  // The system's high-contrast mode, read again.
  static BOOL ReadHighContrast();
  // The idle Now display: the Position bar (and the large transport bar)
  // when visible.
  void ShowNowOnBars(long now);
  // The address of command 32984: the setting when it is http or https.
  static std::string WebSiteUrl(LPCSTR setting);
  // The on-screen keyboard program (beside the program), and starting it.
  static std::string ClavoraPath();
  void OnClavora();
  void OnViewReadme();
  // The help page of the help folder, at a topic; a message when it cannot open.
  void OpenHelp(UINT nCommand, DWORD_PTR dwData);
  void OnWebSite();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT cs, void* context) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnClose() override;
  void OnTimer(UINT_PTR id) override;
  void OnEnterIdle(UINT reason, CWnd* who) override;
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
  void OnContextMenu(CWnd* wnd, CPoint p) override;
  void OnDropFiles(HDROP drop) override;
  void OnActivateApp(BOOL active, DWORD thread) override;

  // The text of the main window's menu item of a command (found by command
  // in any popup; an item the menu manager draws keeps its text there).
  // FALSE when there is no main window or its menu has no such item. The
  // commands take their display names from it.
  static BOOL MenuTextOfCommand(UINT nId, std::string& strOut);

  // Song files a drop opens (by extension, without regard to case).
  static bool IsSongFile(const std::string& path);
  // Whether the frame is closing (GetActiveDocument answers nothing then).
  static bool IsClosing();
};
