/*
 * Frames the playlist view and handles what belongs to the whole window: its size and place, the
 * status bar, timers, playback notifications and the commands that set the mode of all entries.
 * Each of these finds the controller through the active view, so OnCreateClient has to make the
 * view active. Closing runs in a fixed order: playback stops, the list may be saved, the window's
 * place and the options are written, the engine closes, and only then does the frame go.
 */
#include "CMainFrame.h"

#include "CCarousetApp.h"
#include "CCarousetBoxes.h"
#include "CCarousetDoc.h"
#include "CCarousetOptions.h"
#include "CCarousetView.h"
#include "CDocTemplate.h"
#include "CRegKeyBase.h"
#include "mme/MmMciCommand.h"
#include "resource.h"

// The layer's frame has no run-time class of its own.
IMPLEMENT_DYNCREATE(CMainFrame, CObject)

namespace {
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
// Stands for "no place saved". As a signed number it is the lowest int, far outside a real
// desktop.
constexpr DWORD kDefaultPlace = 0x80000000u;
}  // namespace

CMainFrame::CMainFrame() {
  OnMessage(WM_GETMINMAXINFO, [](WPARAM, LPARAM l) {
    auto* mmi = (MINMAXINFO*)l;
    mmi->ptMaxPosition = {0, 0};
    // Windows asks for this while the user drags a border, so the frame cannot be made smaller
    // than the minimum.
    mmi->ptMinTrackSize = {kMinWidth, kMinHeight};
    return (LRESULT)0;
  });
  auto entries = [this] {
    CCarousetView* v = GetPlaylistView();
    return v && v->GetCtrl() ? v->GetCtrl()->GetEntryCount() : 0;
  };
  auto setAll = [this](int mode) {
    if (CCarousetView* v = GetPlaylistView()) v->GetCtrl()->SetModeForEntries(mode, TRUE);
  };
  OnMessage(MM_MCINOTIFY, [this](WPARAM, LPARAM) {
    if (CCarousetView* v = GetPlaylistView(); v && v->GetCtrl()) {
      // The notification can change the playing state, so the buttons are refreshed after the
      // controller has dealt with it.
      v->GetCtrl()->OnMciNotify();
      v->UpdateButtons();
    }
    return (LRESULT)0;
  });
  OnCommandId(ID_MODE_AUTO_ALL, [setAll] { setAll(PLMODE_AUTO); });
  OnCommandId(ID_MODE_WAIT_ALL, [setAll] { setAll(PLMODE_WAIT); });
  auto anEntry = [entries](CCmdUI* ui) { ui->Enable(entries() > 0); };
  OnUpdateCommandUI(ID_MODE_AUTO_ALL, anEntry);
  OnUpdateCommandUI(ID_MODE_WAIT_ALL, anEntry);
  OnCommandId(ID_MODE_DELAY_ALL, [this] {
    CCarousetView* v = GetPlaylistView();
    if (!v || !v->GetCtrl()) return;
    // Must be set before the box runs, as the box reads it to choose between all entries and the
    // selected one.
    v->GetCtrl()->m_bDelayForAll = TRUE;
    RunTimeDelayBox(this, v->GetCtrl());
  });
  OnUpdateCommandUI(ID_MODE_DELAY_ALL, anEntry);
}

CRect CMainFrame::ReadWindowRect() {
  const CCarousetPlacement p = ReadCarousetPlacement("Window", {kDefaultPlace, kDefaultPlace, 254, 480});
  int x = (int)p.x, y = (int)p.y;
  const int cx = (int)p.cx, cy = (int)p.cy;
  // If either coordinate is missing both become 40, so a half-saved place is not used. Saved sizes
  // below the minimum are raised to it.
  if ((DWORD)x == kDefaultPlace || (DWORD)y == kDefaultPlace) x = y = 40;
  return CRect(x, y, x + std::max(cx, kMinWidth), y + std::max(cy, kMinHeight));
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  // The count must match kIndicators. Pane 0, the separator, is the one SetStatusText writes to.
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 4)) return -1;
  return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, void* context) {
  auto* ctx = (CCreateContext*)context;
  if (!ctx) return TRUE;
  CView* view = CDocTemplate::CreateView(this, ctx);
  if (!view) return FALSE;
  // Without this GetPlaylistView would return null, and the frame's timers and commands would find
  // no controller.
  SetActiveView(view);
  return TRUE;
}

void CMainFrame::SetTopmost(BOOL topmost) {
  // The flags make the zero position and size ignored; only the stacking order changes.
  SetWindowPos(topmost ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

CCarousetView* CMainFrame::GetPlaylistView() const { return dynamic_cast<CCarousetView*>(GetActiveView()); }

void CMainFrame::SetStatusText(LPCSTR text) {
  if (text) m_wndStatusBar.SetPaneText(0, text);
  // Paints at once, so the text shows even if long work keeps the message loop waiting. A null
  // text only repaints.
  m_wndStatusBar.UpdateWindow();
}

void CMainFrame::SaveWindowAndOptions() {
  CRect r;
  GetWindowRect(&r);
  SaveCarousetPlacement("Window", {(DWORD)r.left, (DWORD)r.top, (DWORD)r.Width(), (DWORD)r.Height()});
  CarousetOptions().SaveOptions();
}

void CMainFrame::OnTimer(UINT_PTR id) {
  CCarousetView* v = GetPlaylistView();
  if (!v || !v->GetCtrl()) {
    // With no controller left there is nothing to time, so the delay timer is stopped.
    KillTimer(kTimerDelay);
    return;
  }
  const BOOL wasPlaying = v->GetCtrl()->IsPlaying();
  v->GetCtrl()->OnTimer(id);
  // Buttons are refreshed only when this tick started or ended playback, not on every tick.
  if (wasPlaying != v->GetCtrl()->IsPlaying()) v->UpdateButtons();
}

void CMainFrame::OnEnterIdle(UINT, CWnd*) {
  // A menu or a dialog box holds the loop: its idle moments poll too.
  if (auto* app = dynamic_cast<CCarousetApp*>(AfxGetApp())) app->PollWhilePlaying();
}

void CMainFrame::OnClose() {
  if (CCarousetView* v = GetPlaylistView(); v && v->GetCtrl()) {
    v->GetCtrl()->StopPlayback();
    v->GetCtrl()->CloseEntry();
  }
  // The play list may be kept first; cancelling leaves everything running.
  if (CDocument* doc = GetActiveDocument())
    if (!doc->SaveModified()) return;
  // Has to come before the frame closes, as it measures the live window.
  SaveWindowAndOptions();
  auto* app = dynamic_cast<CCarousetApp*>(AfxGetApp());
  if (app) app->CloseEngine();
  CFrameWnd::OnClose();  // the frame is gone after this
  // Uses only the local app pointer, because the frame's members can no longer be touched.
  if (app) app->OnMainFrameClosed();
}
