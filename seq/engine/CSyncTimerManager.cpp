#include "CSyncTimerManager.h"

#include "ISeqAudTransport.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"

BOOL CSyncTimerManager::Open() {
  BaseOpen();
  ISeqCore* core = SeqGetCore();
  if (!core) return FALSE;
  SeqSyncSettings s = SyncSettings(SeqGetPlaySong());
  return core->SelectSyncSource(m_nKind, &s);
}

// The audio transport is not started here: when the source locks, the core
// tells the audio engine itself.
void CSyncTimerManager::Start(LONG lTick) {
  if (!m_bLocated) Locate(lTick);
  if (ISeqCore* core = SeqGetCore()) core->Start(lTick);
}

BOOL CSyncTimerManager::Pump() { return PumpWithAudio(); }

void CSyncTimerManager::Stop() {
  if (ISeqCore* core = SeqGetCore()) core->Stop();
  BaseStop();
}

BOOL CSyncTimerManager::StartRecord(BOOL) { return RecordIfAudio(TRUE); }
BOOL CSyncTimerManager::StopRecord(BOOL) { return RecordIfAudio(FALSE); }
