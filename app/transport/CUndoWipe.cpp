/*
 * Cuts the recorded ranges out of copies of the older clips, then swaps the copies in for the live
 * ones in one go. Until that swap the song's own clips stay untouched, so a failure on the way
 * leaves them whole.
 */
#include "CUndoWipe.h"

#include <algorithm>

#include "CDuperSwapper.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "RecordingTake.h"
#include "ResString.h"
#include "TransportRes.h"

CUndoWipe::CUndoWipe() : CUndoDupeAndSwap(IDS_OVERWRITE_RECORDING) {}

BOOL CUndoWipe::Build(CTarvelinDoc* pDoc, const std::vector<CStream*>& takes) {
  CSeq* pSeq = pDoc->GetSeq();
  m_pSwapper = CDuperSwapper::Create(pSeq, pDoc->GetSelection());
  if (!m_pSwapper) return FALSE;
  const BOOL anyArmed = AnyTrackArmed(pSeq);
  const BOOL bySamples = AnyAudioTrackArmed(pSeq);
  BOOL changed = FALSE;
  for (const OVERWRITERANGE& r : pDoc->m_overwriteRanges) {
    for (int i = 0; i < pSeq->m_Tracks.GetCount(); ++i) {
      CTrack* t = pSeq->m_Tracks.GetValueAt(i);
      // Once any track is armed, each range applies to all tracks armed with an input, and
      // r.nTrack counts only when none is.
      if (anyArmed ? !IsTrackArmedWithInput(t) : t->m_nNumber != r.nTrack) continue;
      // The live clips first: the copies go into the snapshot's song.
      std::vector<CStream*> clips;
      for (int c = 0; c < t->GetClipCount(); ++c)
        if (std::find(takes.begin(), takes.end(), t->GetClip(c)) == takes.end()) clips.push_back(t->GetClip(c));
      for (CStream* live : clips) {
        CStream* copy = nullptr;
        // A clip already copied for an earlier range is cut again in the same copy, so the ranges
        // add up.
        if (!m_pSwapper->m_streams.Lookup(live, &copy) || !copy)
          if (!m_pSwapper->DupeStreamAndLinks(live, &copy) || !copy) continue;
        BOOL cut = bySamples ? WipeClipRangeSamples(copy, r.nStartSample, r.nEndSample)
                             : WipeClipRangeTicks(copy, r.nStartTick, r.nEndTick);
        if (!cut) continue;
        changed = TRUE;
        if (copy->GetEventCount() == 0) {
          m_pSwapper->ForgetStream(copy);
          CStream::Destroy(copy);
        }
      }
    }
  }
  if (!changed || !m_pSwapper->Swap(FALSE)) return FALSE;
  m_nState = 1;
  return TRUE;
}
