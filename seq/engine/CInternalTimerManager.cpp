/*
 * Drives playback from the timing core, which Open switches to sync source 0. Start sets the rate,
 * locates if that has not been done, and starts the core before the audio transport; Stop halts
 * the core before the base class. Without a core Open fails, while the other calls just leave the
 * core out.
 */
#include "CInternalTimerManager.h"

#include "CSeq.h"
#include "CTempoMap.h"
#include "ISeqAudTransport.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"

BOOL CInternalTimerManager::Open() {
  BaseOpen();
  ISeqCore* core = SeqGetCore();
  if (!core) return FALSE;
  SeqSyncSettings s = SyncSettings(SeqGetPlaySong());
  return core->SelectSyncSource(0, &s);
}

void CInternalTimerManager::Start(LONG lTick) {
  CSeq* pSeq = SeqGetPlaySong();
  if (pSeq) SetRate(pSeq->GetTempoMap()->GetTempoRatio(pSeq->GetTempoMap()->GetTempoRatioIndex()));
  if (!m_bLocated) Locate(lTick);
  if (ISeqCore* core = SeqGetCore()) core->Start(lTick);
  if (m_bAudioActive || m_bVideoActive) SeqGetAudTransport()->Start();
}

BOOL CInternalTimerManager::Pump() { return PumpWithAudio(); }

void CInternalTimerManager::Stop() {
  if (ISeqCore* core = SeqGetCore()) core->Stop();
  BaseStop();
}

BOOL CInternalTimerManager::StartRecord(BOOL) { return RecordIfAudio(TRUE); }
BOOL CInternalTimerManager::StopRecord(BOOL) { return RecordIfAudio(FALSE); }

void CInternalTimerManager::SetRate(int nRatio64) {
  // A ratio of zero or below becomes 64, so a negative number never reaches the unsigned cast: -1
  // gives 64, 32 stays 32.
  if (ISeqCore* core = SeqGetCore()) core->SetRateScale((DWORD)(nRatio64 > 0 ? nRatio64 : 64));
}

BOOL CInternalTimerManager::IsFinished() {
  // With neither audio nor video active there is nothing to wait for. Otherwise both must have run
  // out, even if only one of them is active.
  if (!m_bAudioActive && !m_bVideoActive) return TRUE;
  ISeqAudTransport* at = SeqGetAudTransport();
  return !at->IsMoreAudioRemaining() && !at->IsMoreVideoRemaining();
}
