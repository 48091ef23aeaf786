#include "CSeqAudBridge.h"

#include <new>
#include <vector>

#include "CAudChannels.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CSeq.h"
#include "CEvent.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "ISeqSongEngine.h"

// Without an audio document there is no audio-engine track to make, mirror
// or play: every operation below answers "nothing there". The audio-engine
// tracks hold the wave events' clips, which their records own.

CSeqAudBridge* CSeqAudBridge::Create(CSeq* pSeq) {
  return new (std::nothrow) CSeqAudBridge(pSeq, pSeq ? pSeq->m_pAudDoc : nullptr);
}

CSeqAudBridge* CSeqAudBridge::CreateForClone(CSeq* pSeq) { return Create(pSeq); }

void CSeqAudBridge::Destroy(CSeqAudBridge* pBridge) {
  // The transport must not play a document whose song is going.
  if (pBridge) pBridge->ClearPlayDocument();
  delete pBridge;
}

namespace {

// The audio output of a track's port, -1 for a MIDI port.
int OutputOf(const CTrack* t) { return SeqSongEngine()->PortToAudioOutput(t->m_nPort); }

}  // namespace

BOOL CSeqAudBridge::CreateAudTrack(CTrack* pTrack, CAudTrack** ppAudTrack) {
  if (ppAudTrack) *ppAudTrack = nullptr;
  if (!m_pAudDoc || !pTrack) return FALSE;
  CAudTrack* at = m_pAudDoc->GetTrack(pTrack->m_nNumber, TRUE);
  if (!at) return FALSE;
  at->SetName(pTrack->m_strName);
  at->SetMute(pTrack->IsSilent());
  at->SetSolo(pTrack->m_bSolo);
  at->SetArchive(pTrack->m_bArchive);
  at->SetOutputChannel(OutputOf(pTrack));
  at->SetVelPlus(pTrack->m_nVelPlus);
  if (pTrack->m_nVolume != -1) at->SetVolume(pTrack->m_nVolume);
  if (pTrack->m_nPan != -1) at->SetPan(pTrack->m_nPan);
  if (ppAudTrack) *ppAudTrack = at;
  return TRUE;
}

void CSeqAudBridge::OnTrackAdded(CTrack* pTrack) {
  if (pTrack && pTrack->IsAudioTrack()) CreateAudTrack(pTrack, nullptr);
}

void CSeqAudBridge::DestroyTrack(CTrack* pTrack) {
  if (!m_pAudDoc || !pTrack) return;
  m_pAudDoc->DestroyFxInsert(pTrack->m_nNumber);
  m_pAudDoc->DestroyTrack(pTrack->m_nNumber);
}

void CSeqAudBridge::RenumberTrack(int nOld, int nNew) {
  if (!m_pAudDoc || nOld == nNew) return;
  m_pAudDoc->RenumberTrack(nOld, nNew);
  m_pAudDoc->RenumberFxInsert(nOld, nNew);
}

void CSeqAudBridge::SwapTrack(int nTrack, CSeqAudBridge* pOther) {
  if (!m_pAudDoc || !pOther || !pOther->m_pAudDoc) return;
  m_pAudDoc->SwapTrackDocument(nTrack, pOther->m_pAudDoc);
  m_pAudDoc->ScanForSoloTracks();
  pOther->m_pAudDoc->ScanForSoloTracks();
}

void CSeqAudBridge::OnMuteChanged(CTrack* pTrack) {
  if (CAudTrack* at = GetAudioTrack(pTrack)) at->SetMute(pTrack->m_bMute);
}

void CSeqAudBridge::OnArchiveChanged(CTrack* pTrack) {
  if (CAudTrack* at = GetAudioTrack(pTrack)) at->SetArchive(pTrack->m_bArchive);
}

void CSeqAudBridge::OnSoloChanged(CTrack* pTrack) {
  CAudTrack* at = GetAudioTrack(pTrack);
  if (!at) CreateAudTrack(pTrack, &at);
  if (at) at->SetSolo(pTrack->m_bSolo);
}

void CSeqAudBridge::OnPortChanged(CTrack* pTrack) {
  CAudTrack* at = GetAudioTrack(pTrack);
  if (!at && pTrack && pTrack->IsAudioTrack()) CreateAudTrack(pTrack, &at);
  if (at) at->SetOutputChannel(OutputOf(pTrack));
}

void CSeqAudBridge::OnVelPlusChanged(CTrack* pTrack) {
  if (CAudTrack* at = GetAudioTrack(pTrack)) at->SetVelPlus(pTrack->m_nVelPlus);
}

void CSeqAudBridge::OnVolumeChanged(CTrack* pTrack) {
  CAudTrack* at = GetAudioTrack(pTrack);
  if (at && pTrack->m_nVolume != -1) at->SetVolume(pTrack->m_nVolume);
}

void CSeqAudBridge::OnPanChanged(CTrack* pTrack) {
  CAudTrack* at = GetAudioTrack(pTrack);
  if (at && pTrack->m_nPan != -1) at->SetPan(pTrack->m_nPan);
}

void CSeqAudBridge::CopyTrackProps(CTrack* pSrc, CTrack* pDest) {
  CAudTrack* from = GetAudioTrack(pSrc);
  CSeqAudBridge* dest = pDest && pDest->m_pSeq ? pDest->m_pSeq->m_pAudBridge : nullptr;
  if (!from || !dest) return;
  CAudTrack* to = nullptr;
  if (dest->CreateAudTrack(pDest, &to) && to) from->CopyPropsTo(to, TRUE);
}

void CSeqAudBridge::SwapTrackProps(CTrack* pA, CTrack* pB) {
  CAudTrack* a = GetAudioTrack(pA);
  CAudTrack* b = pB && pB->m_pSeq && pB->m_pSeq->m_pAudBridge ? pB->m_pSeq->m_pAudBridge->GetAudioTrack(pB) : nullptr;
  if (!a || !b) return;
  CAudTrack tmp;
  a->CopyPropsTo(&tmp, TRUE);
  b->CopyPropsTo(a, TRUE);
  tmp.CopyPropsTo(b, TRUE);
  // The device's output claims follow the tracks, not the copied numbers.
  tmp.SetOutputChannel(-1);
  const int outA = a->GetOutputChannel(), outB = b->GetOutputChannel();
  a->SetOutputChannel(-1);
  b->SetOutputChannel(-1);
  a->SetOutputChannel(outA);
  b->SetOutputChannel(outB);
}

void CSeqAudBridge::SetUseAuxBus(CTrack* pTrack, int nBus, BOOL bOn) {
  if (CAudTrack* at = GetAudioTrack(pTrack)) at->SetUseAuxBus(nBus, bOn);
}

BOOL CSeqAudBridge::GetUseAuxBus(CTrack* pTrack, int nBus) {
  CAudTrack* at = GetAudioTrack(pTrack);
  return at ? at->GetUseAuxBus(nBus) : FALSE;
}

CAudTrack* CSeqAudBridge::GetAudioTrack(CTrack* pTrack) {
  return m_pAudDoc && pTrack ? m_pAudDoc->GetTrack(pTrack->m_nNumber, FALSE) : nullptr;
}

BOOL CSeqAudBridge::GetFxInsert(int, void** ppInsert, void** ppChain, BOOL) {
  if (ppInsert) *ppInsert = nullptr;
  if (ppChain) *ppChain = nullptr;
  return FALSE;
}

BOOL CSeqAudBridge::GetFxLoop(int, void** ppLoop, void** ppChain) {
  if (ppLoop) *ppLoop = nullptr;
  if (ppChain) *ppChain = nullptr;
  return FALSE;
}

BOOL CSeqAudBridge::GetFxMaster(int, void** ppMaster, void** ppChain) {
  if (ppMaster) *ppMaster = nullptr;
  if (ppChain) *ppChain = nullptr;
  return FALSE;
}

int CSeqAudBridge::GetFxMasterCount() const { return m_pAudDoc ? CAudDocument::GetFxMasterCount() : 0; }

BOOL CSeqAudBridge::HasAudio() {
  if (!m_pAudDoc) return FALSE;
  CDict<int, CAudTrack*>& tracks = m_pAudDoc->GetTracks();
  for (int i = 0; i < tracks.GetCount(); i++)
    if (tracks.GetValueAt(i)->GetLength() > 0) return TRUE;
  return FALSE;
}

BOOL CSeqAudBridge::TrackHasAudio(int nTrack) {
  CAudTrack* at = m_pAudDoc ? m_pAudDoc->GetTrack(nTrack, FALSE) : nullptr;
  return at && at->GetLength() > 0;
}

LONG CSeqAudBridge::SampleOf(LONG lTick) const {
  CTempoMap* map = m_pSeq ? m_pSeq->GetTempoMap() : nullptr;
  return map ? map->TicksToSamples(lTick, m_pAudDoc ? m_pAudDoc->GetSampleRate() : 0) : 0;
}

BOOL CSeqAudBridge::AddAudioEvent(CStream* pClip, const CEvent& rec) {
  CAudEvent* e = rec.GetAudEvent();
  CTrack* t = pClip ? pClip->GetTrack() : nullptr;
  if (!e || !t || !m_pAudDoc) return FALSE;
  CAudTrack* at = nullptr;
  if (!CreateAudTrack(t, &at) || !at) return FALSE;
  const LONG p = SampleOf(pClip->GetStart() + (LONG)rec.GetTime());
  // A clip placed before the song's start loses its offsets.
  if ((LONGLONG)p - e->GetAnchorPoint() - e->GetHotSpot() < 0) {
    e->SetHotSpot(0);
    e->SetAnchorPoint(0);
  }
  if (t->m_nPatch >= 1 && e->m_nMaterialType < 1) e->SetMaterialType(t->m_nPatch);
  if (!at->Add(p, e)) return FALSE;
  // The first audio of a MIDI track makes it an audio track on the audio
  // port of its input (or its number), panned by the port's side.
  if (pClip->HasStore() && pClip->GetAudioCount() == 1 && pClip->GetEventCount() == 1 && !t->IsAudioTrack()) {
    const int k = t->m_nRecInput >= 0 ? t->m_nRecInput : t->m_nNumber;
    const int port = SeqSongEngine()->WrapAudioPort(k);
    if (port < 0) {
      t->SetPort(port);
      t->SetPan(k % 2 ? 127 : 0);
    }
  }
  return TRUE;
}

void CSeqAudBridge::RemoveAudioEvent(CStream* pClip, const CEvent& rec) {
  CAudEvent* e = rec.GetAudEvent();
  CTrack* t = pClip ? pClip->GetTrack() : nullptr;
  CAudTrack* at = e ? GetAudioTrack(t) : nullptr;
  if (!at) return;
  if (at->Remove(SampleOf(pClip->GetStart() + (LONG)rec.GetTime()), e)) return;
  // Placed at another position (the tempo moved under it): the track must
  // not keep a clip its record is about to free.
  for (int i = at->GetLength() - 1; i >= 0; i--)
    if (at->GetAt(i) == e) at->RemoveAt(i, 1);
}

void CSeqAudBridge::MoveAudioEvents(CStream* pClip, LONG nOldStart, LONG lShift) {
  CTrack* t = pClip ? pClip->GetTrack() : nullptr;
  CAudTrack* at = GetAudioTrack(t);
  if (!at) return;
  for (int i = 0; i < pClip->GetEventCount(); i++) {
    const CEvent* r = pClip->GetEventRef(i);
    CAudEvent* e = r->GetAudEvent();
    if (!e) continue;
    if (!at->Remove(SampleOf(nOldStart + (LONG)r->GetTime()), e))
      for (int k = at->GetLength() - 1; k >= 0; k--)
        if (at->GetAt(k) == e) at->RemoveAt(k, 1);
    e->SetHotSpot(e->GetHotSpot() - lShift);
    at->Add(SampleOf(pClip->GetStart() + (LONG)r->GetTime()), e);
  }
}

void CSeqAudBridge::RetimeAudioEvents() {
  if (!m_pAudDoc || !m_pSeq || !m_pSeq->GetTempoMap()) return;
  CDict<int, CAudTrack*>& tracks = m_pAudDoc->GetTracks();
  for (int i = 0; i < tracks.GetCount(); i++) {
    CAudTrack* at = tracks.GetValueAt(i);
    CTrack* t = m_pSeq->GetTrack(tracks.GetKeyAt(i));
    if (!t) continue;
    at->RemoveAll();
    BOOL any = FALSE;
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      if (clip->GetAudioCount() == 0) continue;
      for (int k = 0; k < clip->GetEventCount(); k++) {
        const CEvent* r = clip->GetEventRef(k);
        if (CAudEvent* e = r->GetAudEvent()) at->Add(SampleOf(clip->GetStart() + (LONG)r->GetTime()), e);
      }
      clip->SetEndStale();
      any = TRUE;
    }
    if (any) at->Sort();
  }
}

void CSeqAudBridge::RebuildAudioTracks() {
  if (!m_pAudDoc || !m_pSeq) return;
  CDict<int, CAudTrack*>& tracks = m_pAudDoc->GetTracks();
  std::vector<int> numbers;
  for (int i = 0; i < tracks.GetCount(); i++) numbers.push_back(tracks.GetKeyAt(i));
  for (int n : numbers) {
    CTrack* t = m_pSeq->GetTrack(n);
    CAudTrack* old = m_pAudDoc->GetTrack(n, FALSE);
    if (!t || !old) continue;
    auto* fresh = new (std::nothrow) CAudTrack();
    if (!fresh) return;
    old->CopyPropsTo(fresh, TRUE);
    // The device's claim stays the old track's until it goes.
    const int out = fresh->GetOutputChannel();
    fresh->SetOutputChannel(-1);
    BOOL ok = TRUE;
    for (int c = 0; ok && c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      for (int k = 0; ok && k < clip->GetEventCount(); k++) {
        const CEvent* r = clip->GetEventRef(k);
        if (CAudEvent* e = r->GetAudEvent()) ok = fresh->Add(SampleOf(clip->GetStart() + (LONG)r->GetTime()), e);
      }
    }
    if (ok && fresh->GetLength() > 0) {
      m_pAudDoc->SetTrack(n, fresh);
      fresh->SetOutputChannel(out);
    } else {
      fresh->RemoveAll();
      delete fresh;
    }
    if (!ok) return;
  }
}

void CSeqAudBridge::SetPlayDocument() {
  if (!m_pAudDoc) return;
  CAudTransport::SetPlayDocument(m_pAudDoc);
  if (m_pAudDoc->GetMixAutomation()) m_pAudDoc->SetupMixAutomation();
}

void CSeqAudBridge::ClearPlayDocument() {
  if (m_pAudDoc && CAudTransport::GetPlayDocument() == m_pAudDoc) CAudTransport::SetPlayDocument(nullptr);
}

void CSeqAudBridge::SetLoop(const SeqAutoShuttle& shuttle) {
  if (!m_pAudDoc) return;
  CTempoMap* map = m_pSeq ? m_pSeq->GetTempoMap() : nullptr;
  if (shuttle.bStopAtEnd && shuttle.bLoop && map) {
    LONG rate = m_pAudDoc->GetSampleRate();
    m_pAudDoc->SetLoop(map->TicksToSamples(shuttle.nStart, rate), map->TicksToSamples(shuttle.nEnd + 1, rate));
  } else {
    m_pAudDoc->SetLoop(-1, -1);
  }
}

void CSeqAudBridge::TakeRecordedAudio(BOOL bDiscard, std::vector<CStream*>* pRecorded) {
  if (!m_pSeq) return;
  CTempoMap* map = m_pSeq->GetTempoMap();
  const LONG rate = m_pAudDoc ? m_pAudDoc->GetSampleRate() : 0;
  const int inputs = CAudChannels::GetInputCount();
  for (int i = 0; i < inputs; i++) {
    CAudTrack recorded;
    CAudChannels::GetRecordEvents(i, &recorded);
    if (recorded.GetLength() == 0) continue;
    BOOL failed = bDiscard || !map;
    for (int n = 0; n < m_pSeq->m_Tracks.GetCount() && !failed; n++) {
      CTrack* t = m_pSeq->m_Tracks.GetValueAt(n);
      if (!t || !t->m_bArmed || t->m_nRecInput != i) continue;
      int take = 0;
      for (int j = 0; j < recorded.GetLength() && !failed; j++) {
        const LONG start = recorded.GetPositionAt(j);
        take = j > 0 && start == recorded.GetPositionAt(j - 1) ? take + 1 : 0;
        CStream* clip = CStream::Create(t, 1, TRUE);
        CAudEvent* copy = clip ? recorded.GetAt(j)->CreateClone() : nullptr;
        if (!copy) {
          CStream::Destroy(clip);
          failed = TRUE;
          break;
        }
        clip->m_nRecordPass = take;
        // The tick's sample lies at or before the take's start: the hot spot
        // makes up the difference, so the audio stays where it was recorded.
        const LONG tick = map->SamplesToTicks(start, rate);
        copy->SetHotSpot(map->TicksToSamples(tick, rate) - start);
        CEvent w;
        w.InitWave(copy);
        w.SetTime(tick);
        if (!clip->InsertEvent(0, w)) {
          CStream::Destroy(clip);
          failed = TRUE;
          break;
        }
        if (pRecorded) pRecorded->push_back(clip);
      }
    }
    // The wave events hold copies; the recorded clips were handed to us.
    recorded.DestroyAndRemoveAll();
  }
}
