#include "CSeqAudBridge.h"

#include <new>

#include "CAudDocument.h"
#include "CAudTransport.h"
#include "CSeq.h"
#include "CTempoMap.h"

// Without an audio document there is no audio-engine track to make, mirror
// or play: every operation below answers "nothing there".

CSeqAudBridge* CSeqAudBridge::Create(CSeq* pSeq) {
  return new (std::nothrow) CSeqAudBridge(pSeq, pSeq ? pSeq->m_pAudDoc : nullptr);
}

CSeqAudBridge* CSeqAudBridge::CreateForClone(CSeq* pSeq) { return Create(pSeq); }

void CSeqAudBridge::Destroy(CSeqAudBridge* pBridge) {
  // The transport must not play a document whose song is going.
  if (pBridge) pBridge->ClearPlayDocument();
  delete pBridge;
}

BOOL CSeqAudBridge::CreateAudTrack(CTrack*, CAudTrack** ppAudTrack) {
  if (ppAudTrack) *ppAudTrack = nullptr;
  return FALSE;
}

void CSeqAudBridge::OnTrackAdded(CTrack*) {}
void CSeqAudBridge::DestroyTrack(CTrack*) {}
void CSeqAudBridge::RenumberTrack(int, int) {}
void CSeqAudBridge::SwapTrack(int, CSeqAudBridge*) {}
void CSeqAudBridge::OnMuteChanged(CTrack*) {}
void CSeqAudBridge::OnArchiveChanged(CTrack*) {}
void CSeqAudBridge::OnSoloChanged(CTrack*) {}
void CSeqAudBridge::OnPortChanged(CTrack*) {}
void CSeqAudBridge::OnVelPlusChanged(CTrack*) {}
void CSeqAudBridge::OnVolumeChanged(CTrack*) {}
void CSeqAudBridge::OnPanChanged(CTrack*) {}
void CSeqAudBridge::CopyTrackProps(CTrack*, CTrack*) {}
void CSeqAudBridge::SwapTrackProps(CTrack*, CTrack*) {}
void CSeqAudBridge::SetUseAuxBus(CTrack*, int, BOOL) {}
BOOL CSeqAudBridge::GetUseAuxBus(CTrack*, int) { return FALSE; }
CAudTrack* CSeqAudBridge::GetAudioTrack(CTrack*) { return nullptr; }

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

int CSeqAudBridge::GetFxMasterCount() const { return 0; }
BOOL CSeqAudBridge::HasAudio() { return FALSE; }
BOOL CSeqAudBridge::TrackHasAudio(int) { return FALSE; }

BOOL CSeqAudBridge::AddAudioEvent(CStream*, const CEvent&) {
  // the audio-engine track cannot be had
  return FALSE;
}

void CSeqAudBridge::RemoveAudioEvent(CStream*, const CEvent&) {}
void CSeqAudBridge::MoveAudioEvents(CStream*, LONG, LONG) {}
void CSeqAudBridge::RetimeAudioEvents() {}
void CSeqAudBridge::RebuildAudioTracks() {}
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
