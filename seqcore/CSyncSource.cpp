/*
 * Drives the player, the metronome and the outgoing MIDI clock from one of four time bases: the
 * core's own clock, the audio sample position, received MIDI clock or MIDI time code. All of them
 * advance the song through TickStep, one tick per call, after ResetCounters has set its
 * countdowns. Starting leaves a pending start time that TakeStartTime hands out once; stopping
 * goes through CommonStop, which steps the player a last time with running 0. The time-code source
 * first waits for a decoded position, then chases it until the start point and only then plays.
 */
#include "CSyncSource.h"

#include <algorithm>

#include "SeqCoreClient.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Time.h"

namespace {
// Read at the first Open after the library is loaded; tenths of a second.
bool g_optionsRead = false;
LONG g_chaseDelay = 20;
LONG g_flywheel = 5;

void ReadOptions() {
  if (g_optionsRead) return;
  g_optionsRead = true;
  LONG chase = (LONG)GetPrivateProfileInt(kSeqIniSection, "ChaseDelay", 20, kSeqIniFile);
  // Held to 0.5 to 5 seconds.
  g_chaseDelay = chase < 5 ? 5 : chase >= 50 ? 50 : chase;
  LONG fly = (LONG)GetPrivateProfileInt(kSeqIniSection, "FlywheelAmount", 5, kSeqIniFile);
  g_flywheel = fly <= 0 ? 1 : fly >= 50 ? 50 : fly;
}
}  // namespace

// ---- common ----

BOOL CSyncSource::TakeStartTime(LONG* out) {
  if (!m_startPending) return 0;
  m_startPending = 0;
  if (out) *out = m_startTime;
  return 1;
}

void CSyncSource::Close() {
  m_client->clock.Pause();
  m_client->clock.StopTimer();
}

void CSyncSource::SetTimebase(DWORD ppq) {
  m_timebase = ppq;
  // 120 ticks per quarter note give 5 per MIDI clock. The minimum of 1 keeps the clock countdown
  // in TickStep from standing still at a timebase below 24.
  m_ticksPerClock = std::max<LONG>(1, (LONG)ppq / 24);
}

void CSyncSource::OpenCommon(const SeqSyncSettings* s) {
  if (s) m_settings = *s;
  m_running = 0;
  m_startClock = 0;
  m_startPending = 0;
  m_startTime = 0;
  m_inputEnabled = 0;
  SetTimebase(120);
  ReadOptions();
}

// Countdowns of 1 make the very first TickStep send a clock and step the player, with 0 ticks
// elapsed.
void CSyncSource::ResetCounters() {
  m_clockCountdown = 1;
  m_playerCountdown = 1;
  m_lastInterval = 0;
  m_inputTicks = 0;
  m_stepCountdown = TicksPerStep() + 240;
}

// Adds the part of the current 240-tick period already gone, so a countdown of 100 adds 140, and
// starts a new period so that nothing is counted twice. A countdown still above 240 after a reset
// adds nothing.
LONG CSyncSource::TakeInputTicks() {
  if (m_stepCountdown < 240) m_inputTicks += 240 - m_stepCountdown;
  m_stepCountdown = 240;
  return m_inputTicks;
}

void CSyncSource::TickStep() {
  SeqCoreClient* c = m_client;
  if (--m_clockCountdown <= 0) {
    if (HMIDIOUT out = c->syncOut; c->syncOn && out) midiOutShortMsg(out, 0xF8);
    c->metronome.Clock();
    m_clockCountdown += m_ticksPerClock;
  }
  if (--m_stepCountdown <= 0) {
    m_inputTicks += 240;
    m_stepCountdown += 240;
  }
  if (--m_playerCountdown <= 0) {
    // The player is told the interval it asked for last time, which has now run out: if Step
    // returns 7, the seventh TickStep after this one calls Step(7).
    LONG interval = c->player.Step(m_lastInterval, m_running);
    m_lastInterval = m_playerCountdown = interval;
  }
}

void CSyncSource::CommonStop() {
  // Only the part of the interval that has passed is reported: 7 asked for with 3 left gives 4.
  m_client->player.Step(m_lastInterval - m_playerCountdown, 0);
  m_client->metronome.Stop();
  m_running = 0;
  m_startPending = 0;
}

void CSyncSource::SendStartOrContinue() {
  SeqCoreClient* c = m_client;
  HMIDIOUT out = c->syncOut;
  if (!c->syncOn || !out) return;
  // A song starting at 0 sends MIDI Start, one starting later sends Continue, unless
  // syncAlwaysStart asks for Start every time.
  SeqSend(out, (m_startTime == 0 || c->syncAlwaysStart) ? 0xFA : 0xFB);
}

void CSyncSource::SendStop() {
  SeqCoreClient* c = m_client;
  if (HMIDIOUT out = c->syncOut; c->syncOn && out) SeqSend(out, 0xFC);
}

void CSyncSource::AudioStartNotice() {
  CSeqPlayer& p = m_client->player;
  if (p.m_audioStartAdvise && p.m_audioAdvise) p.m_audioAdvise->OnSyncStart();
}

// ---- internal ----

BOOL CSyncSource::OpenRunningClock(const SeqSyncSettings* s) {
  // The clock is left running here, before any Start, so the timer has a moving count while the
  // song is stopped too.
  OpenCommon(s);
  CSeqClock& clock = m_client->clock;
  if (!clock.StartTimer(this)) return 0;
  clock.SetThreshold(0);
  clock.SetCount(0);
  clock.SetTimebase(120);
  clock.SetTempo(10000);
  clock.Run();
  return 1;
}

BOOL CInternalSource::Open(const SeqSyncSettings* s) {
  m_rate = 64;
  return OpenRunningClock(s);
}

void CInternalSource::Start(LONG t) {
  CSeqClock& clock = m_client->clock;
  // The clock is paused while the counters, the start time and the threshold change, and runs
  // again only when they agree.
  clock.Pause();
  ResetCounters();
  m_running = 1;
  m_startPending = 1;
  m_startTime = t;
  SendStartOrContinue();
  clock.SetRate(m_rate);
  clock.StartCount(m_startClock);
  clock.SetThreshold(m_startClock);
  clock.Run();
}

void CInternalSource::Stop() {
  CSeqClock& clock = m_client->clock;
  clock.Pause();
  SendStop();
  CommonStop();
  clock.SetThreshold(0);
  clock.SetCount(0);
  clock.Run();
}

void CInternalSource::SetRate(DWORD rate) {
  m_rate = rate;
  m_client->clock.SetRate(rate);
}

// ---- audio ----

void CAudioSource::Start(LONG t) {
  // Unlike the internal source, this sets neither count nor threshold: the count follows the
  // sample positions that arrive in OnNewTime.
  CSeqClock& clock = m_client->clock;
  clock.Pause();
  ResetCounters();
  m_running = 1;
  m_startPending = 1;
  m_playing = 1;
  m_startTime = t;
  SendStartOrContinue();
  clock.Run();
}

void CAudioSource::Stop() {
  CSeqClock& clock = m_client->clock;
  m_playing = 0;
  clock.Pause();
  SendStop();
  CommonStop();
  m_lastSample = 0;
  clock.SetThreshold(0);
  clock.SetCount(0);
  clock.Run();
}

void CAudioSource::CAdvise::OnNewTime(DWORD sample, DWORD) {
  SeqCoreClient* c = m_s->m_client;
  if (!m_s->m_sampleRate) return;
  // The count advances by timebase times 1000000 per second: at timebase 120, 44100 samples at
  // 44100 Hz give 120000000. The product needs 64 bits, and the result is cut to the clock's 32.
  DWORD count = (DWORD)((uint64_t)c->clock.Timebase() * sample * 1000000ull / m_s->m_sampleRate);
  // A position behind the last one is a jump back, not drift, so the count is shifted instead of
  // corrected.
  if (sample < m_s->m_lastSample) c->clock.ShiftCount(count);
  else c->clock.Correct(count);
  m_s->m_lastSample = sample;
}

// ---- MIDI clock ----

BOOL CMidiClockSource::Open(const SeqSyncSettings* s) {
  OpenCommon(s);
  m_state = 0;
  return m_client->clock.StartTimer(this);
}

void CMidiClockSource::Close() { m_client->clock.StopTimer(); }

// State 0 is stopped, 1 waits for a Start or Continue, 2 counts the clocks that arrive, 3 plays
// the counted ones in one go and 4 plays each clock as it comes.
void CMidiClockSource::Start(LONG t) {
  ResetCounters();
  m_running = 1;
  m_state = 1;
  m_startTime = t;
  m_clocks = 0;
  m_startPending = m_started = m_stopped = 0;
}

void CMidiClockSource::Stop() {
  // The clocks are dispatched by the timer callback, which steps the player:
  // once the state is 0 no callback begun after this steps it, and one that
  // began before is waited for, so the note-offs the core flushes next are
  // no longer the callback's.
  m_state = 0;
  m_client->clock.WaitForCallback();
  CommonStop();
}

void CMidiClockSource::OnSongPosition(DWORD p) {
  if (m_state == 1) {
    m_startPending = 1;
    // Song position counts sixteenth notes, so 8 at timebase 120 is tick 240. OnContinue keeps
    // this time, while OnStart replaces it with 0.
    m_startTime = (LONG)(p * (m_timebase / 4));
  }
}

void CMidiClockSource::OnStart() {
  if (m_state >= 1 && m_state <= 3) m_clocks = 0;
  if (m_state.Change(1, 2)) {   // a stop meanwhile stands
    m_startPending = 1;
    m_startTime = 0;
  }
  m_started = 1;
}

void CMidiClockSource::OnContinue() {
  if (m_state >= 1 && m_state <= 3) m_clocks = 0;
  if (m_state.Change(1, 2)) {   // a stop meanwhile stands
    m_startPending = 1;
  }
  m_started = 1;
}

void CMidiClockSource::OnClock() {
  const int state = m_state.Acquire();
  if (state == 2) {
    if (m_started) ++m_clocks;
  } else if (state == 3) {
    if (m_started) {
      // The extra tick is the first step, where the countdowns of 1 run out at the start position
      // itself. Three counted clocks of 5 ticks make 16 steps.
      LONG n = m_ticksPerClock * m_clocks + 1;
      for (LONG i = 0; i < n; ++i) TickStep();
      AudioStartNotice();
      m_clocks = 0;
      m_state.Change(3, 4);   // a stop meanwhile stands
    }
  } else if (state == 4) {
    for (LONG i = 0; i < m_ticksPerClock; ++i) TickStep();
  }
}

// ---- time code ----

BOOL CTimeCodeSource::Open(const SeqSyncSettings* s) {
  m_waiting = m_chasing = m_playing = m_lost = 0;
  m_flywheel = 60;
  m_chaseDelay = 30;
  m_oddPhase = 0;
  return OpenRunningClock(s);
}

void CTimeCodeSource::Start(LONG t) {
  CSeqClock& clock = m_client->clock;
  clock.Pause();
  ResetCounters();
  m_running = 1;
  m_waiting = 1;
  m_startPending = m_chasing = m_playing = m_lost = 0;
  m_state = 0;
  m_startTime = t;
  m_inSequence = 0;
  m_largeErrors = 0;
  LONG fps = m_settings.lFramesPerSec > 0 ? m_settings.lFramesPerSec : 30;
  // Converts tenths of a second to quarter frames: 5 tenths at 30 frames per second give 60. The
  // chase delay below is in whole frames, 20 tenths giving 60.
  m_flywheel = (2 * fps * g_flywheel + 2) / 5;
  m_chaseDelay = (fps * g_chaseDelay + 5) / 10;
  // Clock units per quarter frame: timebase 120 at 30 frames per second gives 1000000. With drop
  // frame it becomes 1001001, and the remainder of 1/999 is kept for Advance to spread.
  uint64_t units = (uint64_t)m_timebase * 250000 / fps;
  m_remainderPerQf = 0;
  if (m_settings.lDropFrame) {
    m_remainderPerQf = (LONG)((units * 1000) % 999);
    units = units * 1000 / 999;
  }
  m_unitsPerQf = (DWORD)units;
  clock.Run();
}

void CTimeCodeSource::Stop() {
  CSeqClock& clock = m_client->clock;
  clock.Pause();
  SendStop();
  CommonStop();
  m_waiting = m_chasing = m_playing = 0;
  clock.SetThreshold(0);
  clock.SetCount(0);
  clock.Run();
}

// The start point in quarter frames, brought forward by one timer tick rounded up. Frame 100 with
// a tick of 1.5 quarter frames gives 400 - 2 = 398.
LONG CTimeCodeSource::StartQuarterFrame() const {
  DWORD len = m_client->clock.TickLength();
  LONG up = m_unitsPerQf ? (LONG)((len + m_unitsPerQf - 1) / m_unitsPerQf) : 0;
  return 4 * m_startFrame - up;
}

LONG CTimeCodeSource::FrameCount(int hours, int minutes, int seconds, int frames) {
  LONG fps = m_settings.lFramesPerSec > 0 ? m_settings.lFramesPerSec : 30;
  LONG n;
  if ((hours & 0x1F) == 23 && minutes == 59) {
    // Gives negative numbers that run up to 0 at midnight: 23:59:58 frame 10 at 30 per second is
    // -50.
    n = frames + (seconds - 60) * fps;   // the last minute before midnight is pre-roll
  } else {
    n = frames + (seconds + 60 * minutes + 3600 * (hours & 0x1F)) * fps;
    if (m_settings.lDropFrame) {
      // Drop frame skips two numbers each minute except every tenth, so 18000 numbers stand for
      // 17982 frames. The steps run from the largest down and the first match counts: 1802 becomes
      // 1800.
      LONG r = n % 18000;
      static const LONG kSteps[][2] = {{16202, 18}, {14402, 16}, {12602, 14}, {10802, 12}, {9002, 10},
                                       {7202, 8},   {5402, 6},   {3602, 4},   {1802, 2}};
      for (auto& st : kSteps)
        if (r >= st[0]) {
          r -= st[1];
          break;
        }
      n = r + (n / 18000) * 17982;
    }
  }
  // OnQuarterFrame uses this to tell which half of an eight quarter-frame cycle the position falls
  // in.
  m_oddPhase = (n & 1) ? 4 : 0;
  return n;
}

void CTimeCodeSource::Advance() {
  CSeqClock& clock = m_client->clock;
  // The signed difference keeps the comparison right when the 32-bit count wraps.
  while ((LONG)(clock.Count() - (m_target + m_unitsPerQf)) >= 0 && m_unitsPerQf) {
    m_target += m_unitsPerQf;
    if (m_settings.lDropFrame) {
      m_accumulator += m_remainderPerQf;
      // Remainders are summed in 999ths and passed on as one whole unit from 500 up, so the
      // rounding error does not grow with the length of the song.
      if (m_accumulator >= 500) {
        m_accumulator -= 999;
        m_target += 1;
      }
    }
    ++m_qfCount;
    ++m_qfSinceCorrection;
  }
}

void CTimeCodeSource::ReturnToWaiting() {
  m_waiting = 1;
  m_chasing = m_playing = m_startPending = 0;
  m_inSequence = 0;
}

// Chasing falls back to waiting for a new lock. Playing only sets a flag, and the song goes on
// with the clock.
void CTimeCodeSource::LoseSync() {
  if (m_chasing) ReturnToWaiting();
  else if (m_playing) m_lost = 1;
}

void CTimeCodeSource::Lock(LONG a) {
  if ((m_hours & 0x60) != (m_settings.lFormatBits & 0x60)) {
    ReturnToWaiting();
    return;
  }
  // The start is never before the SMPTE offset: position 100 with a delay of 60 gives 160, but an
  // offset of 300 gives 300.
  m_startFrame = std::max<LONG>(m_settings.lSmpteOffset, a + m_chaseDelay);
  m_qfCount = 4 * a;
  m_startQf = StartQuarterFrame();
  m_lastCorrection = timeGetTime();
  m_target = (DWORD)((int64_t)(a - m_settings.lSmpteOffset) * 4 * m_unitsPerQf);   // kept to 32 bits, as the clock count
  m_accumulator = 0;
  CSeqClock& clock = m_client->clock;
  clock.Pause();
  clock.SetThreshold(m_target);
  clock.SetCount(m_target);
  clock.Run();
  m_qfSinceCorrection = 0;
  m_state = 0;
  m_lost = 0;
  m_waiting = 0;
  m_startPending = 1;
  m_chasing = 1;
}

void CTimeCodeSource::OnQuarterFrame(BYTE data, DWORD timeMs) {
  if (!m_chasing && !m_playing && !m_waiting) return;
  if (m_chasing || m_playing) Advance();
  BYTE piece = data & 0x70;
  // A piece out of order restarts the count, so a position is used only after two complete cycles
  // in order.
  if (piece != m_expected) m_inSequence = 0;
  m_expected = (piece + 0x10) & 0x70;
  BYTE nib = data & 0x0F;
  bool decoded = false;
  LONG position = 0;
  switch (piece >> 4) {
    case 1: m_frames = (BYTE)((m_frames & 0x0F) | (nib << 4)); break;
    case 2: m_seconds = (BYTE)((m_seconds & 0xF0) | nib); break;
    case 3: m_seconds = (BYTE)((m_seconds & 0x0F) | (nib << 4)); break;
    case 4: m_minutes = (BYTE)((m_minutes & 0xF0) | nib); break;
    case 5: m_minutes = (BYTE)((m_minutes & 0x0F) | (nib << 4)); break;
    case 6: m_hours = (BYTE)((m_hours & 0xF0) | nib); break;
    case 7: m_hours = (BYTE)((m_hours & 0x0F) | (nib << 4)); break;
    case 0:
      if (m_inSequence == 2) {
        m_frames &= 0x1F;
        m_seconds &= 0x3F;
        m_minutes &= 0x3F;
        m_hours &= 0x7F;
        // Piece 0 completes the message before it, whose eight quarter frames lasted two frames,
        // hence the 2. Its own nibble belongs to the next message and is stored only after
        // decoding.
        position = FrameCount(m_hours, m_minutes, m_seconds, m_frames) + 2;
        decoded = true;
        if (m_waiting) {
          Lock(position);
          m_frames = (BYTE)((m_frames & 0xF0) | nib);
          return;
        }
      } else {
        ++m_inSequence;
      }
      m_frames = (BYTE)((m_frames & 0xF0) | nib);
      break;
  }
  if (m_waiting || !decoded) return;
  DWORD now = timeGetTime();
  if ((LONG)(now - m_lastCorrection) <= 2) return;
  m_lastCorrection = now;
  LONG fps = m_settings.lFramesPerSec > 0 ? m_settings.lFramesPerSec : 30;
  // Delay between arrival and handling, in rounded quarter frames: 20 ms at 30 frames per second
  // is 2.
  LONG late = ((LONG)(now - timeMs) * fps + 125) / 250;
  if (late < 0) late = 0;
  LONG expected = m_qfCount - late;
  LONG h = position * 4 - expected;
  // h is the full error, l the error judged only by the place in the eight quarter-frame cycle,
  // from -3 to 4. If they differ by more than 16, the first such position corrects by l, and a
  // second in a row gives up the lock.
  LONG l = ((m_oddPhase - expected + 3) & 7) - 3;
  LONG correction;
  if (h == l || std::abs(h - l) <= 16) {
    correction = h;
    m_largeErrors = 0;
  } else if (++m_largeErrors >= 2) {
    m_largeErrors = 0;
    LoseSync();
    return;
  } else {
    correction = l;
  }
  m_qfCount += correction;
  m_target += (DWORD)((int64_t)correction * m_unitsPerQf);
  if (m_settings.lDropFrame) {
    m_accumulator += correction * m_remainderPerQf;
    while (m_accumulator > 499) {
      m_accumulator -= 999;
      m_target += 1;
    }
    while (m_accumulator < -499) {
      m_accumulator += 999;
      m_target -= 1;
    }
  }
  // After a gap of 50 or more quarter frames the count is set outright instead of being corrected.
  if (m_qfSinceCorrection < 50) m_client->clock.Correct(m_target);
  else m_client->clock.SetCount(m_target);
  m_qfSinceCorrection = 0;
}

BOOL CTimeCodeSource::TakeStartTime(LONG* out) {
  if (!m_startPending) return 0;
  m_startPending = 0;
  LONG frame = m_startFrame, ticks = m_startTime;
  // The callback may change both values, so they are stored back and the start point is worked out
  // again from them.
  if (m_client->callback) m_client->callback(SEQCB_SYNCSTART, &frame, &ticks);
  m_startFrame = frame;
  m_startTime = ticks;
  m_startQf = StartQuarterFrame();
  if (out) *out = ticks;
  return 1;
}

void CTimeCodeSource::SongTick() {
  if (!m_chasing && !m_playing) return;
  Advance();
  // Advance keeps counting quarter frames by the clock, and only a correction resets this count,
  // so it measures how long time code has been absent.
  if (m_qfSinceCorrection > m_flywheel) LoseSync();
  if (m_playing && !m_chasing) TickStep();
  // Comes after the TickStep above, so the first tick is played on a later call, with the counters
  // freshly reset.
  if (m_chasing && m_qfCount >= m_startQf && m_state == 1) {
    CSeqClock& clock = m_client->clock;
    clock.Pause();
    ResetCounters();
    m_playing = 1;
    m_chasing = 0;
    m_state = 2;
    SendStartOrContinue();
    clock.SetThreshold(m_startClock - clock.TickLength());
    AudioStartNotice();
    clock.Run();
  }
}
