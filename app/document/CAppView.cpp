#include "CAppView.h"

#include <algorithm>

#include "AppViews.h"
#include "CBaseDocument.h"
#include "CTarvelinDoc.h"

IMPLEMENT_DYNCREATE(CAppView, CView)

CAppView::CAppView() = default;

CTarvelinDoc* CAppView::GetDocument() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

void CAppView::OnInitialUpdate() {
  // The frame joins the document's frames with its first view.
  if (auto* base = dynamic_cast<CBaseDocument*>(m_pDocument); base && m_pFrame) {
    if (std::find(base->m_frames.begin(), base->m_frames.end(), m_pFrame) == base->m_frames.end())
      base->m_frames.push_back(m_pFrame);
  }
  if (auto* base = dynamic_cast<CBaseDocument*>(m_pDocument)) RegisterWithDocument(base);
  CView::OnInitialUpdate();
}

void CAppView::OnDraw(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, RGB(255, 255, 255));
  if (CTarvelinDoc* doc = GetDocument()) {
    CString title = doc->GetTitleString();
    pDC->TextOut(8, 8, title, title.GetLength());
  }
}

void CAppView::OnDestroy() {
  if (auto* base = dynamic_cast<CBaseDocument*>(m_pDocument)) UnregisterFromDocument(base);
  CView::OnDestroy();
}
