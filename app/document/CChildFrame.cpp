#include "CChildFrame.h"

#include <algorithm>
#include <map>

#include "CBaseAppView.h"
#include "CBaseAppViewFactory.h"
#include "AfxNotifyIcon.h"
#include "CBaseDocument.h"
#include "DocRes.h"
#include "CSet.h"
#include "CAppShell.h"
#include "CDocTemplate.h"
#include "CMDIFrameWnd.h"
#include "CWinApp.h"
#include "CDocument.h"
#include "CView.h"

IMPLEMENT_DYNCREATE(CChildFrame, CObject)

namespace {
CSet<CChildFrame::IAdviseSink*>& Sinks() {
  static CSet<CChildFrame::IAdviseSink*> s;
  return s;
}
// The frame a click activated (its click may be swallowed) and whether the
// activation under way comes from a click.
CChildFrame* g_pClickFrame = nullptr;
BOOL g_bClickActivation = FALSE;

BOOL EatFirstClick() {
  CAppShell* app = CAppShell::Get();
  return app ? app->m_bWinEat1stClick : TRUE;
}

CView* ActiveViewOf(CWnd* pFrame) {
  auto* f = dynamic_cast<CFrameWnd*>(pFrame);
  return f ? dynamic_cast<CView*>(f->GetActiveView()) : nullptr;
}
}  // namespace

void CChildFrame::AddAdviseSink(IAdviseSink* pSink) {
  if (pSink) Sinks().Add(pSink);
}

void CChildFrame::RemoveAdviseSink(IAdviseSink* pSink) { Sinks().Remove(pSink); }

CChildFrame::CChildFrame() = default;

CDocument* CChildFrame::GetActiveDocument() const {
  auto* view = dynamic_cast<CView*>(GetPane());
  return view ? view->GetDocument() : m_pDocument;
}

int CChildFrame::OnCreate(LPCREATESTRUCT cs) { return CMDIChildWnd::OnCreate(cs); }

BOOL CChildFrame::LoadSongFrame(CWnd* pFrame, UINT, CCreateContext* pContext) {
  CString title;
  if (pContext && pContext->m_pCurrentDoc) title = pContext->m_pCurrentDoc->GetTitle();
  auto* child = dynamic_cast<CMDIChildWnd*>(pFrame);
  auto* main = AfxGetApp() ? dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd) : nullptr;
  BOOL made;
  if (child && main && main->AfxGetMdiArea()) {
    // A new window opens maximised when the active one is.
    BOOL maximized = FALSE;
    main->MDIGetActive(&maximized);
    made = child->Create(nullptr, title,
                         WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | (maximized ? WS_MAXIMIZE : 0),
                         CRect(0, 0, 0, 0), main, pContext);
  } else {
    made = pFrame->CreateEx(0, nullptr, title, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CRect(0, 0, 640, 480), nullptr, 0);
  }
  if (!made) return FALSE;
  auto* frame = dynamic_cast<CChildFrame*>(pFrame);
  if (!frame) return CDocTemplate::CreateView(pFrame, pContext) != nullptr;
  if (!frame->CreatePanes(pContext)) return FALSE;
  CBaseAppView* view = CBaseAppView::FromWnd(frame);
  CBaseAppViewFactory* factory = view ? view->GetFactory() : nullptr;
  // The view's kind has an icon of its own, else the window is a song's.
  UINT icon = factory ? factory->GetIconId() : 0;
  if (!icon) icon = IDR_SONGTYPE;
  // Icons live as long as the program (the frames of a kind share one).
  static auto* icons = new std::map<UINT, HICON>;
  HICON& h = (*icons)[icon];
  if (!h) h = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(icon));
  if (h) frame->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)h);
  if (view) frame->m_nViewId = view->GetViewId();
  return TRUE;
}

BOOL CChildFrame::CreatePanes(CCreateContext* pContext) { return CDocTemplate::CreateView(this, pContext) != nullptr; }

void CChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  if (!bAddToTitle || !(GetStyle() & FWS_ADDTOTITLE) || !doc) return;
  CString title = doc->GetTitle();
  if (CBaseAppView* view = CBaseAppView::FromWnd(this)) view->GetFrameTitle(title);
  SetWindowText(title);
}

void CChildFrame::OnSize(UINT type, int cx, int cy) {
  CMDIChildWnd::OnSize(type, cx, cy);
  if (CWnd* pane = GetPane()) pane->MoveWindow(0, 0, cx, cy);
}

void CChildFrame::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  CMDIChildWnd::OnClose();
}

BOOL CChildFrame::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  switch (msg) {
    case WM_MDIACTIVATE: {
      BOOL r = CMDIChildWnd::OnWndMsg(msg, w, l, result);
      OnMDIActivate(CWnd::FromHandle((HWND)l), CWnd::FromHandle((HWND)w));
      return r;
    }
    case WM_PARENTNOTIFY:
      if ((LOWORD(w) == WM_LBUTTONDOWN || LOWORD(w) == WM_RBUTTONDOWN) && !m_bMdiActive) g_bClickActivation = TRUE;
      break;
    case WM_MOUSEACTIVATE: {
      BOOL recorded = g_pClickFrame == this;
      g_bClickActivation = FALSE;
      if (recorded && EatFirstClick()) {
        g_pClickFrame = nullptr;
        int hit = (short)LOWORD(l);
        if (hit == HTCLIENT || hit == HTHSCROLL || hit == HTVSCROLL) {
          if (result) *result = MA_ACTIVATEANDEAT;
          return TRUE;
        }
      }
      break;
    }
    default: break;
  }
  return CMDIChildWnd::OnWndMsg(msg, w, l, result);
}

void CChildFrame::OnMDIActivate(CWnd* pActivated, CWnd* pDeactivated) {
  CView* activeView = ActiveViewOf(pActivated);
  CView* deactiveView = ActiveViewOf(pDeactivated);
  BOOL activating = pActivated == this;
  m_bMdiActive = activating;
  if (activating) g_pClickFrame = g_bClickActivation ? this : nullptr;
  if (!activating) {
    if (deactiveView) deactiveView->OnActivateView(FALSE, activeView, deactiveView);
    return;
  }
  if (activeView) activeView->OnActivateView(TRUE, activeView, deactiveView);
  // Only the frame being activated tells the sinks: once a switch.
  if (!activeView || !deactiveView || activeView->GetDocument() == deactiveView->GetDocument()) return;
  CSet<IAdviseSink*> sinks;
  for (int i = 0; i < Sinks().GetCount(); ++i) sinks.Add(Sinks()[i]);
  for (int i = 0; i < sinks.GetCount(); ++i)
    if (Sinks().Contains(sinks[i])) sinks[i]->OnActiveDocumentChanged(activeView->GetDocument(), deactiveView->GetDocument());
}

void CChildFrame::OnDestroy() {
  if (g_pClickFrame == this) g_pClickFrame = nullptr;
  if (auto* base = dynamic_cast<CBaseDocument*>(GetActiveDocument())) {
    auto& f = base->m_frames;
    f.erase(std::remove(f.begin(), f.end(), this), f.end());
  }
  CMDIChildWnd::OnDestroy();
}
