#include "CChildFrame.h"

#include <algorithm>

#include "CBaseDocument.h"
#include "CDocTemplate.h"
#include "CMDIFrameWnd.h"
#include "CWinApp.h"
#include "CDocument.h"
#include "CView.h"

IMPLEMENT_DYNCREATE(CChildFrame, CObject)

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
    made = child->Create(nullptr, title, WS_CHILD | WS_OVERLAPPEDWINDOW | (maximized ? WS_MAXIMIZE : 0),
                         CRect(0, 0, 0, 0), main, pContext);
  } else {
    made = pFrame->CreateEx(0, nullptr, title, WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, 0);
  }
  return made && CDocTemplate::CreateView(pFrame, pContext) != nullptr;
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

void CChildFrame::OnDestroy() {
  if (auto* base = dynamic_cast<CBaseDocument*>(GetActiveDocument())) {
    auto& f = base->m_frames;
    f.erase(std::remove(f.begin(), f.end(), this), f.end());
  }
  CMDIChildWnd::OnDestroy();
}
