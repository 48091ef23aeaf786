#include "CToolBarConsole.h"

#include <cstring>

#include "CBaseConsoleView.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "AfxRes.h"
#include "win32/Resources.h"

CString CToolBarConsole::ControllerLabel(int nController, int nPort, int nChannel) {
  CInstrument* inst = SeqGetInstrument(nPort, nChannel);
  CNameList* names = inst ? inst->GetControllerNames() : nullptr;
  const char* name = names && names->HasName(nController) ? names->GetName(nController) : nullptr;
  const char* dash = name ? std::strchr(name, '-') : nullptr;
  CString label;
  if (!dash) {
    label.Format("CC#%d", nController);
    return label;
  }
  label = dash + 1;
  const int blank = label.Find(' ');
  if (blank >= 0) label = label.Left(blank);
  if (label.GetLength() > 9) label = label.Left(9);
  return label;
}

void CToolBarConsole::FormatControllerLabel(int nValue, int nController, int nPort, int nChannel) {
  m_strReadout.Format("%s=%d", (LPCSTR)ControllerLabel(nController, nPort, nChannel), nValue);
  if (m_hWnd) Invalidate(FALSE);
}

void CToolBarConsole::SetFieldText(float gain) {
  CBaseConsoleView::GainToDbText(m_strReadout, gain);
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CToolBarConsole::LoadButtons(UINT nId, CString (*pCaption)(UINT)) {
  const ResToolBar* tb = AfxFindToolBarResource(nId);
  if (!tb) return FALSE;
  SetSizes(CSize(tb->cxButton + 15, tb->cyButton + 7), CSize(tb->cxButton, 0));
  if (!SetButtons(tb->pIds, tb->nIds)) return FALSE;
  for (int i = 0; i < tb->nIds; ++i)
    if (tb->pIds[i] && pCaption) SetButtonText(i, pCaption(tb->pIds[i]));
  return TRUE;
}
