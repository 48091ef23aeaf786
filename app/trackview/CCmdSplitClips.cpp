/*
 * Cuts clips at ticks worked out from shared settings. Execute fills the settings through the
 * dialog, and Body turns them into split times, running Pass once for each. Pass stores the time
 * in m_nTime, which OnStream reads for each clip before SplitBefore makes the cut. Silence has no
 * split time: Body sets m_bSilence, and OnStream hands the clip to SplitAtSilences.
 */
#include "CCmdSplitClips.h"

#include <algorithm>
#include <vector>

#include "ResString.h"
#include "CEvent.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CSplitClipsDlg.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "CCmdSlideOrWipe.h"
#include "TrackViewRes.h"

CCmdSplitClips::CSettings& CCmdSplitClips::Settings() {
  static CSettings settings;
  return settings;
}

LPCSTR CCmdSplitClips::GetName() { return GetCachedResString(nullptr, IDS_SPLIT_CLIPS); }

BOOL CCmdSplitClips::Execute(CTrkEvtSelection* pSel) {
  CSeq* seq = pSel ? pSel->GetSeq() : nullptr;
  if (!seq) return FALSE;
  CSettings& s = Settings();
  s.m_time.m_nValue = seq->GetNow();
  const BOOL markers = seq->GetMarkers() && seq->GetMarkers()->GetCount() > 0;
  CSplitClipsDlg dlg(s.m_type, s.m_time, s.m_startMeasure, s.m_every, s.m_silence, markers);
  dlg.m_pSong = seq;
  if (dlg.DoModal() != IDOK) return FALSE;
  // Repeatedly counts from a measure, so the start of that measure replaces Now as the time Body
  // reads.
  if (s.m_type.GetInt() == Repeatedly && seq->GetMeterKeyMap())
    s.m_time.m_nValue = seq->GetMeterKeyMap()->MbtToTicks(s.m_startMeasure.m_nValue, 1, 0);
  return Do(pSel);
}

BOOL CCmdSplitClips::Pass(CTrkEvtSelection* pSel, LONG t) {
  m_nTime = t;
  m_passes.push_back(t);
  return pSel->ForEachStream(this, TRUE);
}

BOOL CCmdSplitClips::Body(CTrkEvtSelection* pSel) {
  CSettings& s = Settings();
  CSeq* seq = pSel->GetSeq();
  m_passes.clear();
  m_bSilence = FALSE;
  switch (s.m_type.GetInt()) {
    case AtTime: return Pass(pSel, s.m_time.m_nValue);
    case Repeatedly: {
      CMeterKeyMap* meters = seq->GetMeterKeyMap();
      if (!meters) return FALSE;
      const int m0 = meters->TicksToMeasure(s.m_time.m_nValue);
      const int m1 = meters->TicksToMeasure(SeqSamplesToTicks(seq, pSel->GetThruSample()));
      if (m0 >= m1) return TRUE;
      const long long every = std::max(1, s.m_every.m_nValue);
      // Rounds the span up to whole steps. From measure 1 to 20 by 8, k is (19 + 7) / 8 * 8 = 24,
      // which gives passes at 25, 17 and 9.
      const long long k = (m1 - m0 + every - 1) / every * every;
      // Latest first: the earlier part stays the selected clip for the
      // next pass.
      for (long long m = m0 + k; m > m0; m -= every)
        if (!Pass(pSel, meters->MbtToTicks((int)std::min<long long>(m, 2147483647), 1, 0))) return FALSE;
      return TRUE;
    }
    case AtMarkers: {
      CMarkerList* markers = seq->GetMarkers();
      for (int i = markers ? markers->GetCount() - 1 : -1; i >= 0; --i)
        if (!Pass(pSel, markers->GetTicks(*markers->GetAt(i)))) return FALSE;
      return TRUE;
    }
    case WhenSilent:
      m_bSilence = TRUE;
      return pSel->ForEachStream(this, TRUE);
    default: return FALSE;
  }
}

BOOL CCmdSplitClips::SplitBefore(CStream* pClip, int i) {
  CStream* rest = pClip->Clone(pClip->GetTrack(), CStream::CloneCopy);
  if (!rest) return FALSE;
  SnapshotStream(rest);
  // Unlinking comes before the removal, so that clips sharing these events keep theirs. With 10
  // events and i = 4, the clip keeps 0 to 3 and the rest keeps 4 to 9.
  if (!pClip->Unlink()) return FALSE;
  const int n = pClip->GetEventCount();
  return pClip->RemoveEvents(i, n - i) && rest->RemoveEvents(0, i);
}

int CCmdSplitClips::SplitAtSilences(CStream* pClip) {
  CSeq* seq = pClip->GetSeq();
  CMeterKeyMap* meters = seq ? seq->GetMeterKeyMap() : nullptr;
  const int n = pClip->GetEventCount();
  if (!meters || n < 2) return FOREACH_NEXT;
  // The latest end of the events before each one; a split takes away only
  // events after the one it is made before, so these stay true.
  std::vector<LONG> latestEnd((size_t)n, 0);
  for (int i = 0; i < n; ++i) {
    LONG t = 0;
    const CEvent* e = pClip->GetEventRef(i, &t);
    const LONG end = t + std::max<LONG>(0, e->GetDuration(seq));
    latestEnd[(size_t)i] = i ? std::max(latestEnd[(size_t)i - 1], end) : end;
  }
  const int silence = Settings().m_silence.m_nValue;
  for (int i = n - 1; i >= 1; --i) {
    // With a silence of 1 and the latest end in measure 3, an event in measure 4 stays (3 + 1 < 4
    // fails) and one in measure 5 starts a new clip. The sum is 64-bit because the silence may be
    // as high as 2147483647.
    const long long before = meters->TicksToMeasure(latestEnd[(size_t)i - 1]);
    if (before + silence < meters->TicksToMeasure(pClip->GetEventTime(i)) && !SplitBefore(pClip, i))
      return FOREACH_STOP;
  }
  return FOREACH_NEXT;
}

int CCmdSplitClips::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (m_bSilence) return SplitAtSilences(pClip);
  CSeq* seq = pClip->GetSeq();
  // A wave event under the time is cut there first: the first that can be,
  // and no other after it.
  BOOL cut = FALSE;
  for (int i = 0; i < pClip->GetEventCount(); ++i) {
    LONG t = 0;
    const CEvent* e = pClip->GetEventRef(i, &t);
    if (t > m_nTime) break;
    if (e->GetType() != CEvent::Audio) continue;
    if (SplitAudioEventAt(pClip, i, SeqTicksToSamples(seq, m_nTime)) != 0) {
      cut = TRUE;
      break;
    }
  }
  // The cut's second part was appended last, and the search below needs time order.
  if (cut) pClip->SortEvents();
  const int i = pClip->FindFirstAtOrAfter(m_nTime);
  // A split at either end would leave one clip empty, so none is made.
  if (i <= 0 || i >= pClip->GetEventCount()) return FOREACH_NEXT;
  return SplitBefore(pClip, i) ? FOREACH_NEXT : FOREACH_STOP;
}
