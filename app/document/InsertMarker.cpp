/*
 * Builds a tick-based marker entry at the sequence's Now, has it named by the marker list or the
 * edit hook, and passes it to CAddMarker. When stopped, a missing hook counts as Cancel.
 */
#include "InsertMarker.h"

#include "CAddMarker.h"
#include "CDocCmdRules.h"
#include "CDocCommandHooks.h"
#include "CMarkerList.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"

BOOL InsertMarkerAtNow(CTarvelinDoc* pDoc, CView* pSender) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CMarkerList* list = seq ? seq->GetMarkers() : nullptr;
  if (!list) return FALSE;
  CMarkerEntry m;
  m.nTimeBase = CMarkerEntry::Ticks;
  m.nTime = seq->GetNow();
  if (CDocCmdRules::IsPlaying()) {
    list->MakeDefaultName(m.strName);
  } else {
    const auto& edit = CDocCommandHooks::Get().editMarker;
    if (!edit || !edit(m, seq)) return FALSE;
  }
  return CAddMarker::DoUndoable(seq, m, pSender);
}
