/*
 * Answers the audio engine's time questions from the core's clock, the play song's position or the
 * system timer. Each call looks up the core and song afresh, and without them the clock and sample
 * queries give 0. The millisecond time follows the song's clock source and falls back to the
 * system timer.
 */
#include "CTimeMaster.h"

#include "CSeq.h"
#include "CTempoMap.h"
#include "ISeqCore.h"
#include "MulDivTrunc.h"
#include "SeqAudioLink.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "win32/Win32Time.h"

CTimeMaster* CTimeMaster::Get() {
  static CTimeMaster s_master;
  return &s_master;
}

DWORD CTimeMaster::GetClockCount() {
  ISeqCore* core = SeqGetCore();
  return core ? core->GetClockCount() : 0;
}

DWORD CTimeMaster::GetClockPeriod() {
  ISeqCore* core = SeqGetCore();
  return core ? core->GetClockPeriod() : 0;
}

// The core's rate in counts per second (its third clock query), scaled by a
// million as the audio engine takes it.
DWORD CTimeMaster::GetClocksPerSec() {
  ISeqCore* core = SeqGetCore();
  return core ? core->GetTimebase() * 1000000u : 0;
}

DWORD CTimeMaster::GetSampleTime() {
  CSeq* song = SeqGetPlaySong();
  if (!song || !song->GetTempoMap()) return 0;
  return (DWORD)song->GetTempoMap()->TicksToSamples(song->GetNow(), 0);
}

LONG CTimeMaster::QuarterFramesToMsec(LONG quarterFrames, int framesPer100Sec) {
  if (framesPer100Sec <= 0) return 0;
  // Four quarter frames make a frame and the rate is per 100 seconds, hence 1000 * 100 / 4 =
  // 25000. At 3000, 100 quarter frames give 833 ms. The product is taken in 64 bits because it
  // soon outgrows a LONG.
  return (LONG)((int64_t)quarterFrames * 25000 / framesPer100Sec);
}

DWORD CTimeMaster::GetAbsoluteMsecTime() {
  CSeq* song = SeqGetPlaySong();
  if (!song) return timeGetTime();
  if (song->m_eClock == CSeq::ClockSmpte) {
    ISeqCore* core = SeqGetCore();
    CTempoMap* map = song->GetTempoMap();
    int fps100 = map ? map->GetFramesPer100Sec() : 0;
    if (!core || fps100 <= 0) return timeGetTime();
    return (DWORD)QuarterFramesToMsec((LONG)core->GetSyncPosition(), fps100);
  }
  // The audio position counts only when there is audio to record or play. At 44100, position 22050
  // gives 500 ms.
  if (song->m_eClock == CSeq::ClockAudio && (SeqAudioIsRecordEnabled() || SeqAudioGetAudioDuration() != 0)) {
    LONG rate = SeqAudioGetPlaySampleRate();
    if (rate > 0) return (DWORD)MulDivTrunc(SeqAudioGetPosition(), 1000, rate);
  }
  return timeGetTime();
}
