#include "CView.h"

#include "CSplitterWnd.h"

#include "CDocument.h"

IMPLEMENT_DYNAMIC(CView, CObject)

CView::CView() = default;

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                   void* context) {
  auto* ctx = static_cast<CCreateContext*>(context);
  m_pFrame = ctx && ctx->m_pCurrentFrame ? ctx->m_pCurrentFrame : parent;
  if (ctx && ctx->m_pCurrentDoc) ctx->m_pCurrentDoc->AddView(this);
  if (!CWnd::Create(className, windowName, style, rect, parent, id, context)) {
    // The object stays the caller's (the window never existed).
    if (m_pDocument) m_pDocument->RemoveView(this);
    return FALSE;
  }
  return TRUE;
}

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}

CScrollBar* CView::GetScrollBarCtrl(int nBar) const {
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  int row = 0, col = 0;
  if (!splitter || !splitter->IsChildPane(this, &row, &col)) return nullptr;
  return splitter->GetSharedScrollBar(nBar, nBar == SB_HORZ ? col : row);
}
