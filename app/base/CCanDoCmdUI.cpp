#include "CCanDoCmdUI.h"

#include "CWinApp.h"
#include "CWnd.h"

BOOL CCanDoCmdUI::CanDo(UINT nID, CCmdTarget* pTarget) {
  if (!pTarget && AfxGetApp()) pTarget = AfxGetApp()->m_pMainWnd;
  m_bEnableChanged = FALSE;
  m_bAnswer = FALSE;
  m_nID = nID;
  if (!pTarget) return FALSE;
  DoUpdate(pTarget, TRUE);
  // No update handler spoke: a command with a handler of its own can run.
  if (!m_bEnableChanged) m_bAnswer = TRUE;
  return m_bAnswer;
}
