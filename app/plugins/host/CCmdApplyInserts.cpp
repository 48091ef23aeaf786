/*
 * Holds the steps both Apply commands share: asking the user, noting the choice and the document,
 * and emptying an insert for either kind of chain.
 */
#include "CCmdApplyInserts.h"

#include "CEffectPropsViewFactory.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "IFxChain.h"
#include "IFxFactory.h"
#include "PlugInHostRes.h"
#include "dshow/DShow.h"

CApplyInsertsDlg::CApplyInsertsDlg(UINT nTemplateId) : CGenDialog(nTemplateId), m_bDelete(TRUE) {
  BindProperty(IDC_DELETE_EFFECTS, &m_bDelete);
}

BOOL CCmdApplyInserts::AskAndSetDocument(CApplyInsertsDlg& dlg, CTrkEvtSelection* pSel) {
  // Cancel leaves the flag and the document untouched.
  if (dlg.DoModal() != IDOK) return FALSE;
  m_bDeleteEffects = dlg.m_bDelete.m_bValue;
  m_pDoc = CTarvelinDoc::FromSeq(pSel->GetSeq());
  return TRUE;
}

// Each effect's view is closed while the chain still holds the effect, then the reference GetAt
// gave is released. RemoveAll comes last, because the loop needs the chain intact.
void CCmdApplyInserts::EmptyInsert(::IFxChain* pChain) {
  if (!pChain) return;
  for (int i = 0; i < pChain->GetCount(); ++i) {
    IUnknown* fx = nullptr;
    if (!pChain->GetAt(i, &fx) || !fx) continue;
    CEffectPropsViewFactory::GetInstance().CloseEffect(fx);
    fx->Release();
  }
  pChain->RemoveAll();
}

void CCmdApplyInserts::EmptyInsert(aud::IFxChain* pChain) {
  if (!pChain) return;
  for (int i = 0; i < pChain->GetCount(); ++i) {
    IBaseFilter* fx = nullptr;
    if (!pChain->GetObject(i, &fx) || !fx) continue;
    CEffectPropsViewFactory::GetInstance().CloseEffect(fx);
    fx->Release();
  }
  pChain->RemoveAll();
}
