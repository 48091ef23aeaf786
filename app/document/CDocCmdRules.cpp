/*
 * Answers the yes-or-no questions that decide whether commands are enabled. Transport state comes
 * from the application object, the rest from the document's song and selection. A null application
 * or document gives FALSE. The two effect rules walk the song's tracks and stop at the first that
 * qualifies.
 */
#include "CDocCmdRules.h"

#include "CAppShell.h"
#include "CAudDocument.h"
#include "CSeq.h"
#include "CTrack.h"
#include "IFxChain.h"
#include "IFxFactory.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "SeqEngine.h"
#include "SniffAudioEvents.h"

BOOL CDocCmdRules::IsPlaying() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}

BOOL CDocCmdRules::IsRecording() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bRecording;
}

BOOL CDocCmdRules::IsThisSongPlaying(CTarvelinDoc* pDoc) {
  // Playing alone is not enough, as the transport may be playing another document's song.
  return IsPlaying() && pDoc && SeqGetPlaySong() == pDoc->GetSeq();
}

BOOL CDocCmdRules::HasSelection(CTarvelinDoc* pDoc) {
  CTrkEvtSelection* sel = pDoc ? pDoc->GetSelection() : nullptr;
  return sel && !sel->IsEventSelectionEmpty();
}

BOOL CDocCmdRules::HasAudioInSelection(CTarvelinDoc* pDoc) {
  return pDoc && SniffAudioEvents(pDoc->GetSelection(), nullptr);
}

BOOL CDocCmdRules::HasMapItemInRange(CTarvelinDoc* pDoc) {
  CTrkEvtSelection* sel = pDoc ? pDoc->GetSelection() : nullptr;
  return sel && (sel->HasTempoInRange() || sel->HasMeterKeyInRange() || sel->HasMarkerInRange());
}

BOOL CDocCmdRules::CurrentTrackExists(CTarvelinDoc* pDoc) {
  return pDoc && pDoc->GetSeq()->GetTrack(pDoc->GetCurrentTrack()) != nullptr;
}

BOOL CDocCmdRules::CanApplyMidiFx(CTarvelinDoc* pDoc) {
  if (IsPlaying() || !pDoc) return FALSE;
  CSeq* seq = pDoc->GetSeq();
  CTrkEvtSelection* sel = pDoc->GetSelection();
  for (int i = 0; seq && sel && i < seq->m_Tracks.GetCount(); i++) {
    const CTrack* t = seq->m_Tracks.GetValueAt(i);
    IFxChain* chain = nullptr;
    // A port of 0 or above marks a MIDI track here. The track must be selected, but selected
    // events are not required, unlike in the audio rule.
    if (t->m_nPort >= 0 && sel->IsTrackSelected(t->m_nNumber) &&
        seq->GetMidiFxInsert(t->m_nNumber, nullptr, &chain, FALSE) && chain && chain->GetCount() > 0)
      return TRUE;
  }
  return FALSE;
}

BOOL CDocCmdRules::CanApplyAudioFx(CTarvelinDoc* pDoc) {
  // HasSelection also proves that the document and its selection are not null, so both are used
  // below without another test.
  if (IsPlaying() || !HasSelection(pDoc)) return FALSE;
  CSeq* seq = pDoc->GetSeq();
  CTrkEvtSelection* sel = pDoc->GetSelection();
  if (!seq->m_pAudDoc) return FALSE;
  for (int i = 0; i < seq->m_Tracks.GetCount(); i++) {
    const CTrack* t = seq->m_Tracks.GetValueAt(i);
    // Audio tracks are those with a negative port, the reverse of the MIDI test.
    if (t->m_nPort >= 0 || !sel->IsTrackSelected(t->m_nNumber)) continue;
    IFxInsert* insert = seq->m_pAudDoc->GetFxInsert(t->m_nNumber, FALSE);
    // A track may have no insert, which counts as having no effects.
    aud::IFxChain* chain = insert ? insert->GetChain() : nullptr;
    if (chain && chain->GetCount() > 0) return TRUE;
  }
  return FALSE;
}
