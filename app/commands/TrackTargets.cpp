/*
 * Decides which tracks a command touches and folds script port numbers onto the outputs.
 * SnapshotTargetTrack and ForEachTargetTrack choose alike: the selected tracks when nTrack is -1
 * and there are some, otherwise the number from TargetTrackOf.
 */
#include "TrackTargets.h"

#include <climits>

#include "CBaseDocument.h"
#include "CCommand.h"
#include "CDuperSwapper.h"
#include "CSeq.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "IForEach.h"
#include "ISongDocument.h"

namespace {
constexpr int kLastTrack = 255;
}

BOOL SelectionHoldsTracks(CTrkEvtSelection* pSel) {
  for (int n = 0; n <= kLastTrack; n++)
    if (pSel->IsTrackSelected(n, FALSE)) return TRUE;
  return FALSE;
}

int TargetTrackOf(CTrkEvtSelection* pSel, int nTrack) {
  if (nTrack != -1) return nTrack;
  auto* doc = dynamic_cast<CBaseDocument*>(pSel->GetDoc());
  return doc ? doc->GetCurrentTrack() : -1;
}

BOOL SnapshotTargetTrack(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot, int nTrack) {
  if (nTrack == -1 && SelectionHoldsTracks(pSel)) return TRUE;
  const int n = TargetTrackOf(pSel, nTrack);
  // A missing track has nothing to copy yet; ForEachTargetTrack creates it and snapshots it then.
  if (!pSel->GetSeq()->GetTrack(n)) return TRUE;
  return pSnapshot->DupeTrack(n, nullptr);
}

BOOL ForEachTargetTrack(CCommand* pCmd, IForEachTrack* pFn, CTrkEvtSelection* pSel, int nTrack) {
  if (nTrack == -1 && SelectionHoldsTracks(pSel)) return pSel->ForEachTrack(pFn);
  const int n = TargetTrackOf(pSel, nTrack);
  // Also stops the -1 that TargetTrackOf gives when the selection has no CBaseDocument.
  if (n < 0 || n > kLastTrack) return FALSE;
  CSeq* seq = pSel->GetSeq();
  CTrack* t = seq->GetTrack(n);
  if (!t) {
    t = CTrack::Create(seq, n);
    if (!t) return FALSE;
    pCmd->SnapshotTrack(t);
  }
  return pFn->OnTrack(pSel, t) == FOREACH_NEXT;
}

BOOL FoldPortOntoOutputs(int nPort, int nMidi, int nAudio, int* pOut) {
  if (nPort >= 0) {
    // Port 5 with 4 MIDI ports becomes 5 % 4 = 1.
    if (nMidi <= 0) return FALSE;
    *pOut = nPort % nMidi;
    return TRUE;
  }
  // Port -4 with 2 audio outputs gives q = 3, 3 % 2 = 1, and so -2.
  if (nAudio <= 0) return FALSE;
  // -p - 1 cannot overflow for p = INT_MIN + 1 .. -1; INT_MIN folds as INT_MIN + 1.
  const int q = nPort == INT_MIN ? INT_MAX : -nPort - 1;
  *pOut = -(q % nAudio) - 1;
  return TRUE;
}
