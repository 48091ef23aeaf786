/*
 * Turns the segments recorded by a console's faders into controller events in two stages. Prepare
 * copies the tracks that hold segments into the undo snapshot and remembers their numbers; Body
 * then writes the segments into the shadow song and fills in unset volume and pan there. Both find
 * their controls through RecordableFaders over the same strip list, so the strips and their
 * segments must stay as they are between the two steps.
 */
#include "CCmdFaderRecord.h"

#include <algorithm>
#include <climits>

#include "CBaseConsoleStrip.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CPtrSet.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvConsoleControl.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ResString.h"
#include "UndoRes.h"

LPCSTR CCmdFaderRecord::GetName() { return GetCachedResString(nullptr, IDS_RECORDING); }

std::vector<CTarvConsoleControl*> CCmdFaderRecord::RecordableFaders(StripList* pStrips) {
  std::vector<CTarvConsoleControl*> out;
  if (!pStrips) return out;
  for (POSITION pos = pStrips->GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = pStrips->GetNext(pos)->strip;
    if (!s) continue;
    CPtrList faders;
    s->GetFaderControls(&faders);
    for (POSITION f = faders.GetHeadPosition(); f;)
      if (auto* c = dynamic_cast<CTarvConsoleControl*>(static_cast<CBaseConsoleControl*>(faders.GetNext(f))))
        out.push_back(c);
  }
  return out;
}

std::vector<int> CCmdFaderRecord::RecordedTracks() const {
  std::vector<int> out;
  for (CTarvConsoleControl* c : RecordableFaders(m_pStrips))
    if (c->GetSegmentCount() > 0) out.push_back(c->GetRecordTrackNumber());
  // A track's volume and pan faders can both hold segments, so its number may come up twice: 3, 1,
  // 3 becomes 1, 3, and Prepare copies each track once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

BOOL CCmdFaderRecord::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  CSeq* seq = pSel->GetSeq();
  m_tracks.clear();
  for (int n : RecordedTracks()) {
    CTrack* t = seq->GetTrack(n);
    // A number with no track behind it stays out of m_tracks, so Body takes no initial mix for it.
    if (!t) continue;
    // Without clips there is no stream to copy, so the track itself is duplicated.
    if (t->GetClipCount() == 0) {
      if (!pSnapshot->DupeTrack(n, nullptr)) return FALSE;
    } else {
      for (int i = 0; i < t->GetClipCount(); ++i)
        if (!pSnapshot->DupeStreamAndLinks(t->GetClip(i), nullptr)) return FALSE;
    }
    m_tracks.push_back(n);
  }
  return TRUE;
}

void CCmdFaderRecord::TakeInitialMix(CTrack* pTrack) {
  const BOOL wantVolume = pTrack->m_nVolume == -1, wantPan = pTrack->m_nPan == -1;
  if (!wantVolume && !wantPan) return;
  // The first event of each controller over the merged clips: the earliest
  // time, and of equal times the earlier clip.
  LONG volumeAt = INT_MAX, panAt = INT_MAX;
  int volume = -1, pan = -1;
  for (int c = 0; c < pTrack->GetClipCount(); ++c) {
    CStream* clip = pTrack->GetClip(c);
    for (int i = 0; i < clip->GetEventCount(); ++i) {
      LONG t = 0;
      const CEvent* e = clip->GetEventRef(i, &t);
      if (e->GetType() != CEvent::Control) continue;
      // The strict comparison keeps the earlier clip on a tie: 90 at time 240 in clip 0 stays when
      // clip 1 has 100 at 240.
      if (wantVolume && e->GetCtrlNum() == 7 && t < volumeAt) {
        volumeAt = t;
        volume = e->GetCtrlValue();
      } else if (wantPan && e->GetCtrlNum() == 10 && t < panAt) {
        panAt = t;
        pan = e->GetCtrlValue();
      }
    }
  }
  if (wantVolume && volume != -1) pTrack->SetVolume(volume);
  if (wantPan && pan != -1) pTrack->SetPan(pan);
}

BOOL CCmdFaderRecord::Body(CTrkEvtSelection* pDupSel) {
  // The copies of the recorded tracks stand in the shadow song: the new
  // clips are made there and move into the song with the first swap.
  CSeq* shadow = pDupSel->GetSeq();
  for (CTarvConsoleControl* c : RecordableFaders(m_pStrips)) {
    if (c->GetSegmentCount() == 0) continue;
    CPtrSet made;
    c->WriteRecordSegments(shadow, m_nCommitTime, &made);
    for (int i = 0; i < made.GetCount(); ++i) SnapshotStream(reinterpret_cast<CStream*>(made.GetAt(i)));
  }
  // This waits until the segments are written, because the first controller 7 or 10 may be one of
  // the events just made.
  for (int n : m_tracks)
    if (CTrack* t = shadow->GetTrack(n)) TakeInitialMix(t);
  return TRUE;
}
