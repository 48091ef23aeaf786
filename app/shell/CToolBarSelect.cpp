/*
 * Connects a pair of range fields to the document's selection rather than to the song itself. Both
 * directions find the selection through the song's document; without one the range reads as 0 to 0
 * and a new range is ignored.
 */
#include "CToolBarSelect.h"

#include "CBaseApp.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ToolBarsRes.h"

BOOL CToolBarSelect::CreateControls() {
  FieldLook look;
  look.text = 0x00FF00;
  look.bPlainInHighContrast = FALSE;
  look.bBlackInHighContrast = TRUE;
  return CreateRangeFields(1, IDS_TIP_SELECT_FROM, IDS_TIP_SELECT_THRU, look);
}

void CToolBarSelect::GetRange(CSeq* pSeq, LONG* pFrom, LONG* pThru) {
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq);
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  *pFrom = sel ? sel->GetFrom() : 0;
  *pThru = sel ? sel->GetThru() : 0;
}

void CToolBarSelect::SetRange(CSeq* pSeq, LONG nFrom, LONG nThru) {
  CTarvelinDoc* doc = CTarvelinDoc::FromSeq(pSeq);
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  if (!sel) return;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
    const int n = pSeq->m_Tracks.GetValueAt(i)->m_nNumber;
    // Selecting again a track that is already selected is deliberate, and it happens before the
    // time range is changed.
    if (sel->IsTrackSelected(n)) sel->SelectTrack(n, TRUE);
  }
  sel->SetTimeRange(nFrom, nThru);
  doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}
