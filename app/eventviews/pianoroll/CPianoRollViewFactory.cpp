/*
 * Supplies the program's single piano-roll view factory and a shortcut that opens a piano roll on
 * one given track. Registration puts the factory in a registry under the view's command id, while
 * a hook set during static initialization lets other code reach the shortcut without calling it by
 * name. The shortcut opens a view on the active document through the factory, points the grid and
 * controller pane at the track, fits the layout and only then shows the frame.
 */
#include "CPianoRollViewFactory.h"

#include <algorithm>

#include "AppViews.h"
#include "CAppShell.h"
#include "CBaseAppView.h"
#include "CBaseApp.h"
#include "CBaseDocument.h"
#include "CControllerView.h"
#include "CShellHooks.h"
#include "CMDIFrameWnd.h"
#include "CPianoRollView.h"
#include "CPianoRollViewFrame.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "PianoRollRes.h"
#include "TarvelinRes.h"

// {AF938601-3055-11D2-AF6A-00104BC9200C}
const GUID CPianoRollViewFactory::kGuid = {0xAF938601u, 0x3055, 0x11D2, {0xAF, 0x6A, 0x00, 0x10, 0x4B, 0xC9, 0x20, 0x0C}};
// {3C01CA00-9009-11D0-BBF3-00AA00A864A5}
const GUID CPianoRollViewFactory::kOldGuid = {0x3C01CA00u, 0x9009, 0x11D0, {0xBB, 0xF3, 0x00, 0xAA, 0x00, 0xA8, 0x64, 0xA5}};

CPianoRollViewFactory* CPianoRollViewFactory::GetInstance() {
  static CPianoRollViewFactory factory;
  return &factory;
}

void CPianoRollViewFactory::GetGUID(GUID* pGuid) { *pGuid = kGuid; }
const CRuntimeClass* CPianoRollViewFactory::GetFrameClass() { return RUNTIME_CLASS(CPianoRollViewFrame); }
const CRuntimeClass* CPianoRollViewFactory::GetViewClass() { return RUNTIME_CLASS(CPianoRollView); }
UINT CPianoRollViewFactory::GetIconId() { return IDI_PIANOROLL; }
UINT CPianoRollViewFactory::GetResourceId() const { return IDR_PIANOROLL; }

// Chunks under either GUID are accepted, though GetGUID hands out only kGuid; a null pointer is
// refused and the second argument is ignored.
BOOL CPianoRollViewFactory::AcceptsChunk(const GUID* pGuid, DWORD) {
  return pGuid && (*pGuid == kGuid || *pGuid == kOldGuid);
}

void RegisterPianoRollViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  if (pRegistry) (*pRegistry)[ID_VIEW_PIANOROLL] = CPianoRollViewFactory::GetInstance();
}

namespace {
// The main window's drawing held while the frame comes up.
class CLockMainWindow {
 public:
  CLockMainWindow() : m_pMain(GetMainFrameWnd()) {
    if (m_pMain) m_pMain->LockWindowUpdate();
  }
  ~CLockMainWindow() {
    // The window handle is checked again because the window may have been destroyed since the lock
    // was taken.
    if (m_pMain && m_pMain->m_hWnd) m_pMain->UnlockWindowUpdate();
  }
  // A copy would unlock the window a second time, so copying is barred.
  CLockMainWindow(const CLockMainWindow&) = delete;
  CLockMainWindow& operator=(const CLockMainWindow&) = delete;

 private:
  CWnd* m_pMain;
};
}  // namespace

namespace {
// The bool exists only so that its initializer runs; the factory itself is not created until the
// hook is called.
const bool g_bConsoleHookInstalled = [] {
  CShellHooks::Get().openPianoRollForTracks = [](int nTrack, int nController, int nChannel) {
    return OpenPianoRollForTracks(CPianoRollViewFactory::GetInstance(), nTrack, nController, nChannel);
  };
  return true;
}();
}  // namespace

int OpenPianoRollForTracks(CPianoRollViewFactory* pFactory, int nTrack, int nController, int nChannel) {
  // Held by scope, so every return below releases the lock.
  CLockMainWindow lock;
  auto* doc = dynamic_cast<CBaseDocument*>(GetActiveDocument());
  CBaseAppView* view = pFactory && doc ? pFactory->OpenView(doc) : nullptr;
  auto* frame = view ? dynamic_cast<CPianoRollViewFrame*>(view->GetFrame()) : nullptr;
  if (!frame) return 1;
  frame->SetOpenedForOneTrack(TRUE);
  CSeq* seq = doc->GetSeq();
  CTrack* track = seq ? seq->GetTrack(nTrack) : nullptr;
  if (!track) return 1;
  if (CControllerView* ctl = frame->GetControllerView()) ctl->ShowController(track, nController, nChannel);
  if (CPianoRollView* grid = frame->GetGrid()) grid->SetTrack(nTrack, track);
  CSplitterWndEx& sp = frame->GetSplitter();
  sp.SetRowInfo(1, 0, 2 * frame->GetKeyHeight());
  // The new row sizes take effect only here, so the pane must be measured afterwards.
  sp.RecalcLayout();
  if (CControllerView* ctl = frame->GetControllerView(); ctl && ctl->m_hWnd) {
    CRect r;
    ctl->GetClientRect(&r);
    if (r.Height() > 128) {
      CRect w;
      frame->GetWindowRect(&w);
      // Takes the pane's excess over 128 pixels off the frame: a 200-pixel pane in a 600-pixel
      // frame gives 600 - 72 = 528.
      frame->SetWindowPos(nullptr, 0, 0, w.Width(), w.Height() - (r.Height() - 128),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  frame->OnUpdateFrameTitle(TRUE);
  view->ShowFrame(1);
  return 1;
}
