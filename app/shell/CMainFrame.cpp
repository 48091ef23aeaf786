#include "CMainFrame.h"

#include "AfxClipboard.h"
#include "AfxX11Keys.h"
#include "CAudioHardwareDlg.h"
#include "CCleanAudioDiskDlg.h"
#include "CExtToolTable.h"
#include "CWatcher.h"
#include "CSeq.h"
#include "CToolBarLoop.h"
#include "CToolBarMarkers.h"
#include "CToolBarMetronome.h"
#include "CToolBarNow.h"
#include "CToolBarRecord.h"
#include "CToolBarSelect.h"
#include "CToolBarSync.h"
#include "CToolBarTempo.h"
#include "CToolbarDlg.h"
#include "CTransportBar.h"
#include "ToolBarsRes.h"
#include "CIniFilesDlg.h"
#include "CMidiPortsDlg.h"
#include "GlobalOptions.h"
#include "ProjectOptions.h"
#include "SongCmdRes.h"

#include <QWidget>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "AfxShell.h"
#include "CAssignInstrumentsDlg.h"
#include "CDockBar.h"
#include "CKeyBindings.h"
#include "IPlugInCommands.h"
#include "AppViews.h"
#include "DocHints.h"
#include "AudLibrary.h"
#include "CTarvelinDoc.h"
#include "CWindowLayoutsDlg.h"
#include "KeyBindingsRes.h"
#include "CMDIChildWnd.h"
#include "CMiniDockFrameWnd.h"
#include "COurDockBar.h"
#include "CRegKey.h"
#include "CShellHooks.h"
#include "CTarvelinApp.h"
#include "CTarvelinDocTemplate.h"
#include "CTempoChangeDlg.h"
#include "CMarkerDlg.h"
#include "GoCommands.h"
#include "HardwareState.h"
#include "Transport.h"
#include "CFaderlyMap.h"
#include "CScreenColorsDlg.h"
#include "TarvelinRes.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Launch.h"
#include "win32/Win32Module.h"

namespace {
bool g_closing = false;

struct BarRow {
  UINT id;
  CFlatBar CMainFrame::*bar;          // a plain bar, loaded from its resource
  CFieldToolBar* (*make)(CMainFrame*);   // a field bar, made with new
  UINT resource;
  UINT title;
  bool shown;
  DWORD docking;
  UINT command;
};
template <class T, T* CMainFrame::*member>
CFieldToolBar* Make(CMainFrame* f) {
  return f->*member = new T;
}
constexpr DWORD kTopOrBottom = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
// The twelve bars in creation (and docking) order.
const BarRow kBars[CMainFrame::kBarCount] = {
    {0xE808, &CMainFrame::m_wndStandardBar, nullptr, IDR_MAINFRAME, IDS_BAR_STANDARD, true, CBRS_ALIGN_ANY,
     ID_VIEW_TB_STANDARD},
    {0xE809, nullptr, Make<CToolBarNow, &CMainFrame::m_pPositionBar>, IDR_POSITIONBAR, IDS_BAR_POSITION, true,
     kTopOrBottom, ID_VIEW_TB_POSITION},
    {0xE80A, &CMainFrame::m_wndTransportBar, nullptr, IDR_TRANSPORT, IDS_BAR_TRANSPORT, true, CBRS_ALIGN_ANY,
     ID_VIEW_TB_TRANSPORT},
    {0xE80B, nullptr, Make<CToolBarMarkers, &CMainFrame::m_pMarkersBar>, IDR_MARKERSBAR, IDS_BAR_MARKERS, true,
     kTopOrBottom, ID_VIEW_TB_MARKERS},
    {0xE80C, nullptr, Make<CToolBarSelect, &CMainFrame::m_pSelectBar>, IDR_SELECTBAR, IDS_BAR_SELECT, true,
     kTopOrBottom, ID_VIEW_TB_SELECT},
    {0xE80D, nullptr, Make<CToolBarLoop, &CMainFrame::m_pLoopBar>, IDR_LOOPBAR, IDS_BAR_LOOP, true, kTopOrBottom,
     ID_VIEW_TB_LOOP},
    {0xE80E, &CMainFrame::m_wndViewBar, nullptr, IDR_VIEWBAR, IDS_BAR_VIEW, true, CBRS_ALIGN_ANY, ID_VIEW_TB_VIEWS},
    {0xE80F, nullptr, Make<CToolBarTempo, &CMainFrame::m_pTempoBar>, IDR_TEMPOBAR, IDS_BAR_TEMPO, true, kTopOrBottom,
     ID_VIEW_TB_TEMPO},
    {0xE810, nullptr, Make<CToolBarMetronome, &CMainFrame::m_pMetronomeBar>, IDR_METRONOMEBAR, IDS_BAR_METRONOME,
     false, kTopOrBottom, ID_VIEW_TB_METRONOME},
    {0xE811, nullptr, Make<CToolBarRecord, &CMainFrame::m_pRecordBar>, IDR_RECORDBAR, IDS_BAR_RECORD, false,
     kTopOrBottom, ID_VIEW_TB_RECORD},
    {0xE812, &CMainFrame::m_wndSoloBar, nullptr, IDR_SOLOBAR, IDS_BAR_SOLO, false, kTopOrBottom, ID_VIEW_TB_SOLO},
    {0xE813, nullptr, Make<CToolBarSync, &CMainFrame::m_pSyncBar>, IDR_SYNCBAR, IDS_BAR_SYNC, false, kTopOrBottom,
     ID_VIEW_TB_SYNC},
};
constexpr UINT kTimerResend = 1;

// The idle Now display: Now of the transport song (or of the active one)
// reaches the bars that show it. Installed when the program loads, so that
// a test's own hooks set before the frame is made stay.
[[maybe_unused]] const bool g_bNowHooks = [] {
  CShellHooks& hooks = CShellHooks::Get();
  hooks.getNow = [](bool bPlaySong) -> long {
    CSeq* seq = bPlaySong ? GetTransportSeq() : GetActiveSeq();
    return seq ? (long)seq->GetNow() : -1L;
  };
  hooks.sendNow = [](long now, bool toolBars) {
    if (CMainFrame* f = GetMainFrame(); f && toolBars) f->ShowNowOnBars(now);
  };
  return true;
}();
}  // namespace

CMainFrame::CMainFrame() {
  g_closing = false;
  // The frame's commands that need no document.
  for (int i = 0; i < kBarCount; ++i) {
    OnCommandId(kBars[i].command, [this, i] {
      if (CFlatBar* bar = GetBar(i)) ToggleBar(bar);
    });
    OnUpdateCommandUI(kBars[i].command, [this, i](CCmdUI* ui) {
      CFlatBar* bar = GetBar(i);
      ui->Enable(bar != nullptr);
      ui->SetCheck(bar && bar->IsVisible() ? 1 : 0);
    });
  }
  OnCommandId(ID_VIEW_TB_LARGETRANSPORT, [this] {
    if (m_pTransportBar) ToggleBar((CControlBar*)m_pTransportBar);
  });
  OnUpdateCommandUI(ID_VIEW_TB_LARGETRANSPORT, [this](CCmdUI* ui) {
    ui->Enable(m_pTransportBar != nullptr);
    ui->SetCheck(m_pTransportBar && m_pTransportBar->IsVisible() ? 1 : 0);
  });
  OnCommandId(ID_VIEW_TOOLBARS, [this] {
    CToolbarDlg dlg(this);
    dlg.DoModal();
  });
  OnUpdateCommandUI(ID_VIEW_TOOLBARS, [](CCmdUI* ui) { ui->Enable(TRUE); });
  m_bHighContrast = ReadHighContrast();
  OnMessage(WM_SETTINGCHANGE, [this](WPARAM, LPARAM) -> LRESULT {
    const BOOL high = ReadHighContrast();
    if (high != m_bHighContrast) {
      m_bHighContrast = high;
      for (int i = 0; i < kBarCount; ++i)
        if (CFlatBar* bar = GetBar(i); bar && bar->m_hWnd) bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    return 0;
  });
  OnCommandId(ID_TOOLS_CLAVORA, [this] { OnClavora(); });
  OnUpdateCommandUI(ID_TOOLS_CLAVORA, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_OPTIONS_COLORS, [] { CScreenColorsDlg::Run(); });
  OnUpdateCommandUI(ID_OPTIONS_COLORS, [](CCmdUI* ui) { ui->Enable(TRUE); });
  // The settings dialogs change what a playing song uses: not while playing.
  auto notPlaying = [](CCmdUI* ui) { ui->Enable(!(CTarvelinApp::Get() && CTarvelinApp::Get()->m_bPlaying)); };
  OnCommandId(ID_OPTIONS_MIDIDEVICES, [this] { RunMidiPortsDialog(this); });
  OnUpdateCommandUI(ID_OPTIONS_MIDIDEVICES, notPlaying);
  OnCommandId(ID_OPTIONS_INIFILE, [this] { RunIniFilesDialog(this); });
  OnUpdateCommandUI(ID_OPTIONS_INIFILE, notPlaying);
  OnCommandId(ID_OPTIONS_GLOBAL, [this] { ShowGlobalOptions(this, -1, [this] { ApplyToolTips(); }); });
  OnUpdateCommandUI(ID_OPTIONS_GLOBAL, notPlaying);
  // The audio engine's own settings; every song hears when they were taken.
  OnCommandId(ID_OPTIONS_AUDIOOPTIONS, [this] {
    if (AudUserConfigure(m_hWnd) == 0) CTarvelinDoc::NotifyAllDocs(HINT_AUDIO_CONFIG, -1);
  });
  OnUpdateCommandUI(ID_OPTIONS_AUDIOOPTIONS, notPlaying);
  // The audio driver the engine opens at the next start.
  OnCommandId(ID_OPTIONS_AUDIOHW, [this] {
    CAudioHardwareDlg dlg(this);
    dlg.DoModal();
  });
  OnUpdateCommandUI(ID_OPTIONS_AUDIOHW, notPlaying);
  // Unused wave files of the engine's wave folder, found and deleted.
  OnCommandId(ID_TOOLS_CLEANAUDIODISK, [this] { CCleanAudioDiskDlg::Run(this); });
  OnUpdateCommandUI(ID_TOOLS_CLEANAUDIODISK, [notPlaying](CCmdUI* ui) {
    if (!AudGetFileSys()) ui->Enable(FALSE);
    else notPlaying(ui);
  });
  // Project Options on the active song, opened on the page it was left on.
  OnCommandId(ID_TOOLS_PROJECTOPTIONS, [] { ShowProjectOptions(CTarvelinDoc::FromSeq(GetActiveSeq()), -1); });
  OnUpdateCommandUI(ID_TOOLS_PROJECTOPTIONS, [notPlaying](CCmdUI* ui) {
    if (!CTarvelinDoc::FromSeq(GetActiveSeq())) ui->Enable(FALSE);
    else notPlaying(ui);
  });
  // Tools > Instruments: the assignments of every port and channel, opened on the first.
  OnCommandId(ID_OPTIONS_INSTRUMENTS, [this] { SeqRunAssignInstrumentsDlg(0, 0, this); });
  OnUpdateCommandUI(ID_OPTIONS_INSTRUMENTS, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_HELP_README, [this] { OnViewReadme(); });
  OnCommandId(ID_HELP_WEBSITE, [this] { OnWebSite(); });
  OnCommandId(ID_APP_EXIT, [this] { SendMessage(WM_CLOSE); });
  OnCommandId(ID_HELP_INDEX, [this] { OpenHelp(HELP_FINDER, 0); });
  OnCommandId(ID_HELP, [this] { OpenHelp(HELP_CONTEXT, 123145); });
  // Window: the song windows in the main window's client.
  OnCommandId(ID_WINDOW_CASCADE, [this] { MDICascade(); });
  OnCommandId(ID_WINDOW_TILE_HORZ, [this] { MDITile(1); });   // in rows
  OnCommandId(ID_WINDOW_TILE_VERT, [this] { MDITile(0); });   // in columns
  OnCommandId(ID_WINDOW_ARRANGE, [this] { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); });
  // The Tempo Change command's page.
  InstallTempoChangePage();
  // Play, Stop, Record and the other transport commands with their enabling.
  InstallTransportCommands(this);
  // Go and the Solo bar's switches.
  InstallGoCommands(this);
  InstallMarkerDialog();
  // The Faderly surface's map.
  InstallFaderlyMapCommand(this);

  // Messages other parts of the program send or post to the main window.
  // A MIDI key played while the trigger is held runs its binding.
  OnMessage(WM_SEQ_REMOTE, [](WPARAM w, LPARAM) -> LRESULT {
    CKeyBindings* kb = GetKeyBindings();
    return kb ? kb->Run((int)w) : 0;
  });
  OnCommandId(ID_OPTIONS_KEYBINDINGS, [] {
    if (CKeyBindings* kb = GetKeyBindings()) kb->EditBindings();
  });
  // View > Layouts, on the active song.
  OnCommandId(ID_VIEW_LAYOUTS, [] { RunWindowLayouts(CTarvelinDoc::FromSeq(GetActiveSeq())); });
  OnUpdateCommandUI(ID_VIEW_LAYOUTS, [](CCmdUI* ui) { ui->Enable(CTarvelinDoc::FromSeq(GetActiveSeq()) != nullptr); });
  OnMessage(WM_CHECKWATCHEDFILES, [](WPARAM, LPARAM) -> LRESULT {
    CWatcherArray::Get().CheckAll();
    return 0;
  });
  // The clipboard's rendering questions: the program puts its data there
  // already rendered, so a single format needs nothing, and at the end the
  // clipboard is left empty rather than holding data no one can render.
  constexpr UINT kRenderFormat = 0x0305, kRenderAllFormats = 0x0306;
  OnMessage(kRenderFormat, [](WPARAM, LPARAM) -> LRESULT { return 0; });
  OnMessage(kRenderAllFormats, [](WPARAM, LPARAM) -> LRESULT {
    EmptyClipboard();
    return 0;
  });
  OnMessage(WM_OPENFILEINFOVIEW, [](WPARAM w, LPARAM) -> LRESULT {
    // The song whose information to show: taken only when it is one of the
    // program's open songs.
    auto* target = reinterpret_cast<CDocument*>(w);
    for (CDocument* d : GetDocTemplate()->GetDocuments())
      if (d == target) {
        if (auto* song = dynamic_cast<CTarvelinDoc*>(d)) return OpenViewOfKind(song, ID_FILE_INFO) ? 1 : 0;
        break;
      }
    return 0;
  });
  OnMessage(WM_OPENDOCUMENTPATH, [](WPARAM, LPARAM l) -> LRESULT {
    // Only this process posts it (a second start's files come over the
    // control socket, which opens them itself).
    if (CTarvelinApp* app = CTarvelinApp::Get(); app && l) return app->OpenDocumentFile((LPCSTR)l);
    return 0;
  });
  OnMessage(WM_LOCKMAINUPDATE, [this](WPARAM w, LPARAM) -> LRESULT {
    if (QWidget* widget = AfxGetWidget()) widget->setUpdatesEnabled(w == 0);
    return 0;
  });
}

CMainFrame::~CMainFrame() {
  delete m_pPositionBar;
  delete m_pMarkersBar;
  delete m_pMetronomeBar;
  delete m_pRecordBar;
  delete m_pTempoBar;
  delete m_pLoopBar;
  delete m_pSelectBar;
  delete m_pSyncBar;
  delete m_pTransportBar;
}

BOOL CMainFrame::ReadHighContrast() {
  HIGHCONTRAST hc{sizeof(HIGHCONTRAST), 0, nullptr};
  return SystemParametersInfo(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

void CMainFrame::ShowNowOnBars(long now) {
  CSeq* seq = GetTransportSeq();
  if (m_pPositionBar && m_pPositionBar->m_hWnd && m_pPositionBar->IsVisible()) m_pPositionBar->ShowNowTime(now, seq);
  if (m_pTransportBar && m_pTransportBar->m_hWnd && m_pTransportBar->IsVisible()) m_pTransportBar->ShowNowTime(now, seq);
}

bool CMainFrame::IsClosing() { return g_closing; }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  WNDCLASS wc{};
  wc.lpszClassName = kClassName;
  AfxRegisterClass(&wc);
  cs.lpszClass = kClassName;
  return TRUE;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT cs, void* context) {
  if (!CMDIFrameWnd::OnCreateClient(cs, context)) return FALSE;
  SetWindowText("Tarvelin Fretmora");
  return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  m_wndMDIClient.Attach(this);
  CRegKey user("", FALSE, REGHIVE_CURRENT_USER);
  // 3. The status line.
  if (!m_wndStatusBar.Create(this)) return -1;
  m_wndStatusBar.CreatePanes();
  m_wndStatusBar.SetPaneText(0, AfxLoadResString(IDS_IDLE_MESSAGE).c_str());
  // 4.-5. The bars.
  m_bFlatToolbars = user.GetDword("FlatToolbars", 1) != 0;
  for (const BarRow& row : kBars) {
    CFlatBar* bar = nullptr;
    const int i = (int)(&row - kBars);
    if (row.make) {
      CFieldToolBar* field = row.make(this);
      if (!field->CreateFieldBar(this, row.id, row.resource)) return -1;
      bar = field;
    } else {
      bar = &(this->*row.bar);
      DWORD style = WS_CHILD | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
      if (!bar->CreateEx(this, m_bFlatToolbars ? TBSTYLE_FLAT : 0, style, CRect(1, 2, 1, 2), row.id)) return -1;
      if (!bar->LoadToolBar(row.resource)) return -1;
    }
    m_apBars[i] = bar;
    bar->SetFlat(m_bFlatToolbars);
    bar->SetWindowText(AfxLoadResString(row.title).c_str());
    bar->EnableDocking(row.docking);
    ShowControlBar(bar, row.shown, TRUE);
  }
  // 6. The Faderly view has no button.
  int faderly = m_wndViewBar.CommandToIndex(ID_VIEW_FADERLY);
  if (faderly >= 0) m_wndViewBar.SetButtonStyle(faderly, TBBS_HIDDEN);
  // 7. The large transport bar.
  m_pTransportBar = new CTransportBar;
  if (!m_pTransportBar->Create(this, WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, 0xE814)) return -1;
  m_pTransportBar->EnableDocking(0);
  // 8. Docking: the Standard bar at the top, each next one right of the one before.
  EnableDocking(CBRS_ALIGN_ANY, [] { return new COurDockBar; });
  DockControlBar(&m_wndStandardBar, AFX_IDW_DOCKBAR_TOP);
  CControlBar* prev = &m_wndStandardBar;
  for (int i = 1; i < kBarCount; ++i) {
    CFlatBar* bar = GetBar(i);
    DockControlBarLeftOf(bar, prev);
    prev = bar;
  }
  // 9. The large transport bar floats hidden at (100, 100).
  FloatControlBar((CControlBar*)m_pTransportBar, CPoint(100, 100), CBRS_ALIGN_TOP);
  ShowControlBar((CControlBar*)m_pTransportBar, FALSE, TRUE);
  // 10. A saved layout overrides the default one.
  LoadBarState(kBarState);
  RecalcLayout();
  ApplyToolTips();
  // 11. The frame's timer; dropped files.
  SetTimer(kTimerResend, 500);
  DragAcceptFiles(m_hWnd, TRUE);
  if (CKeyBindings* kb = GetKeyBindings()) kb->EnableRemoteControl(this, TRUE);
  m_menuManager.Install(this);
  for (const BarRow& row : kBars) m_menuManager.LoadToolbar(row.resource);
  return 0;
}

void CMainFrame::SetMessageText(LPCSTR format, ...) {
  if (!m_wndStatusBar.m_hWnd) return;
  if (!format) {
    m_wndStatusBar.SetPaneText(0, AfxLoadResString(IDS_IDLE_MESSAGE).c_str());
  } else {
    char buf[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    m_wndStatusBar.SetPaneText(0, buf);
  }
  m_wndStatusBar.UpdateWindow();
}

void CMainFrame::RecalcLayoutUntilStable() {
  do {
    RecalcLayout();
  } while (m_bInRecalcLayout);
}

void CMainFrame::DockControlBarLeftOf(CControlBar* bar, CControlBar* leftOf) {
  RecalcLayout();
  CRect rect;
  leftOf->GetWindowRect(&rect);
  DWORD style = leftOf->GetBarStyle();
  UINT dock = AFX_IDW_DOCKBAR_TOP;
  if (style & CBRS_ALIGN_BOTTOM) dock = AFX_IDW_DOCKBAR_BOTTOM;
  else if (style & CBRS_ALIGN_LEFT) dock = AFX_IDW_DOCKBAR_LEFT;
  else if (style & CBRS_ALIGN_RIGHT) dock = AFX_IDW_DOCKBAR_RIGHT;
  const bool horz = dock == AFX_IDW_DOCKBAR_TOP || dock == AFX_IDW_DOCKBAR_BOTTOM;
  // Right of the neighbour while its row has room for the bar, else at the
  // start of the row below.
  CDockBar* side = GetDockBar(dock);
  const CSize size = bar->CalcFixedLayout(FALSE, horz);
  bool fits = true;
  if (side && !rect.IsRectEmpty()) {
    CRect local = rect;
    side->ScreenToClient(&local);
    // Before the window first shows, its rows are as long as the screen's
    // work area (the first start shows it maximized).
    int room = side->m_nAvailable;
    if (!IsWindowVisible()) {
      RECT work{};
      SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
      room = std::max(room, horz ? (int)(work.right - work.left) : (int)(work.bottom - work.top));
    }
    fits = (horz ? local.right + 1 + size.cx : local.bottom + 1 + size.cy) <= room;
  }
  if (fits) {
    rect.OffsetRect(horz ? 1 : 0, horz ? 0 : 1);
  } else {
    CRect start;
    side->GetWindowRect(&start);
    if (horz) rect = CRect(start.left, rect.bottom, start.left + size.cx, rect.bottom + size.cy);
    else rect = CRect(rect.right, start.top, rect.right + size.cx, start.top + size.cy);
  }
  // A hidden neighbour has no place yet: the bar follows the last one in its row.
  DockControlBar(bar, dock, &rect);
}

void CMainFrame::OnToggleFlatToolbars() {
  m_bFlatToolbars = !m_bFlatToolbars;
  for (int i = 0; i < kBarCount; ++i)
    if (CFlatBar* bar = GetBar(i)) bar->SetFlat(m_bFlatToolbars);
}

void CMainFrame::ApplyToolTips() {
  BOOL on = CTarvelinApp::Get() ? CTarvelinApp::Get()->m_bToolTips : TRUE;
  for (CControlBar* bar : m_listControlBars) {
    DWORD s = bar->GetBarStyle();
    bar->SetBarStyle(on ? (s | CBRS_TOOLTIPS) : (s & ~CBRS_TOOLTIPS));
  }
}

CControlBar* CMainFrame::BarOfCommand(UINT id) {
  for (int i = 0; i < kBarCount; ++i)
    if (kBars[i].command == id) return GetBar(i);
  if (id == ID_VIEW_TB_LARGETRANSPORT) return (CControlBar*)m_pTransportBar;
  return nullptr;
}

void CMainFrame::ToggleBar(CControlBar* bar) {
  BOOL show = !bar->IsVisible();
  ShowControlBar(bar, show, FALSE);
  if (!show) return;
  // A bar that shows outside the frame (narrowed by 5 pixels at both sides)
  // comes to the frame's centre.
  CRect frame, rc;
  GetWindowRect(&frame);
  CRect inner = frame;
  inner.DeflateRect(5, 5);
  CWnd* win = bar->IsFloating() ? bar->m_pDockBar->GetParent() : bar;
  win->GetWindowRect(&rc);
  CRect both;
  if (!both.IntersectRect(inner, rc) || both != rc) {
    CSize size = bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    CPoint at(frame.left + (frame.Width() - size.cx) / 2, frame.top + (frame.Height() - size.cy) / 2);
    FloatControlBar(bar, at, CBRS_ALIGN_TOP);
  }
}

void CMainFrame::OnClose() {
  CTarvelinApp* app = CTarvelinApp::Get();
  if (app && app->m_bPlaying) {
    MessageBeep((UINT)-1);
    return;
  }
  // The songs' save prompts first; a cancelled one keeps the program open.
  if (!GetDocTemplate()->SaveAllModified()) return;
  KillTimer(kTimerResend);
  g_closing = true;
  if (!IsIconic(m_hWnd)) {
    CRegKey user("", TRUE, REGHIVE_CURRENT_USER);
    WINDOWPLACEMENT wp{};
    if (GetWindowPlacement(m_hWnd, &wp)) user.SetBinary("Main Window", &wp, sizeof wp);
    user.SetDword("FlatToolbars", m_bFlatToolbars ? 1 : 0);
    SaveBarState(kBarState);
  }
  DragAcceptFiles(m_hWnd, FALSE);
  GetDocTemplate()->CloseAllDocuments(FALSE);
  CMDIFrameWnd::OnClose();
}

void CMainFrame::OnTimer(UINT_PTR id) { OnHardwareStateTimer(id); }

void CMainFrame::OnEnterIdle(UINT reason, CWnd*) {
  if (reason != MSGF_DIALOGBOX && reason != MSGF_MENU) return;
  CTarvelinApp* app = CTarvelinApp::Get();
  if (!app || !app->m_bPlaying) return;
  CShellHooks& hooks = CShellHooks::Get();
  long now = hooks.getNow(true);
  if (now >= 0) hooks.sendNow(now, true);
  app->OnTransportPoll();
  // While playing, the loop under the dialog comes back soon for the next Now.
  if (app->m_bPlaying) AfxRequestIdleSoon(20);
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
  // The plug-in managers fill the Edit menu's anchors the first time it
  // opens (a built menu is left as it is); the external tools the Tools
  // menu once they exist.
  if (!sysMenu) IPlugInCommands::BuildMenus(popup, FALSE);
  if (!sysMenu && popup && popup->GetMenuState(ID_TOOLS_RUNKSL, MF_BYCOMMAND) != 0xFFFFFFFF)
    CExtToolTable::Get().LoadToolsMenu(popup);
}

void CMainFrame::OnContextMenu(CWnd* wnd, CPoint p) {
  // Inside a child frame the child decides; on the frame or a bar: the bar list.
  for (CWnd* w = wnd; w; w = w->GetParent()) {
    if (dynamic_cast<CMDIChildWnd*>(w)) return;
    if (w == this) break;
  }
  CMenu menu;
  if (!menu.LoadMenu(IDR_TOOLBARMENU)) return;
  if (CMenu* sub = menu.GetSubMenu(0)) {
    AfxUpdateMenuPopup(sub->m_hMenu, this, TRUE);
    sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, this);
  }
}

BOOL CMainFrame::MenuTextOfCommand(UINT nId, std::string& strOut) {
  strOut.clear();
  CMainFrame* frame = GetMainFrame();
  CMenu* menu = frame ? frame->GetMenu() : nullptr;
  HMENU h = menu ? menu->m_hMenu : nullptr;
  if (!h || menu->GetMenuState(nId, MF_BYCOMMAND) == 0xFFFFFFFF) return FALSE;
  CString text;
  if (!frame->m_menuManager.GetMenuItemText(h, nId, FALSE, text)) menu->GetMenuString(nId, text, MF_BYCOMMAND);
  strOut = text.GetString();
  return TRUE;
}

bool CMainFrame::IsSongFile(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot);
  for (auto& c : ext) c = (char)std::toupper((unsigned char)c);
  return ext == ".WRK" || ext == ".MID" || ext == ".MFF" || ext == ".BUN";
}

void CMainFrame::OnDropFiles(HDROP drop) {
  UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < n; ++i) {
    UINT len = DragQueryFile(drop, i, nullptr, 0);
    std::string path(len + 1, '\0');
    DragQueryFile(drop, i, path.data(), len + 1);
    path.resize(len);
    if (IsSongFile(path)) CShellHooks::Get().openDocumentFile(path.c_str());
  }
  DragFinish(drop);
}

void CMainFrame::OnActivateApp(BOOL active, DWORD) {
  // While a long wait shows its cancel prompt, the status line answers the
  // keys: it takes the focus back when the program comes forward, and the
  // bars settle when it goes behind.
  if (IsEscapePromptActive()) {
    if (active) m_wndStatusBar.SetFocus();
    else RecalcLayoutUntilStable();
  }
  if (active) PostMessage(WM_CHECKWATCHEDFILES);
  // Deactivation leaves the MIDI keys on.
  if (CKeyBindings* kb = GetKeyBindings(); kb && active) kb->EnableRemoteControl(this, TRUE);
}

std::string CMainFrame::ClavoraPath() {
  char exe[MAX_PATH];
  DWORD n = GetModuleFileName(nullptr, exe, sizeof exe);
  std::string path(exe, n < sizeof exe ? n : 0);
  size_t cut = path.find_last_of('/');
  return (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + "clavora32";
}

void CMainFrame::OnClavora() {
  // A keyboard already running comes forward; else it is started.
  if (AfxX11RaiseWindowOfClass("VeltraneKeyboard")) return;
  if (FmLaunchProgram(ClavoraPath(), {}) == 0) CTarvelinApp::Get()->MessageBoxId(IDS_CLAVORA_NOT_STARTED, 0);
}

void CMainFrame::OpenHelp(UINT nCommand, DWORD_PTR dwData) {
  CTarvelinApp* app = CTarvelinApp::Get();
  const std::string page = std::string(app ? app->m_pathHelp.GetFolder().GetString() : "") + "/index.html";
  // Help that cannot be opened says so, rather than leaving the user waiting.
  if (WinHelp(m_hWnd, page.c_str(), nCommand, dwData) || !app) return;
  CString text;
  text.Format(AfxLoadResString(IDS_HELP_NOT_FOUND).c_str(), page.c_str());
  app->MessageBoxText(text, 0);
}

void CMainFrame::OnViewReadme() {
  CTarvelinApp* app = CTarvelinApp::Get();
  std::string path = std::string(app->m_pathHelp.GetFolder()) + "/" + AfxLoadResString(IDS_README_NAME);
  int r = AfxOpenWithDesktop(path);
  if (r == 2 || r == 3) app->MessageBoxId(IDS_README_NOT_FOUND, 0);
  else if (r <= 32) app->MessageBoxId(IDS_README_ERROR, 0);
}

std::string CMainFrame::WebSiteUrl(LPCSTR setting) {
  if (setting && *setting) {
    QUrl url(QString::fromLatin1(setting), QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty())
      return url.toString().toStdString();
  }
  return kDefaultUrl;
}

void CMainFrame::OnWebSite() {
  CRegKey machine("", FALSE, REGHIVE_LOCAL_MACHINE);
  CString setting;
  machine.GetStringCS("Tarvelin URL", "", setting);
  AfxOpenWithDesktop(WebSiteUrl(setting));
}
