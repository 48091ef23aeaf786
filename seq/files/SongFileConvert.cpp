// Conversions after loading old files: track repeat counts become linked
// copies of the track's first clip, and wave-event levels of the older
// scale are mapped into the current one.
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CSeqAudBridge.h"
#include "CSongLoadContext.h"
#include "CStream.h"
#include "CTrack.h"
#include "SongFile.h"

namespace {

// RepeatsToFill is a marker, not a real count: it asks for enough plays to cover the song.
enum { RepeatsToFill = 9999, MinSongMeasures = 250 };

// Needs b above 0; the caller clamps C to at least 1 first.
LONG CeilDiv(LONG a, LONG b) { return (a + b - 1) / b; }

}  // namespace

void CSeq::ExpandTrackRepeats(int& nResult) {
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  CMeterKeyMap* pMap = m_pMeterKeyMap;
  if (!pCtx || !pCtx->trackRepeats || !pMap) return;
  LONG S = pMap->TicksToMeasure(pMap->NextMeasure(GetLastEventTime()) - 1);
  if (S <= 0 || S < MinSongMeasures) S = MinSongMeasures;
  for (int i = 0; i < pCtx->trackRepeats->GetCount(); i++) {
    CTrack* pTrack = pCtx->trackRepeats->GetKeyAt(i);
    LONG count = pCtx->trackRepeats->GetValueAt(i);
    if (count <= 1 || pTrack->GetClipCount() == 0) continue;
    CStream* pFirst = pTrack->GetClip(0);
    LONG P = pMap->NextMeasure(pFirst->GetLastEventTime());
    LONG C = pMap->TicksToMeasure(P - 1);
    if (C < 1) C = 1;
    // With S = 250 and C = 4, the marker gives 63 plays, so 62 copies. A plain count of 100 would
    // span 400 measures, so it is also cut to 63, but flagged as truncated.
    if (count == RepeatsToFill) {
      count = CeilDiv(S, C);
      if (count < 1) count = 1;
    } else if ((LONGLONG)C * count > S) {
      count = CeilDiv(S, C);
      if (count < 1) count = 1;
      pCtx->repeatsTruncated = 1;
    }
    LONG T = pFirst->GetStartTime();
    // Starts at 1 because the first clip itself is the first play.
    for (LONG k = 1; k < count; k++) {
      CStream* pCopy = pFirst->Clone(pTrack, CStream::CloneLinked, TRUE);
      if (!pCopy) {
        // Results at or below SEQFILE_WRITE_ERROR are kept, not overwritten.
        if (nResult > SEQFILE_WRITE_ERROR) nResult = SEQFILE_OUT_OF_MEMORY;
        continue;
      }
      T += P;
      pCopy->SetStartTime(T);
    }
  }
}

void CSeq::FixAudioLevelsAfterLoad(int&) {
  for (int i = 0; i < m_Tracks.GetCount(); i++) {
    CTrack* pTrack = m_Tracks.GetValueAt(i);
    // A volume of -1 counts as 127, which leaves levels unscaled.
    int V = pTrack->m_nVolume == -1 ? 127 : pTrack->m_nVolume;
    int D = pTrack->m_nVelPlus;
    BOOL bHadWave = FALSE;
    for (int c = 0; c < pTrack->GetClipCount(); c++) {
      CStream* pClip = pTrack->GetClip(c);
      if (pClip->GetAudioCount() == 0 || pClip->GetEventCount() == 0) continue;
      bHadWave = TRUE;
      for (int k = 0; k < pClip->GetEventCount(); k++) {
        if (pClip->GetEventRef(k)->GetType() != CEvent::Audio) continue;
        CEvent e;
        pClip->GetEvent(e, k);
        int L = e.GetWaveLevel();
        int X = MulDiv(L + D, V, 127);
        if (X < 0) X = 0;
        // With L = 100, D = 0 and V = 64, X is 50 and Y is 79 + 12 = 91. X from 4 to 126 lands in
        // 79 to 111.
        int Y = X < 4 ? 0 : X < 127 ? 79 + MulDiv(X - 4, 32, 123) : 111;
        // D was added before scaling, so it comes off again here.
        int level = Y - D;
        e.SetWaveLevel(level < 0 ? 0 : level > 127 ? 127 : level);
        pClip->SetEvent(k, e);
      }
    }
    if (bHadWave) {
      // The old volume is now part of the wave levels; keeping it would apply it twice.
      pTrack->SetVolume(127);
      if (m_pAudBridge) m_pAudBridge->OnVolumeChanged(pTrack);
    }
  }
}
