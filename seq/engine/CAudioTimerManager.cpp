/*
 * Makes the audio engine's sample position the clock of the sequencer core. Locate registers this
 * object for position reports, Start sets the core's clock to the start position before either
 * side runs, and OnNewTime then corrects that clock with each report. ClockForSamples does the
 * conversion for both, using the sample rate that Start stores.
 */
#include "CAudioTimerManager.h"

#include "CSeq.h"
#include "CTempoMap.h"
#include "ISeqAudTransport.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"

DWORD CAudioTimerManager::ClockForSamples(DWORD dwClocksPerSec, LONG lSamples, LONG lRate) {
  // Keeps the division below from meeting a zero rate, as before the first Start.
  if (lRate <= 0) return 0;
  // With 480 clocks, 22050 samples and a rate of 44100 the result is 240,000,000, half a second's
  // worth.
  LONGLONG product = (LONGLONG)(dwClocksPerSec & 0xFFFF) * lSamples * 1000000LL;
  return (DWORD)((unsigned long long)product / (unsigned long long)lRate);
}

BOOL CAudioTimerManager::Open() {
  BaseOpen();
  SetAudioActive(TRUE);
  ISeqCore* core = SeqGetCore();
  if (!core) return FALSE;
  SeqSyncSettings s = SyncSettings(SeqGetPlaySong());
  return core->SelectSyncSource(0, &s);
}

BOOL CAudioTimerManager::IsFinished() {
  CSeq* pSeq = SeqGetPlaySong();
  ISeqAudTransport* at = SeqGetAudTransport();
  // A song without an audio bridge never finishes by this test; with one, both audio and video
  // must have run out.
  return pSeq && pSeq->m_pAudBridge && !at->IsMoreAudioRemaining() && !at->IsMoreVideoRemaining();
}

void CAudioTimerManager::Locate(LONG lTick) {
  ISeqCore* core = SeqGetCore();
  SeqGetAudTransport()->SetTimeAdvise(this, core ? core->GetAudioTimeAdvise() : nullptr);
  CTimerManager::Locate(lTick);
}

void CAudioTimerManager::Start(LONG lTick) {
  ISeqCore* core = SeqGetCore();
  // The clock stands still while its threshold and count are set; it runs again only after the
  // audio has started.
  if (core) core->PauseClock();
  if (!m_bLocated) Locate(lTick);
  ISeqAudTransport* at = SeqGetAudTransport();
  // Must be set before the audio starts, because OnNewTime converts with it.
  m_nSampleRate = at->GetPlaySampleRate();
  CSeq* pSeq = SeqGetPlaySong();
  if (core) {
    core->SetAudioSampleRate((DWORD)m_nSampleRate);
    LONG samples = pSeq ? pSeq->GetTempoMap()->TicksToSamples(lTick, m_nSampleRate) : 0;
    DWORD c = ClockForSamples(core->GetTimebase(), samples, m_nSampleRate);
    core->SetClockThreshold(c);
    core->SetClockCount(c);
  }
  at->Start();
  if (core) {
    core->RunClock();
    core->Start(lTick);
  }
}

BOOL CAudioTimerManager::Pump() {
  // The base is pumped first and its result kept, so the audio data is pumped even when the base
  // fails.
  BOOL ok = BasePump();
  return SeqGetAudTransport()->PumpData() && ok;
}

void CAudioTimerManager::Stop() {
  if (ISeqCore* core = SeqGetCore()) core->Stop();
  BaseStop();
  // A position left from this run would make a smaller one in the next look like a jump back.
  m_nLastSampleTime = 0;
  SetAudioActive(TRUE);
}

BOOL CAudioTimerManager::StartRecord(BOOL) { return SeqGetAudTransport()->StartRecord(); }
BOOL CAudioTimerManager::StopRecord(BOOL) { return SeqGetAudTransport()->StopRecord(); }

void CAudioTimerManager::OnStart(DWORD dwSampleTime) { m_nLastSampleTime = (LONG)dwSampleTime; }

void CAudioTimerManager::OnNewTime(DWORD dwSampleTime, DWORD) {
  ISeqCore* core = SeqGetCore();
  if (core) {
    DWORD c = ClockForSamples(core->GetTimebase(), (LONG)dwSampleTime, m_nSampleRate);
    if ((LONG)dwSampleTime < m_nLastSampleTime)
      core->ShiftClockCount(c);   // the audio jumped back (a loop): jump, do not follow
    else
      core->CorrectClock(c);
  }
  m_nLastSampleTime = (LONG)dwSampleTime;
}
