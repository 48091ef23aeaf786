#include "CAppView.h"

#include <algorithm>

#include "AppViews.h"
#include "AfxFrame.h"
#include "CBaseDocument.h"
#include "CFile.h"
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

BOOL CAppView::SavePlacementLayout(CFile* pFile) {
  if (!pFile) return FALSE;
  WINDOWPLACEMENT wp{};
  if (CWnd* frame = GetParent(); frame && frame->m_hWnd) GetWindowPlacement(frame->m_hWnd, &wp);
  wp.length = sizeof wp;
  try {
    pFile->Write(&wp, sizeof wp);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

BOOL CAppView::LoadPlacementLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength) {
  if (!pFile || nLength != sizeof(WINDOWPLACEMENT) || (pHeader && pHeader->nLength != sizeof(WINDOWPLACEMENT)))
    return FALSE;
  WINDOWPLACEMENT wp{};
  if (pFile->Read(&wp, sizeof wp) != sizeof wp) return FALSE;
  RestorePlacement(&wp);
  return TRUE;
}
