#include "CControllerView.h"

#include "AfxGdi.h"
#include "CDC.h"
#include "PianoRollRes.h"
#include "ScreenColors.h"

IMPLEMENT_DYNCREATE(CControllerView, CView)
IMPLEMENT_DYNCREATE(CControllerLabelView, CView)

void CControllerView::OnDraw(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetScreenColor(0));
}

BOOL CControllerView::OnEraseBkgnd(CDC*) { return TRUE; }

void CControllerView::ShowController(CTrack* pTrack, int nNumber, int nChannel) {
  m_pTrack = pTrack;
  m_nNumber = nNumber;
  m_nChannel = nChannel;
  if (m_hWnd) Invalidate(TRUE);
}

void CControllerView::RestoreLayout(int nScale, int nKind, int nNumber, BOOL) {
  m_nScale = nScale;
  m_nKind = nKind;
  m_nNumber = nNumber;
}

BOOL CControllerView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (id >= IDC_PROLL_CTRL_KIND && id <= IDC_PROLL_CTRL_CHANNEL && code != CN_UPDATE_COMMAND_UI) {
    ++m_nBoxCommands;
    return TRUE;
  }
  return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

void CControllerLabelView::OnDraw(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
}

BOOL CControllerLabelView::OnEraseBkgnd(CDC*) { return TRUE; }
