/*
 * Builds a control bar's window from a dialog template and fills it with the template's controls.
 * Create measures the template in its font and stores the pixel size, from which CalcFixedLayout
 * later answers the layout.
 */
#include "CDialogBar.h"

#include "AfxDialogFace.h"
#include "AfxResImpl.h"
#include "AfxWndImpl.h"
#include "CFrameWnd.h"

CDialogBar::CDialogBar() { m_rectBorders = CRect(0, 0, 0, 0); }

CDialogBar::~CDialogBar() {
  // Destroyed here because m_font, which the window uses, is still alive until this body ends.
  if (m_hWnd) DestroyWindow();
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  AfxEnsureApplication();
  const ResDialog* t = AfxFindDialogResource(nIDTemplate);
  if (!t) return FALSE;
  AfxDialogFace face;
  face.font = &m_font;
  AfxPrepareDialogFace(t, &face);
  m_sizeDefault = face.size;
  m_nTemplateId = nIDTemplate;
  // Shown once its controls are there.
  if (!CreateBar((nStyle & ~WS_VISIBLE) | WS_CHILD, pParentWnd, nID, "AfxDialogBar")) return FALSE;
  if (AfxWindow* w = AfxWin(m_hWnd)) {
    w->font = m_font.m_hObject;
    AfxApplyFont(w);
  }
  MoveWindow(0, 0, m_sizeDefault.cx, m_sizeDefault.cy, FALSE);
  AfxCreateDialogControls(this, face);
  if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (!bStretch) return m_sizeDefault;
  // A 300 by 40 template gives 32767 by 40 when horizontal and 300 by 32767 when vertical.
  return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
