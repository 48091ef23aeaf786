/*
 * Renders each selected audio track's effect chain into copies of its wave events and then swaps
 * the copies into the clips. Execute asks the user and sets the document, Body walks the tracks,
 * and OnTrack does the work for one track. The clips are not touched until the whole track has
 * rendered, so a failure leaves that track's clips and insert as they were.
 */
#include "CCmdApplyAudioFx.h"

#include <vector>

#include "CAudAMFilter.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CCmdAud.h"
#include "AudError.h"
#include "CDocCmdRules.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "IFxFactory.h"
#include "PlugInHostRes.h"
#include "ReportAudioError.h"

CApplyAudioFxDlg::CApplyAudioFxDlg() : CApplyInsertsDlg(IDD_APPLY_AUDIOFX) {}

BOOL CCmdApplyAudioFx::CanApply(CTarvelinDoc* pDoc) { return CDocCmdRules::CanApplyAudioFx(pDoc); }

BOOL CCmdApplyAudioFx::Execute(CTrkEvtSelection* pSel) {
  CApplyAudioFxDlg dlg;
  if (!AskAndSetDocument(dlg, pSel)) return FALSE;
  const BOOL bOk = Do(pSel);
  m_pDoc = nullptr;
  return bOk;
}

BOOL CCmdApplyAudioFx::Body(CTrkEvtSelection* pDupSel) {
  if (!pDupSel->ForEachTrack(this)) return FALSE;
  // The views are told once, after the last track, and only when inserts were to be emptied.
  if (m_bDeleteEffects && m_pDoc) m_pDoc->NotifyViews(nullptr, HINT_EFFECTS, -1);
  return TRUE;
}

int CCmdApplyAudioFx::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  // A port of 0 or more marks a track that is not audio; Apply MIDI Effects tests the same field
  // the other way round.
  if (pTrack->m_nPort >= 0 || !m_pDoc) return FOREACH_NEXT;
  CAudDocument* aud = m_pDoc->GetSeq()->m_pAudDoc;
  IFxInsert* insert = aud ? aud->GetFxInsert(pTrack->m_nNumber, FALSE) : nullptr;
  aud::IFxChain* chain = insert ? insert->GetChain() : nullptr;
  if (!chain) return FOREACH_NEXT;
  // The track's audio as its own audio track plays it: a copy of each wave
  // event at its place, with the track's mix settings.
  struct Placed {
    CStream* clip;
    int nIndex;
    CAudEvent* copy;
  };
  std::vector<Placed> placed;
  CAudTrack scratch;
  scratch.SetDocument(aud);
  scratch.SetTrackNumber(pTrack->m_nNumber);
  if (CAudTrack* own = aud->GetTrack(pTrack->m_nNumber, FALSE)) own->CopyPropsTo(&scratch, FALSE);
  // The scratch track lets go of the copies before they are destroyed, so it never holds a dead
  // pointer. The list also has the copy whose placing failed, because each copy is pushed before
  // AddAtAnchor is tried.
  auto discard = [&] {
    scratch.RemoveAll();
    scratch.SetDocument(nullptr);
    for (Placed& p : placed) CAudEvent::Destroy(p.copy);
  };
  for (int c = 0; c < pTrack->GetClipCount(); c++) {
    CStream* clip = pTrack->GetClip(c);
    for (int i = 0; i < clip->GetEventCount(); i++) {
      LONG start = 0;
      // An event without a wave gives null here and is passed over, so it stays in the clip
      // unchanged.
      CAudEvent* a = CCmdAud::WaveAt(clip, i, &start);
      CAudEvent* copy = a ? a->CreateClone() : nullptr;
      if (a && !copy) AudFail(E_OUTOFMEMORY);
      if (copy) placed.push_back({clip, i, copy});
      if (a && (!copy || !CCmdAud::AddAtAnchor(&scratch, start, copy))) {
        discard();
        ReportAudioError();
        return FOREACH_STOP;
      }
    }
  }
  if (placed.empty()) {
    discard();
  } else {
    CAudAMFilter filter(aud, chain);
    // A chain that cannot be rendered leaves the clips as they were.
    if (!filter.ApplyFilters(&scratch, pTrack->m_nNumber)) {
      discard();
      ReportAudioError();
      return FOREACH_STOP;
    }
    // The copies are taken off the scratch track without being destroyed, as the clip events take
    // them over next.
    scratch.RemoveAll();
    scratch.SetDocument(nullptr);
    for (Placed& p : placed) {
      CEvent old;
      // The index is still valid, since nothing was inserted or removed after it was noted. The
      // old record is read for its time, which the new one must keep.
      p.clip->GetEvent(old, p.nIndex);
      CEvent e;
      e.InitWave(p.copy);   // the event owns the processed copy now
      e.SetTime(old.GetTime());
      p.clip->SetEvent(p.nIndex, e);
    }
  }
  // Reached also when the track had no wave events, so its insert is emptied all the same.
  if (m_bDeleteEffects) EmptyInsert(chain);
  return FOREACH_NEXT;
}
