/*
 * Gives a view that consists of one list its shared window behaviour: tool bar, accelerators,
 * sizing, focus and background. A derived view calls CreateBarAndList while it is being created;
 * this stores the list pointer that PlaceList and OnSetFocus test before use.
 */
#include "CMapListView.h"

#include <algorithm>

#include "AfxFrame.h"
#include "AfxRes.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFile.h"
#include "CTarvelinDoc.h"

IMPLEMENT_DYNAMIC(CMapListView, CAppView)

BOOL CMapListView::CreateBarAndList(UINT nAccel, UINT nBar, const UINT* pButtons, int nButtons, CMapListBox& list,
                                    UINT nListId, BOOL bStrings) {
  m_hAccel = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(nAccel));
  if (CWnd* frame = GetParent();
      frame && m_toolBar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR)) {
    if (!m_toolBar.LoadToolBar(nBar)) m_toolBar.SetButtons(pButtons, nButtons);
  }
  m_pList = &list;
  // Only the list decides the result; a tool bar that could not be made does not stop the view.
  return list.CreateList(this, nListId, bStrings);
}

void CMapListView::SizeFrame(int cx, int cy) {
  if (CWnd* frame = GetParent(); frame && frame->m_hWnd && !::IsZoomed(frame->m_hWnd))
    frame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMapListView::PlaceList(UINT type, int x, int y, int cxLess, int cyLess) {
  if (type == SIZE_MINIMIZED) return;
  // This must come before GetClientRect, because it can change the size of the view that the list
  // is fitted into.
  FitUnderFrameBars(this);
  CRect r;
  GetClientRect(&r);
  // cxLess and cyLess cover the margins on both sides together. The clamp keeps a very small
  // window from producing a negative size.
  if (m_pList && m_pList->m_hWnd)
    m_pList->MoveWindow(x, y, std::max<LONG>(0, r.Width() - cxLess), std::max<LONG>(0, r.Height() - cyLess));
}

void CMapListView::FormatTitle(CString& strTitle, UINT nKindString) {
  CTarvelinDoc* doc = GetDocument();
  strTitle.Format("%s - %s", doc ? doc->GetTitle().GetString() : "", AfxLoadResString(nKindString).c_str());
}

BOOL CMapListView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  // TRUE tells Windows that the background is done, so no default erase follows.
  return TRUE;
}

void CMapListView::OnSetFocus(CWnd*) {
  if (m_pList && m_pList->m_hWnd) m_pList->SetFocus();
}

BOOL CMapListView::PreTranslateMessage(MSG* msg) {
  if (m_hAccel && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
      TranslateAccelerator(m_hWnd, m_hAccel, msg))
    return TRUE;
  return CAppView::PreTranslateMessage(msg);
}

void CMapListView::OnDestroy() {
  // The tool bar is a child of the frame and would not go with this view's window.
  if (m_toolBar.m_hWnd) m_toolBar.DestroyWindow();
  CAppView::OnDestroy();
}

BOOL CMapListView::SaveLayout(CFile* pFile) { return SavePlacementLayout(pFile); }

BOOL CMapListView::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int) {
  return LoadPlacementLayout(pFile, pHeader, nLength);
}
