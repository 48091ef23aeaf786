/*
 * Enables the command at the first selected track that yields a MIDI effect chain, without
 * checking that the chain holds anything. While the transport plays, it refuses before reading the
 * document.
 */
#include "CCmdApplyMidiFx.h"

#include "CDocCmdRules.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"

CCmdApplyMidiFx::CCmdApplyMidiFx() {}

BOOL CCmdApplyMidiFx::CanApply(CTarvelinDoc* pDoc) {
  if (CDocCmdRules::IsPlaying()) return FALSE;
  CSeq* seq = pDoc->GetSeq();
  CTrkEvtSelection* sel = pDoc->GetSelection();
  for (int i = 0; i < seq->m_Tracks.GetCount(); i++) {
    int n = seq->m_Tracks.GetValueAt(i)->m_nNumber;
    IFxChain* chain = nullptr;
    if (sel->IsTrackSelected(n) && seq->GetMidiFxInsert(n, nullptr, &chain, FALSE) && chain) return TRUE;
  }
  return FALSE;
}
