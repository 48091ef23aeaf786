#include "CCmdAudJoinEvents.h"

#include <algorithm>

#include "AudError.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CCombineAudioDlg.h"
#include "CEvent.h"
#include "CEvtSel.h"
#include "CRangeSet.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ISongDocument.h"

int (*CCmdAudJoinEvents::s_pfnAskMode)() = nullptr;

namespace {
// The scratch track's volume: the level the engine renders the combined
// events at before the result's own volume restores the loudest level.
constexpr int kScratchVolume = 103;
// The engine's unity gain index.
constexpr LONGLONG kUnityIndex = 103;

// The scratch volume at which an event of level nQ (volume plus the lift)
// renders at the unity index, as the engine's offline mix reckons it. The
// lift comes in steps of 256 and the mix truncates twice, so 103 itself
// leaves the loudest event one step (15/16) below unity.
int ScratchVolumeFor(LONGLONG nQ) {
  nQ = std::clamp<LONGLONG>(nQ, 0, 32767);
  for (int e = kScratchVolume; e < 127; e++)
    if (std::min<LONGLONG>(nQ * e / 127, 32767) * 127 / 32767 >= kUnityIndex) return e;
  return 127;
}
}  // namespace

CCmdAudJoinEvents::CCmdAudJoinEvents() {}

BOOL CCmdAudJoinEvents::Body(CTrkEvtSelection* pDupSel) {
  m_nMode = 1;
  m_bAsked = FALSE;
  m_bCancelled = FALSE;
  if (!pDupSel->ForEachTrack(this)) return FALSE;
  return pDupSel->ForEachStream(this, TRUE);
}

BOOL CCmdAudJoinEvents::TakesEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex, LONG* pStart,
                                   LONG* pEnd) const {
  const CEvtSel* rec = pSel->FindEvtSel(pClip);
  if (!rec || !rec->Contains(nIndex)) return FALSE;
  const CEvent* e = pClip->GetEventSpan(nIndex, pStart, pEnd);
  return e && e->GetType() == CEvent::Audio && e->GetAudEvent() && *pStart >= m_lFrom && *pEnd <= m_lThru;
}

BOOL CCmdAudJoinEvents::AskMode() {
  if (m_bAsked) return TRUE;
  int answer;
  if (s_pfnAskMode) {
    answer = s_pfnAskMode();
  } else {
    CCombineAudioDlg dlg;
    answer = dlg.DoModal() == IDOK ? dlg.m_mode.m_int.m_nValue : -1;
  }
  if (answer < 0) return FALSE;
  m_nMode = answer == CCombineAudioDlg::Polyphonic ? 1 : 0;
  m_bAsked = TRUE;
  return TRUE;
}

BOOL CCmdAudJoinEvents::Render(CTrkEvtSelection* pSel, std::vector<Taken>& taken, CAudEvent* pTarget, LONG lMin,
                               LONG lMax, BOOL bOverlap, BOOL bSameLevel, int nMaxLevel) {
  if (!bOverlap && bSameLevel) {
    // Joined as they are: each event's audio at its place, silence between.
    std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.lStart < b.lStart; });
    for (const Taken& t : taken) {
      const LONG at = t.lStart - lMin, have = pTarget->GetDuration();
      if (at > have && !pTarget->InsertSilence(have, at - have)) return FALSE;
      if (!pTarget->Paste(at, t.pEvent)) return FALSE;
    }
    const LONG length = lMax - lMin;
    if (pTarget->GetDuration() > length && !pTarget->Delete(length, pTarget->GetDuration())) return FALSE;
    return TRUE;
  }
  if (bOverlap && !AskMode()) {
    m_bCancelled = TRUE;
    return FALSE;
  }
  ISongDocument* doc = pSel->GetDoc();
  CSeq* live = doc && doc->GetSeq() ? doc->GetSeq() : pSel->GetSeq();
  CAudTrack scratch;
  scratch.SetDocument(live ? live->m_pAudDoc : nullptr);
  scratch.SetOutputChannel(0);
  // The loudest event is lifted to full level; the result's own volume
  // gives it its level back.
  scratch.SetVelPlus(127 - nMaxLevel);
  int nLoudest = 0;
  for (const Taken& t : taken) nLoudest = std::max(nLoudest, t.pEvent->GetVolume());
  scratch.SetVolume(ScratchVolumeFor(256LL * (127 - nMaxLevel) + nLoudest));
  BOOL ok = TRUE;
  for (const Taken& t : taken)
    if (!scratch.Add(t.lStart + t.pEvent->GetAnchorPoint() + t.pEvent->GetHotSpot(), t.pEvent)) ok = FALSE;
  if (ok) ok = scratch.Mixdown(pTarget, lMin, lMax, bOverlap ? m_nMode : 0);
  scratch.RemoveAll();
  scratch.SetDocument(nullptr);
  // Rounded as a clip's level is set: level 103 is the unity volume 0x67CF
  // again, which plays at unity (the truncated 0x67CE plays a step below).
  if (ok) pTarget->SetVolume(MulDiv(nMaxLevel, 32767, 127));
  return ok;
}

int CCmdAudJoinEvents::OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) {
  std::vector<Taken> taken;
  CRangeSet spans;
  CStream* firstClip = nullptr;
  CStream* lastClip = nullptr;
  int firstIndex = -1;
  LONG lMin = 0, lMax = 0;
  BOOL bSameLevel = TRUE;
  int nLevel = -1, nMaxLevel = 0;
  for (int c = 0; c < pTrack->GetClipCount(); c++) {
    CStream* clip = pTrack->GetClip(c);
    for (int i = 0; i < clip->GetEventCount(); i++) {
      LONG s = 0, e = 0;
      if (!TakesEvent(pSel, clip, i, &s, &e)) continue;
      // Events of more than one clip: each of those clips edits storage
      // of its own.
      if (lastClip && clip != lastClip) {
        if (!lastClip->Unlink() || !clip->Unlink()) return FOREACH_STOP;
      }
      lastClip = clip;
      const CEvent* rec = clip->GetEventRef(i);
      const int level = rec->GetWaveLevel();
      if (nLevel >= 0 && level != nLevel) bSameLevel = FALSE;
      nLevel = level;
      nMaxLevel = std::max(nMaxLevel, level);
      if (taken.empty() || s < lMin) {
        lMin = s;
        firstClip = clip;
        firstIndex = i;
      }
      if (taken.empty() || e > lMax) lMax = e;
      taken.push_back({clip, rec->GetAudEvent(), s, e});
      // Closed spans on doubled times: events that only touch stay apart.
      if (e > s) spans.AddRange(2 * s, 2 * e - 1);
    }
  }
  if (taken.size() < 2) return FOREACH_NEXT;
  const BOOL bOverlap = spans.GetCount() < (int)taken.size();

  // The combined event: the first event's record, its audio rendered or
  // joined into a clone with no regions.
  CEvent combined;
  firstClip->GetEvent(combined, firstIndex);
  CAudEvent* target = combined.GetAudEvent() ? combined.GetAudEvent()->CreateClone() : nullptr;
  if (!target) {
    AudFail(E_OUTOFMEMORY);
    return FOREACH_STOP;
  }
  target->DeleteAll();
  const BOOL ok = Render(pSel, taken, target, lMin, lMax, bOverlap, bSameLevel, nMaxLevel) &&
                  combined.GetAudEvent()->copyData(*target);
  CAudEvent::Destroy(target);
  if (!ok) return FOREACH_STOP;

  // Out with the taken events; the combined one goes where the first was.
  BOOL placed = FALSE, removedAtZero = FALSE;
  for (int c = 0; c < pTrack->GetClipCount(); c++) {
    CStream* clip = pTrack->GetClip(c);
    for (int i = 0; i < clip->GetEventCount();) {
      LONG s = 0, e = 0;
      if (!TakesEvent(pSel, clip, i, &s, &e)) {
        i++;
        continue;
      }
      if (clip == firstClip && clip->GetEventCount() == 1) {
        if (!clip->InsertEvent(0, combined) || !clip->RemoveEvents(1, 1)) return FOREACH_STOP;
        placed = TRUE;
        break;
      }
      if (clip == firstClip && i == 0) removedAtZero = TRUE;
      if (!clip->RemoveEvents(i, 1)) return FOREACH_STOP;
    }
  }
  if (!placed && !firstClip->InsertEvent(removedAtZero ? 0 : firstClip->GetEventCount(), combined))
    return FOREACH_STOP;
  return FOREACH_NEXT;
}

int CCmdAudJoinEvents::OnStream(CTrkEvtSelection*, CStream* pClip) {
  if (pClip->GetEventCount() == 0) {
    ForgetStream(pClip);
    CStream::Destroy(pClip);
    return FOREACH_REMOVED;
  }
  pClip->SortEvents();
  return FOREACH_NEXT;
}
