/*
 * Ties a frame's closing and destruction to the document found through its pane. The document can
 * refuse in OnClose; OnDestroy asks nobody and takes the frame off the document's list.
 */
#include "CChildFrame.h"

#include <algorithm>

#include "CBaseDocument.h"
#include "CDocument.h"
#include "CView.h"

IMPLEMENT_DYNCREATE(CChildFrame, CObject)

CChildFrame::CChildFrame() = default;

CDocument* CChildFrame::GetActiveDocument() const {
  auto* view = dynamic_cast<CView*>(GetPane());
  return view ? view->GetDocument() : m_pDocument;
}

int CChildFrame::OnCreate(LPCREATESTRUCT cs) {
  return CWnd::OnCreate(cs);
}

void CChildFrame::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (CWnd* pane = GetPane()) pane->MoveWindow(0, 0, cx, cy);
}

void CChildFrame::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  // PostNcDestroy deletes the frame, so no member may be touched after this call.
  DestroyWindow();
}

void CChildFrame::OnDestroy() {
  if (auto* base = dynamic_cast<CBaseDocument*>(GetActiveDocument())) {
    auto& f = base->m_frames;
    f.erase(std::remove(f.begin(), f.end(), this), f.end());
  }
  CWnd::OnDestroy();
}
