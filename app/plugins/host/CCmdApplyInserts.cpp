#include "CCmdApplyInserts.h"

#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "PlugInHostRes.h"

CApplyInsertsDlg::CApplyInsertsDlg(UINT nTemplateId) : CGenDialog(nTemplateId), m_bDelete(TRUE) {
  BindProperty(IDC_DELETE_EFFECTS, &m_bDelete);
}

BOOL CCmdApplyInserts::AskAndSetDocument(CApplyInsertsDlg& dlg, CTrkEvtSelection* pSel) {
  if (dlg.DoModal() != IDOK) return FALSE;
  m_bDeleteEffects = dlg.m_bDelete.m_bValue;
  m_pDoc = CTarvelinDoc::FromSeq(pSel->GetSeq());
  return TRUE;
}
