/*
 * Records the moves of console controls as controller events and adapts the fader, knob, slider
 * and button widgets to one value interface. A segment must be opened before moves are kept:
 * OpenRecordSegment starts one, RecordMove passes each value with the song's time to
 * AddRecordEvent, CloseRecordSegment fixes the end, and WriteRecordSegments later turns the list
 * into clips and empties it. The widget classes feed this path from OnValueChanged, and from
 * SetValue when the source is 1. A record controller of -1 keeps a control out of recording
 * altogether.
 */
#include "CTarvConsoleControl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "CBaseConsoleGroupMgr.h"
#include "CBaseConsoleStrip.h"
#include "CConsoleEventObserver.h"
#include "CEvent.h"
#include "CPtrSet.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"

CTarvConsoleControl::CTarvConsoleControl() { m_strName.Empty(); }

// A control that goes loses its remote binding with it.
CTarvConsoleControl::~CTarvConsoleControl() { CConsoleEventObserver::Forget(this); }

// Rounds up and saturates, because casting a float outside the int range is undefined. NaN is the
// one value unequal to itself and gives 0. For example, 63.2 becomes 64, -0.5 becomes 0 and 3e9
// becomes INT_MAX.
int CTarvConsoleControl::RecordValue(float value) {
  const float up = std::ceil(value);
  if (!(up == up)) return 0;
  return up >= 2147483520.0f ? INT_MAX : up <= -2147483648.0f ? INT_MIN : (int)up;
}

// Null both without a strip and for a strip of another kind, so callers test the result.
ITarvControlStrip* CTarvConsoleControl::GetTarvStrip() { return dynamic_cast<ITarvControlStrip*>(m_pStrip); }

// The strip's number wins; the stored one serves only a control that has no strip.
int CTarvConsoleControl::GetRecordTrackNumber() { return m_pStrip ? m_pStrip->GetTrackNumber() : m_nRecordTrack; }

void CTarvConsoleControl::ApplyRemoteValue(float value, int changed) {
  if (ITarvControlStrip* s = GetTarvStrip()) s->ApplyControlValue(this, value, changed);
}

void CTarvConsoleControl::RecordMove(float value) {
  ITarvControlStrip* strip = GetTarvStrip();
  ITarvConsoleRecorder* rec = strip ? strip->GetRecorder() : nullptr;
  if (!rec || !rec->IsFaderRecording()) return;
  CSeq* song = rec->GetRecordSong();
  // Without a song the time is 0. AddRecordEvent drops the value unless a segment is open.
  AddRecordEvent(song ? song->GetNow() : 0, value);
}

// Opening and closing must reach the same track, sub index and controller, or the filter switched
// on by the one is not switched off by the other.
void CTarvConsoleControl::SetFilter(CSeq* pSong, BOOL bOn) {
  if (!pSong) return;
  if (CTrack* t = pSong->GetTrack(GetRecordTrackNumber())) t->SetControllerFilter(bOn, m_nRecordSubIndex, m_nRecordController);
}

void CTarvConsoleControl::AppendSegment(LONG start) {
  try {
    CRecordSegment s;
    s.start = (int32_t)start;
    m_aSegments.Add(s);
  } catch (const std::bad_alloc&) {
    // The segment is lost; recording goes on.
  }
}

void CTarvConsoleControl::OpenRecordSegment(CSeq* pSong, LONG now, BOOL bWholeGroup) {
  // Members are called with FALSE, so the recursion ends after one level. Members that are not
  // controls of this class are skipped, and a control without a group handles itself.
  if (bWholeGroup && m_pGroup) {
    for (int i = 0; i < m_pGroup->GetMemberCount(); ++i)
      if (auto* m = dynamic_cast<CTarvConsoleControl*>(m_pGroup->GetMember(i))) m->OpenRecordSegment(pSong, now, FALSE);
    return;
  }
  if (m_nRecordController == -1) return;
  // A segment left open is closed here, so that it removes its span too.
  if (m_bRecording && !m_aSegments.IsEmpty()) {
    CRecordSegment& last = m_aSegments.ElementAt(m_aSegments.GetSize() - 1);
    // The end never falls before the segment's last time, even when the song has moved back.
    last.end = std::max<int32_t>((int32_t)now, last.LastTime());
  }
  m_bRecording = TRUE;
  if (ITarvControlStrip* s = GetTarvStrip())
    if (ITarvConsoleRecorder* r = s->GetRecorder()) r->SetMovesRecorded();
  AppendSegment(now);
  SetFilter(pSong, TRUE);
}

void CTarvConsoleControl::CloseRecordSegment(CSeq* pSong, LONG now, BOOL bWholeGroup) {
  if (bWholeGroup && m_pGroup) {
    for (int i = 0; i < m_pGroup->GetMemberCount(); ++i)
      if (auto* m = dynamic_cast<CTarvConsoleControl*>(m_pGroup->GetMember(i))) m->CloseRecordSegment(pSong, now, FALSE);
    return;
  }
  if (m_nRecordController == -1) return;
  // Read before the flag is cleared: a second close must not stretch a segment that has already
  // ended. The filter is still switched off in that case.
  const BOOL wasOpen = m_bRecording;
  m_bRecording = FALSE;
  if (wasOpen && !m_aSegments.IsEmpty()) {
    CRecordSegment& last = m_aSegments.ElementAt(m_aSegments.GetSize() - 1);
    // A release after the song went back ends the segment where it was.
    last.end = std::max<int32_t>((int32_t)now, last.LastTime());
  }
  SetFilter(pSong, FALSE);
}

void CTarvConsoleControl::AddRecordEvent(LONG time, float value) {
  if (m_nRecordController == -1 || !m_bRecording || m_aSegments.IsEmpty()) return;
  CRecordSegment* seg = &m_aSegments.ElementAt(m_aSegments.GetSize() - 1);
  const int32_t t = (int32_t)time;
  // Times within a segment never decrease; an equal time stays in it. If the last time is 1920 and
  // a move comes at 480, the old segment ends at 1920 and a new one starts at 480 with that move
  // as its first event.
  if (t < seg->LastTime()) {
    // The song looped or was located back: the segment ends at its last
    // time and the capture goes on in a new one from here.
    seg->end = seg->LastTime();
    AppendSegment(time);
    // Fetched again because adding to the array may move its elements. If the append failed, this
    // is still the segment just closed, which the next test recognises by its end.
    seg = &m_aSegments.ElementAt(m_aSegments.GetSize() - 1);
    if (seg->end != -1 || seg->start != t) return;   // the new segment was lost
  }
  try {
    seg->events.Add(CRecordSegment::Event{t, RecordValue(value)});
  } catch (const std::bad_alloc&) {
    // The point is lost; recording goes on.
  }
}

void CTarvConsoleControl::WriteRecordSegments(CSeq* pSong, LONG, CPtrSet* pNewClips) {
  if (m_nRecordController == -1) return;
  const int track = GetRecordTrackNumber();
  for (INT_PTR i = 0; i < m_aSegments.GetSize(); ++i) {
    CStream* clip = m_aSegments.GetData()[i].WriteToTrack(pSong, track, m_nRecordController, m_nRecordSubIndex);
    if (clip && pNewClips) pNewClips->Add((INT_PTR)clip);
  }
  // Everything is dropped once the loop is done, so a second call writes nothing twice.
  m_aSegments.RemoveAll();
}

void CTarvConsoleControl::WriteValueEvent(LONG time, CStream* pClip) {
  if (m_nRecordController == -1 || !pClip) return;
  CEvent e;
  e.Init(CEvent::Control | (m_nRecordSubIndex & 0x0F), (DWORD)std::max<LONG>(0, time));
  e.SetCtrlNum(m_nRecordController);
  e.SetCtrlValue(std::clamp(RecordValue(GetValue()), 0, 127));
  // The event goes behind those already at this time, so the control's current value comes last
  // among them.
  pClip->InsertEvent(pClip->FindFirstAfter((LONG)e.GetTime()), e);
}

// ---- segments

void CTarvConsoleControl::CRecordSegment::RemoveControllerEvents(CTrack* pTrack, int nController, int nChannel,
                                                                 LONG start, LONG end) {
  // Both ends are inclusive, and matching neighbours go in one call. With start 100, end 200 and
  // matching events at 90, 100, 150, 200 and 210, the scan begins at index 1, stops at 210 and
  // removes three events.
  if (!pTrack) return;
  for (int c = 0; c < pTrack->GetClipCount(); ++c) {
    CStream* clip = pTrack->GetClip(c);
    // Fills the time even when the event does not match; the loop relies on that to stop past the
    // end.
    auto matches = [&](int i, LONG* pTime) {
      const CEvent* e = clip->GetEventRef(i, pTime);
      return e->GetType() == CEvent::Control && e->GetChannel() == (nChannel & 0x0F) && e->GetCtrlNum() == nController;
    };
    int i = clip->FindFirstAtOrAfter(start);
    while (i < clip->GetEventCount()) {
      LONG t = 0;
      if (!matches(i, &t)) {
        if (t > end) break;
        ++i;
        continue;
      }
      if (t > end) break;
      int j = i + 1;
      while (j < clip->GetEventCount() && matches(j, &t) && t <= end) ++j;
      // The index stays put, since the following event has moved into its place. A refused removal
      // must leave the loop, or the same run would be tried forever.
      if (!clip->RemoveEvents(i, j - i)) break;
    }
  }
}

// Null does not always mean failure: a segment without events still clears its span and returns no
// clip.
CStream* CTarvConsoleControl::CRecordSegment::WriteToTrack(CSeq* pSong, int nTrack, int nController,
                                                           int nChannel) const {
  CTrack* track = pSong ? pSong->GetTrack(nTrack) : nullptr;
  if (!track) return nullptr;
  const int n = (int)events.GetSize();
  CStream* clip = nullptr;
  if (n > 0) {
    // Made before anything is removed: a segment that cannot be written
    // costs the track nothing.
    clip = CStream::Create(track, n, TRUE);
    if (!clip) return nullptr;
  }
  // An end of -1 marks a segment never closed, whose span is unknown, so nothing is removed. The
  // removal comes before the inserts, so it cannot take this segment's own events.
  if (end != -1) RemoveControllerEvents(track, nController, nChannel, start, end);
  if (!clip) return nullptr;
  const Event* p = events.GetData();
  for (int i = 0; i < n; ++i) {
    CEvent e;
    e.Init(CEvent::Control | (nChannel & 0x0F), (DWORD)std::max<int32_t>(0, p[i].time));
    e.SetCtrlNum(nController);
    e.SetCtrlValue(std::clamp(p[i].value, 0, 127));
    // After the events of the same time: equal times keep capture order.
    clip->InsertEvent(clip->FindFirstAfter((LONG)e.GetTime()), e);
  }
  return clip;
}

// ---- the kinds

namespace {

// A knob's range set whichever end comes first (the knob keeps its minimum
// below its maximum); limits at the old ends follow to the new ones.
void SetKnobRange(CMFC_Knob2& k, float min, float max) {
  // Compared before the range changes, as afterwards the old ends are gone.
  const bool loAtEnd = k.GetLimitLow() == k.GetMin(), hiAtEnd = k.GetLimitHigh() == k.GetMax();
  // From 0..1 to 5..10 the maximum goes first, passing through 0..10; setting the minimum first
  // would put 5 above 1. From 0..10 to -5..-1 the minimum goes first, passing through -5..10.
  if (min >= k.GetMax()) {
    k.SetMax(max);
    k.SetMin(min);
  } else {
    k.SetMin(min);
    k.SetMax(max);
  }
  // Ordered here because std::clamp requires its low bound not to exceed its high one.
  const float lo = std::min(k.GetMin(), k.GetMax()), hi = std::max(k.GetMin(), k.GetMax());
  k.SetLimitLow(loAtEnd ? k.GetMin() : std::clamp(k.GetLimitLow(), lo, hi));
  k.SetLimitHigh(hiAtEnd ? k.GetMax() : std::clamp(k.GetLimitHigh(), lo, hi));
}

}  // namespace

float CTarvConsoleFader::SetValue(float value, int source) {
  const float took = MoveWidget(*this, value, source);
  // What gets recorded is the value the widget took, not the one requested.
  if (source == 1) RecordMove(took);
  return took;
}

void CTarvConsoleFader::OnValueChanged(float value) {
  TellFaderGroup(value);
  RecordMove(value);
}

void CTarvConsoleFader::SetRange(float min, float max) {
  CBaseConsoleControl::SetRange(min, max);
  SetFaderRange(*this, min, max);
  Layout();
}

void CTarvConsoleFader::GetRange(float* pMin, float* pMax) {
  if (pMin) *pMin = GetMin();
  if (pMax) *pMax = GetMax();
}

float CTarvConsoleKnob::SetValue(float value, int source) {
  CBaseConsoleControl::SetValue(value, source);
  SetPos(value, TRUE);
  // Read back from the knob, so the caller and the recording get the position it really holds.
  const float took = GetPos();
  if (source == 1) RecordMove(took);
  return took;
}

void CTarvConsoleKnob::OnValueChanged(float value) {
  TellFaderGroup(value);
  RecordMove(value);
}

void CTarvConsoleKnob::SetRange(float min, float max) {
  CBaseConsoleControl::SetRange(min, max);
  SetKnobRange(*this, min, max);
}

void CTarvConsoleKnob::GetRange(float* pMin, float* pMax) {
  if (pMin) *pMin = GetMin();
  if (pMax) *pMax = GetMax();
}

template <class W>
float CTarvConsoleSlider<W>::SetValue(float value, int source) {
  const float took = MoveWidget(static_cast<W&>(*this), value, source);
  if (source == 1) RecordMove(took);
  return took;
}

template <class W>
void CTarvConsoleSlider<W>::OnValueChanged(float value) {
  TellFaderGroup(value);
  RecordMove(value);
}

template <class W>
void CTarvConsoleSlider<W>::SetRange(float min, float max) {
  CBaseConsoleControl::SetRange(min, max);
  SetFaderRange(*this, min, max);
  W::Layout();
}

template <class W>
void CTarvConsoleSlider<W>::GetRange(float* pMin, float* pMax) {
  // The W:: prefix is needed: unqualified names are not looked up in a base class that depends on
  // the template parameter.
  if (pMin) *pMin = W::GetMin();
  if (pMax) *pMax = W::GetMax();
}

template <class W>
void CTarvConsoleSlider<W>::SetHold(BOOL bHold) {
  W::m_bHold = bHold;
  // The flag is kept even before the window exists; only the repaint needs a handle.
  if (W::m_hWnd) W::Invalidate(FALSE);
}

// The member bodies are in this source file, so a slider over a further widget type needs its own
// instantiation here to link.
template class CTarvConsoleSlider<CMFC_PanFader2>;
template class CTarvConsoleSlider<CMFC_VertFader>;

float CTarvConsoleButton::SetValue(float value, int source) {
  CBaseConsoleControl::SetValue(value, source);
  // The cast cuts off the fraction, so 0.7 is passed on as 0.
  SetCheck((int)value);
  const float took = (float)GetCheck();
  if (source == 1) RecordMove(took);
  return took;
}

void CTarvConsoleButton::OnValueChanged(float value) {
  TellButtonGroup(value);
  RecordMove(value);
}

void CTarvConsoleButton::SetRange(float min, float max) { CBaseConsoleControl::SetRange(ClampUnit(min), ClampUnit(max)); }

// The answer is fixed at 0 to 1, whatever SetRange was given.
void CTarvConsoleButton::GetRange(float* pMin, float* pMax) {
  if (pMin) *pMin = 0.0f;
  if (pMax) *pMax = 1.0f;
}

void CTarvConsoleButton::SetNormalRange(float min, float max) {
  CBaseConsoleControl::SetNormalRange(ClampUnit(min), ClampUnit(max));
}
