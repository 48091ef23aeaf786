/*
 * Regenerates a track's tablature as an undoable step and keeps the tuning's generated switch in
 * line with undo and redo. RegenerateTrackTabUndoable refuses during a replay, changes the track
 * directly without a document or selection or while auditioning, and otherwise runs the command.
 * Prepare copies the track and all its clips for the snapshot; Body then regenerates in the
 * selection's sequence.
 */
#include "CCmdRegenerateTrackTab.h"

#include "CDuperSwapper.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CStaffLayout.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"

int CCmdRegenerateTrackTab::s_nReplaying = 0;

BOOL CCmdRegenerateTrackTab::Undo() { return Replay(TRUE); }
BOOL CCmdRegenerateTrackTab::Redo() { return Replay(FALSE); }

BOOL CCmdRegenerateTrackTab::Replay(BOOL bUndo) {
  s_nReplaying++;
  BOOL ok = bUndo ? CCommand::Undo() : CCommand::Redo();
  // The track is looked up after the base call, so the switch is set on the object the sequence
  // holds by then. The counter is still raised here, which keeps regeneration out.
  if (ok && m_pSeq)
    if (CTrack* t = m_pSeq->GetTrack(m_nTrack); t && t->m_pTuning) t->m_pTuning->SetGenerated(!bUndo);
  s_nReplaying--;
  return ok;
}

BOOL CCmdRegenerateTrackTab::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  m_pSeq = pSel ? pSel->GetSeq() : nullptr;
  CTrack* t = pSel && pSel->GetSeq() ? pSel->GetSeq()->GetTrack(m_nTrack) : nullptr;
  if (!t || !pSnapshot || !pSnapshot->DupeTrack(m_nTrack, nullptr)) return FALSE;
  for (int c = 0; c < t->GetClipCount(); c++) {
    CStream* copy = nullptr;
    if (!pSnapshot->DupeStreamAndLinks(t->GetClip(c), &copy)) return FALSE;
  }
  return TRUE;
}

BOOL CCmdRegenerateTrackTab::Body(CTrkEvtSelection* pDupSel) {
  CTrack* t = pDupSel->GetSeq() ? pDupSel->GetSeq()->GetTrack(m_nTrack) : nullptr;
  if (!t || !t->m_pTuning) return FALSE;
  // The live tuning already holds the new request. With request 2 and new request 0, the live
  // value is 0, and Body puts 2 back before regenerating.
  t->m_pTuning->m_nGenerateValue = m_nRequest;
  if (m_bSwitchOn) t->m_pTuning->SetGenerated(TRUE);
  int nChanged = 0;
  // A run that changes no note counts as failed; the caller then sets the switch itself.
  return RegenerateTrackTab(pDupSel->GetSeq(), m_nTrack, m_nNewRequest, &nChanged) && nChanged > 0;
}

BOOL RegenerateTrackTabUndoable(CSeq* pSeq, int nTrack, int nNewRequest, BOOL bSwitchOn) {
  CTrack* t = pSeq ? pSeq->GetTrack(nTrack) : nullptr;
  if (!t || !t->m_pTuning) return FALSE;
  if (CCmdRegenerateTrackTab::IsReplaying()) return FALSE;
  ISongDocument* doc = ISongDocument::FromSeq(pSeq);
  if (!doc || !doc->GetSelection() || CCommand::IsAuditioning()) {
    if (bSwitchOn) t->m_pTuning->SetGenerated(TRUE);
    return RegenerateTrackTab(pSeq, nTrack, nNewRequest);
  }
  CPlaybackSuspend suspend(pSeq);
  // The request is honoured once, also when nothing had to change and after
  // the step is undone.
  const int nRequest = t->m_pTuning->m_nGenerateValue;
  t->m_pTuning->m_nGenerateValue = nNewRequest;
  // Undone, the switch is off again, so that the automatic regeneration
  // does not redo at once what the user took back.
  if (!doc->DoCommand(new CCmdRegenerateTrackTab(nTrack, nRequest, nNewRequest, bSwitchOn)) && bSwitchOn)
    if (CTrack* now = pSeq->GetTrack(nTrack); now && now->m_pTuning) now->m_pTuning->SetGenerated(TRUE);
  return TRUE;
}
