/*
 * Takes one song through play: SeqSetPlaySong binds it to a timer manager and opens that,
 * SeqStartPlay locates, counts in or waits for external sync, pumps once and resumes the play
 * thread, and SeqPollTransport watches for the end and calls SeqStopPlay. The state they share
 * sits in g_SeqEngine, where bPlaying decides which calls are accepted. The play thread comes in
 * through SeqPumpTimerManager and reports a failed pump in its record's bEndOfPlay, which the poll
 * takes and clears. After a stop, SeqPlayPending binds and starts the song that was left pending.
 */
#include "SeqTransport.h"

#include "CMeterKeyMap.h"
#include "CMidiOutDev.h"
#include "CSeq.h"
#include "CSeqAudBridge.h"
#include "CTempoMap.h"
#include "CTimeMaster.h"
#include "CTimerManager.h"
#include "ISeqAudTransport.h"
#include "ISeqCore.h"
#include "SeqDelayedCommands.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqMmc.h"
#include "SeqPorts.h"
#include "SeqPump.h"
#include "SeqRecordSwitches.h"
#include "SeqThreads.h"
#include "win32/Win32Time.h"

namespace {

SeqMetronomeSettings g_metronome;

ISeqCore* Core() { return SeqGetCore(); }
CTimerManager* Tm() { return g_SeqEngine.pTimerManager; }

// Choosing the audio clock is not enough: there must be hardware, and either recording enabled or
// audio of nonzero length. Otherwise SeqSetPlaySong runs the song on the internal clock.
BOOL AudioLeads(CSeq* pSeq) {
  ISeqAudTransport* at = SeqGetAudTransport();
  return pSeq->m_eClock == CSeq::ClockAudio && at->IsHardwareInstalled() &&
         (at->IsRecordEnabled() || at->GetAudioDuration() != 0);
}

void SetTimeMaster(CSeq* pSeq) {
  ISeqAudTransport* at = SeqGetAudTransport();
  if (AudioLeads(pSeq))
    at->SetTimeMaster(nullptr, nullptr);
  else
    at->SetTimeMaster(CTimeMaster::Get(), Core() ? (void*)Core()->GetTimeMaster() : nullptr);
}

BOOL SongLoopsHere(CSeq* pSeq) { return Tm() && Tm()->CanLoop() && SeqSongLoops(pSeq); }

// Also lets the pump forget the song: its queues go with the timer manager.
void CloseTimerManager() {
  if (CTimerManager* tm = Tm()) tm->Close();
  g_SeqEngine.pTimerManager = nullptr;
  SeqEmptyStreamList();
  SeqDeleteTrackQueues();
  SeqGetPlayContext()->pSeq = nullptr;
}

void StartMetronomeAt(LONG lTick) {
  if (Core()) Core()->StartMetronome((DWORD)SeqMidiClocksIntoMeasure(lTick), SeqBuildMetronomeSettings());
}

// Playback and recording of the play song have ended.
BOOL EndTest() {
  // A finished timer manager may still have events waiting in streams, in output queues or in the
  // core; stopping before all of them are empty would cut off the end of the song.
  return Tm()->IsFinished() && SeqAllStreamsExhausted() && SeqAllOutputQueuesEmpty() && (!Core() || Core()->IsOutputDrained());
}

void NextTake() {
  if (SeqGetRecorderHooks().pfnNextTake) SeqGetRecorderHooks().pfnNextTake();
}

}  // namespace

BOOL SeqPumpTimerManager() {
  SeqSetMayWaitForCommandRoom(TRUE);
  CTimerManager* tm = Tm();
  return tm ? tm->Pump() : TRUE;
}

BOOL SeqSetPlaySong(CSeq* pSeq) {
  if (g_SeqEngine.bPlaying) return FALSE;
  ISeqCore* core = Core();
  if (Tm()) {
    // Input is turned off and the input thread suspended before the close, so no input pass runs
    // while the track queues are deleted.
    if (core) core->EnableInput(FALSE);
    SeqSuspendInputThread();
    CloseTimerManager();
  }
  // The audio transport plays the play song's audio document.
  if (CSeq* old = g_SeqEngine.pPlaySong; old && old != pSeq && old->m_pAudBridge) old->m_pAudBridge->ClearPlayDocument();
  if (pSeq && pSeq->m_pAudBridge) pSeq->m_pAudBridge->SetPlayDocument();
  g_SeqEngine.pPlaySong = pSeq;
  g_SeqEngine.pfnCloseTimerManager = CloseTimerManager;
  SeqSetPumpProc(SeqPumpTimerManager);
  if (!pSeq) {
    SeqGetAudTransport()->SetTimeMaster(nullptr, nullptr);
    return TRUE;
  }
  int clock = pSeq->m_eClock;
  if (clock < 0 || clock > 3) {
    g_SeqEngine.pPlaySong = nullptr;
    return FALSE;
  }
  // The fallback changes the local value and not the song's setting. nAudioClockSource below keeps
  // the song's own choice, which SeqStartPlay compares to see whether the time master must be set
  // again.
  if (clock == CSeq::ClockAudio && !AudioLeads(pSeq)) clock = CSeq::ClockInternal;
  g_SeqEngine.pTimerManager = SeqGetTimerManager(clock);
  SetTimeMaster(pSeq);
  // A song that drives its time code master takes it over now.
  SeqMmcReset(pSeq);
  SeqMmcSetup(pSeq);
  g_SeqEngine.nAudioClockSource = pSeq->m_eClock;
  ISeqAudTransport* at = SeqGetAudTransport();
  if (SongLoopsHere(pSeq)) {
    CTempoMap* m = pSeq->GetTempoMap();
    at->EnableLoopPlay(m->TicksToSamples(pSeq->m_Shuttle.nStart), m->TicksToSamples(pSeq->m_Shuttle.nEnd));
  } else {
    at->DisableLoopPlay();
  }
  SeqApplyInputFilter(pSeq);
  pSeq->m_Echo.Apply();
  SeqApplySyncOutput(pSeq->m_MidiOut);
  if (pSeq != g_SeqEngine.pLastPlaySong) {
    g_SeqEngine.pLastPlaySong = pSeq;
    pSeq->m_bNowChanged = TRUE;
  }
  if (!Tm()->Open()) return FALSE;
  if (core) core->EnableInput(TRUE);
  SeqResumeInputThread();
  return TRUE;
}

void SeqSetPendingPlaySong(CSeq* pSeq) { g_SeqEngine.pPendingPlaySong = pSeq; }

BOOL SeqStartPlay(ISeqStartPlayAdvise* pAdvise, LONG* plStartTick) {
  CSeq* pSeq = g_SeqEngine.pPlaySong;
  CTimerManager* tm = Tm();
  ISeqCore* core = Core();
  if (g_SeqEngine.bPlaying || !pSeq || !tm) return FALSE;
  // A timebase below 24 ticks per quarter note has no whole ticks per MIDI
  // clock: the core could not count clocks or beats.
  if (pSeq->m_nTicksPerClock <= 0) return FALSE;
  pSeq->EnforceAudioTrackLimit();
  BOOL loop = SongLoopsHere(pSeq);
  if (core) core->SetLoop(loop, pSeq->m_Shuttle.nStart, pSeq->m_Shuttle.nEnd);
  if (loop && pSeq->GetNow() >= pSeq->m_Shuttle.nEnd) pSeq->SetNow(pSeq->m_Shuttle.nStart);
  if (pSeq->m_eClock != g_SeqEngine.nAudioClockSource) {
    SetTimeMaster(pSeq);
    g_SeqEngine.nAudioClockSource = pSeq->m_eClock;
  }
  DWORD deadline = 0;
  if (!tm->IsExternalSync()) SeqSendSongPosition(TRUE, &deadline);
  if (SeqGetRecorderHooks().pfnBegin && g_SeqEngine.bRecording && !SeqGetRecorderHooks().pfnBegin()) return FALSE;
  if (core) core->EnableInput(FALSE);
  LONG start = pSeq->GetNow();
  tm->Locate(start);
  g_SeqEngine.bPlaying = TRUE;
  if (!tm->IsExternalSync()) {
    // The receiver has been locating since SeqSendSongPosition, so the time spent since then
    // counts: with a 500 ms delay and 120 ms already gone, 380 ms are slept. The signed difference
    // also covers a wrap of the tick count.
    LONG wait = (LONG)(deadline - GetTickCount());
    if (wait > 0) Sleep((DWORD)wait);
  }
  BOOL cancel = FALSE;
  const CMetronome& met = pSeq->m_Metronome;
  BOOL countIn = tm->CanCountIn() && g_SeqEngine.bRecording && met.nCountIn > 0;
  if (countIn && core) {
    CMeterKeyMap* mm = pSeq->GetMeterKeyMap();
    LONG b = mm->GetTicksPerBeat(start);
    LONG m = mm->GetTicksPerMeasure(start);
    LONG n = b > 0 ? m / b : 4;
    if (n <= 0) n = 1;
    LONG c, ticks;
    if (met.eCountInUnits == CMetronome::Beats) {
      c = met.nCountIn;
      ticks = c * b;
    } else {
      c = met.nCountIn * n;
      ticks = met.nCountIn * m;
    }
    core->SetCountIn(ticks);
    core->EnableInput(TRUE);
    tm->SetRate(pSeq->GetTempoMap()->GetTempoRatio(pSeq->GetTempoMap()->GetTempoRatioIndex()));
    // The click starts at a phase that puts the next measure line on the start position. With 480
    // ticks a beat, 4 beats a measure and a count-in of 2 beats, ticks is 960 and the click starts
    // 960 ticks into the measure. For one measure c % n is 0, which adds a whole measure and
    // leaves the phase unchanged.
    StartMetronomeAt(start + (n - c % n) * b);
    while (core->GetCountIn() > 0 && !cancel) {
      if (pAdvise) cancel = pAdvise->OnCountIn(b > 0 ? (int)(core->GetCountIn() / b) : 0);
      else Sleep(1);
    }
    if (!met.bRecording) core->StopMetronome();
    if (cancel) {
      SeqDiscardCommands();
      core->EnableInput(TRUE);
      SeqStopPlay(TRUE);
      return FALSE;
    }
  }
  if (pAdvise) {
    if (pSeq->m_eClock == CSeq::ClockMidi) cancel = pAdvise->OnWaitMidiSync();
    else if (pSeq->m_eClock == CSeq::ClockSmpte) cancel = pAdvise->OnWaitSmpte(pSeq->GetTempoMap()->GetSmpteFormat());
  }
  // A cancel from the calls above still passes through here: the sync loop is skipped and the
  // common exit below undoes the start with SeqStopPlay.
  tm->Start(start);
  if (tm->IsExternalSync() && core) {
    BOOL seen = FALSE;
    while (!cancel) {
      // The lock is read before the start position is taken. If both arrive between the two calls,
      // the position is handled in this round or the next and the loop ends later; the other order
      // could leave the loop with the position untaken.
      BOOL started = core->IsSyncLocked();
      LONG p = 0;
      BOOL located = core->TakeSyncStartTime(&p);
      if (tm->IsFinished()) {
        cancel = TRUE;
        break;
      }
      if (located) {
        // What was queued for the old position is dropped before the new Locate. Updating start
        // makes a repeat of the same position harmless and lets the caller receive the place where
        // play really began.
        if (p != start) {
          start = p;
          pSeq->SetNow(p);
          SeqDiscardCommands();
          SeqEmptyStreamList();
          tm->Locate(p);
          if (tm->CanSendSongPosition()) SeqSendSongPosition(FALSE, nullptr);
        }
        seen = TRUE;
        core->ConfirmSyncStart();
      }
      if (started) {
        if (tm->CanClick() && SeqIsMetronomeWanted()) StartMetronomeAt(pSeq->GetNow());
        break;
      }
      if (seen && pSeq->m_eClock == CSeq::ClockSmpte) {
        int h, mi, s, fr;
        SeqSmpteWaitPosition(pSeq->GetTempoMap(), (LONG)core->GetSyncPosition(), &h, &mi, &s, &fr);
        if (pAdvise) cancel = pAdvise->OnSmptePosition(h, mi, s, fr);
        else Sleep(1);
      } else if (pAdvise) {
        cancel = pAdvise->OnIdle();
      } else {
        Sleep(1);
      }
    }
  }
  if (core) core->EnableInput(TRUE);
  if (cancel) {
    SeqDiscardCommands();
    SeqStopPlay(TRUE);
    return FALSE;
  }
  // After a recorded count-in the click is still running when recording wants it, so it is not
  // started a second time.
  if (tm->CanClick() && ((g_SeqEngine.bRecording && met.bRecording && !countIn) || (!g_SeqEngine.bRecording && met.bPlayback)))
    StartMetronomeAt(pSeq->GetNow());
  if (plStartTick) *plStartTick = start;
  // This first pump runs on the calling thread without the record's lock, so it has to come before
  // the play thread is resumed. SeqPumpTimerManager sets the flag to TRUE again for the pumps of
  // that thread.
  SeqSetMayWaitForCommandRoom(FALSE);
  tm->Pump();
  SeqGetPlayThreadRecord()->bEndOfPlay = FALSE;   // a flag of an earlier run is no reason to stop
  SeqResumePlayThread();
  return TRUE;
}

BOOL SeqStopPlay(BOOL bKeepThread) {
  if (!g_SeqEngine.bPlaying) return FALSE;
  CSeq* pSeq = g_SeqEngine.pPlaySong;
  CTimerManager* tm = Tm();
  // Suspending waits for a pump in progress, so the timer manager is not stopped in the middle of
  // one. The cancel paths of SeqStartPlay pass TRUE because they have not resumed the thread yet.
  if (!bKeepThread) SeqSuspendPlayThread();
  LONG now = pSeq ? pSeq->GetNow() : 0;
  if (tm) tm->Stop();
  if (pSeq) SeqGetAudTransport()->SetPlayDocNow(pSeq->GetTempoMap()->TicksToSamples(now));
  // Read before bPlaying and bRecording are cleared, since SeqIsMetronomeWanted depends on both
  // and would answer FALSE afterwards.
  BOOL metronome = SeqIsMetronomeWanted();
  if (tm && tm->CanClick() && metronome && Core()) Core()->StopMetronome();
  g_SeqEngine.bPlaying = FALSE;
  BOOL wasRecording = g_SeqEngine.bRecording;
  g_SeqEngine.bRecording = FALSE;
  if (pSeq) pSeq->m_nNow = now;
  SeqRunAllCommands();
  if (pSeq && pSeq->m_MidiOut.bZeroControllers) SeqZeroControllers();
  SeqEmptyStreamList();
  if (wasRecording && SeqGetRecorderHooks().pfnFinish) SeqGetRecorderHooks().pfnFinish(pSeq, now, bKeepThread);
  SeqNotifyPlugIns(SEQNOTIFY_STOP, now, now);
  return TRUE;
}

int SeqPollTransport() {
  if (g_SeqEngine.bPollResultPending) {
    g_SeqEngine.bPollResultPending = FALSE;
    return g_SeqEngine.nPollResult;
  }
  CSeq* pSeq = g_SeqEngine.pPlaySong;
  CTimerManager* tm = Tm();
  if (!g_SeqEngine.bPlaying || !pSeq || !tm) return 0;
  SeqThreadRecord* play = SeqGetPlayThreadRecord();
  if (!SeqGetAudTransport()->PumpData()) play->bEndOfPlay = TRUE;
  BOOL stop = FALSE;
  if (play->bEndOfPlay) {
    play->bEndOfPlay = FALSE;
    stop = TRUE;
  }
  if (!stop) {
    LONG now = pSeq->GetNow();
    SeqRunDueCommands(now);
    SeqMmcPoll(pSeq);
    const SeqAutoShuttle& sh = pSeq->m_Shuttle;
    BOOL rec = g_SeqEngine.bRecording;
    // With an end at 3840 and Now at 3840, a song that stops at its end is stopped here, unless
    // bLoop is set and the timer manager can loop. While recording, EndTest is not asked, so
    // running out of events does not end a take; under external sync the timer manager alone
    // decides.
    if (tm->CanLoop()) {
      if (sh.bStopAtEnd) {
        if (now >= sh.nEnd && !sh.bLoop) stop = TRUE;
        else if (rec) NextTake();
      } else if (rec) {
        NextTake();
      } else {
        stop = EndTest();
      }
    } else if (tm->IsExternalSync()) {
      stop = tm->IsFinished();
    } else if (sh.bStopAtEnd) {
      if (now >= sh.nEnd) stop = TRUE;
      else if (rec) NextTake();
    } else if (rec) {
      NextTake();
    } else {
      stop = EndTest();
    }
  }
  if (!stop) return 0;
  SeqStopPlay(FALSE);
  return SeqPlayPending() ? 2 : 1;
}

BOOL SeqStopAndPlayPending() {
  SeqStopPlay(FALSE);
  BOOL started = SeqPlayPending();
  // The stop happened outside the poll, so its result is kept for the next SeqPollTransport, which
  // hands it out once and then polls normally.
  g_SeqEngine.nPollResult = started ? 2 : 1;
  g_SeqEngine.bPollResultPending = TRUE;
  return started;
}

BOOL SeqPlayPending() {
  CSeq* pSeq = g_SeqEngine.pPendingPlaySong;
  if (!pSeq) return FALSE;
  if (g_SeqEngine.bPlaying) SeqStopPlay(FALSE);
  SeqSetPlaySong(pSeq);
  g_SeqEngine.pPendingPlaySong = nullptr;
  pSeq->Rewind();
  pSeq->UpdatePatchCache();
  pSeq->SendMarkedSysxBanks();
  SeqStartPlay(nullptr, nullptr);
  return TRUE;
}

void SeqSetTimerRate(CSeq* pSeq, int nRatio64) {
  if (pSeq && pSeq == g_SeqEngine.pPlaySong && Tm()) Tm()->SetRate(nRatio64);
}

LONG SeqSendSongPosition(BOOL bSnap, DWORD* pdwDeadline) {
  CSeq* pSeq = g_SeqEngine.pPlaySong;
  if (pdwDeadline) *pdwDeadline = GetTickCount();
  if (!pSeq) return 0;
  const SeqMidiOutOptions& o = pSeq->m_MidiOut;
  if (o.bSendClock && o.bSendSongPosition) {
    // Song Position counts sixteenths. With a timebase of 480 the unit is 120: Now at 1000 gives
    // 8, and snapping moves Now to 960. The number goes out as two 7-bit halves, low first, so 200
    // is sent as 72 and 1.
    LONG unit = pSeq->m_nTimebase / 4;
    if (unit > 0) {
      LONG s = pSeq->GetNow() / unit;
      if (bSnap) pSeq->SetNow(s * unit);
      SeqSendMidiMsg3(o.nSyncPort, 0xF2, (BYTE)(s & 0x7F), (BYTE)((s >> 7) & 0x7F));
      if (pdwDeadline) {
        // The delay comes from the song file: bounded, so that a damaged or
        // odd value never holds the user interface for long.
        LONGLONG ms = (LONGLONG)o.nLocateDelay * 54;
        // Each delay step is 54 ms: 10 gives 540, while 40 gives 2160 and is cut to 2000.
        if (ms < 0) ms = 0;
        if (ms > SEQ_MAX_SPP_DELAY_MS) ms = SEQ_MAX_SPP_DELAY_MS;
        *pdwDeadline += (DWORD)ms;
      }
    }
  }
  return pSeq->GetNow();
}

void SeqZeroControllers() {
  for (int p = 0; p < SeqGetMidiOutPortCount(); p++) {
    CMidiOutDev* d = SeqGetMidiOutPort(p);
    if (!d) continue;
    for (int ch = 0; ch < 16; ch++) {
      // Messages are packed with the status in the low byte, then the two data bytes. Pitch bend
      // needs 0x40 in the high data byte for its centre; modulation, sustain, reset and notes off
      // go out with the value 0.
      d->SendShortMsg(0xE0u | ch | (0x40u << 16));
      d->SendShortMsg(0xB0u | ch | (1u << 8));
      d->SendShortMsg(0xB0u | ch | (64u << 8));
      d->SendShortMsg(0xB0u | ch | (121u << 8));
      d->SendShortMsg(0xB0u | ch | (123u << 8));   // all notes off
    }
  }
}

int SeqMidiClocksIntoMeasure(LONG lTick) {
  CSeq* pSeq = g_SeqEngine.pPlaySong;
  if (!pSeq || pSeq->m_nTicksPerClock <= 0) return 0;
  CMeterKeyMap* mm = pSeq->GetMeterKeyMap();
  int m, b, t;
  mm->TicksToMbt(lTick, &m, &b, &t);
  // A measure line answers 0 without relying on what PrevMeasure returns there. Elsewhere, with
  // 480 ticks a quarter note and 20 a clock, tick 2880 in a measure that begins at 1920 gives 48.
  if (b == 1 && t == 0) return 0;
  return (int)((lTick - mm->PrevMeasure(lTick)) / pSeq->m_nTicksPerClock);
}

SeqMetronomeSettings* SeqBuildMetronomeSettings() {
  CSeq* pSeq = g_SeqEngine.pPlaySong;
  // The settings live in one shared object: the next call overwrites them, and without a play song
  // they are returned as last filled.
  if (!pSeq) return &g_metronome;
  const CMetronome& m = pSeq->m_Metronome;
  g_metronome.lAccent = m.bAccent;
  g_metronome.lSpeaker = m.bSpeaker;
  g_metronome.lMidi = m.bMidiNote;
  g_metronome.lChannel = m.nChannel;
  g_metronome.lAccentKey = m.nFirstKey;
  g_metronome.lBeatKey = m.nOtherKey;
  g_metronome.lAccentVelocity = m.nFirstVelocity;
  g_metronome.lBeatVelocity = m.nOtherVelocity;
  g_metronome.lNoteLength = m.nNoteLength;
  CMidiOutDev* d = m.nPort >= 0 ? SeqGetMidiOutPort(m.nPort) : nullptr;
  g_metronome.hOut = d && d->GetHandle() ? (DWORD)(uintptr_t)d->GetHandle() : 0;
  return &g_metronome;
}

BOOL SeqIsMetronomeWanted() {
  CSeq* pSeq = g_SeqEngine.pPlaySong;
  if (!pSeq) return FALSE;
  return (g_SeqEngine.bRecording && pSeq->m_Metronome.bRecording) || (g_SeqEngine.bPlaying && pSeq->m_Metronome.bPlayback);
}

void SeqSmpteWaitPosition(const CTempoMap* pMap, LONG lQuarterFrames, int* h, int* m, int* s, int* f) {
  LONG frames = lQuarterFrames / 4;
  if (frames >= 0) {
    pMap->FramesToHmsf(frames, h, m, s, f);
    return;
  }
  // 2997 frames per 100 s divide down to 29 and are raised to the nominal 30. Then -40 quarter
  // frames are -10 frames, plus 1800 makes 1790, which reads as 59 s and 20 frames under the fixed
  // 23:59.
  LONG r = pMap->GetFramesPer100Sec() / 100;
  if (r == 29) r = 30;
  pMap->FramesToHmsf(frames + 60 * r, h, m, s, f);
  *h = 23;
  *m = 59;
}

void SeqTempoEntryChanged(CSeq* pSeq, const CTempoMap* pMap, int nIndex) {
  if (!SeqIsPlayingSong(pSeq) || !pMap || pSeq->m_eClock != CSeq::ClockInternal || !Core()) return;
  if (nIndex < 0 || nIndex >= pMap->GetCount() || pMap->FindIndex(pSeq->GetNow()) != nIndex) return;
  Core()->SetTempo(pMap->GetEntry(nIndex)->nTempo);
}
