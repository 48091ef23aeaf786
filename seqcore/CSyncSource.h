// A clock the song follows: the internal timer, MIDI clock, MIDI time code or
// the audio engine's sample position. The selected source is told of every
// song tick, drives the sync output, the metronome and the player, and
// answers the engine's questions about an external start.
#pragma once

#include <cstdlib>

#include "CAudTimeAdvise.h"
#include "CRelaxed.h"
#include "SeqCoreShared.h"
#include "win32/Win32Types.h"

struct SeqCoreClient;

class CSyncSource {
public:
  explicit CSyncSource(SeqCoreClient* client) : m_client(client) {}
  virtual ~CSyncSource() = default;

  virtual BOOL TakeStartTime(LONG* out);
  virtual BOOL IsLocked() = 0;
  virtual BOOL IsStopped() = 0;
  virtual DWORD GetPosition() { return 0; }
  virtual BOOL Open(const SeqSyncSettings* settings) = 0;
  virtual void Close();
  virtual void Start(LONG ticks) = 0;
  virtual void ConfirmStart() {}
  virtual BOOL IsInputActive() { return m_running || m_inputEnabled; }
  virtual void Stop() = 0;
  virtual void SongTick() {}
  virtual void SetRate(DWORD rate) {}
  virtual void OnSongPosition(DWORD sixteenths) {}
  virtual void OnStart() {}
  virtual void OnContinue() {}
  virtual void OnClock() {}
  virtual void OnStop() {}
  virtual void OnQuarterFrame(BYTE data, DWORD timeMs) {}
  virtual LONG TicksPerStep() { return 1; }

  void SetTimebase(DWORD ppq);
  // Counter reset, at starts and loop jumps.
  void ResetCounters();
  // Song ticks counted for input stamps since the last stamp; the count then
  // restarts from `keep`.
  LONG TakeInputTicks();
  void KeepInputTicks(LONG keep) { m_inputTicks = keep; }

  CRelaxed<BOOL> m_running = 0;
  CRelaxed<DWORD> m_startClock = 0;
  CRelaxed<BOOL> m_startPending = 0;
  CRelaxed<LONG> m_startTime = 0;
  CRelaxed<DWORD> m_timebase = 120;
  CRelaxed<LONG> m_ticksPerClock = 5;
  SeqSyncSettings m_settings = {};
  CRelaxed<BOOL> m_inputEnabled = 0;

protected:
  void OpenCommon(const SeqSyncSettings* settings);
  // The common part, then the timer with the clock running at 100 BPM.
  BOOL OpenRunningClock(const SeqSyncSettings* settings);
  void TickStep();
  void CommonStop();
  void SendStartOrContinue();
  void SendStop();
  void AudioStartNotice();

  SeqCoreClient* m_client;
  CRelaxed<LONG> m_inputTicks = 0;
  CRelaxed<LONG> m_clockCountdown = 1;
  CRelaxed<LONG> m_stepCountdown = 241;
  CRelaxed<LONG> m_playerCountdown = 1;
  CRelaxed<LONG> m_lastInterval = 0;
};

class CInternalSource : public CSyncSource {
public:
  using CSyncSource::CSyncSource;
  BOOL IsLocked() override { return 1; }
  BOOL IsStopped() override { return 0; }
  BOOL Open(const SeqSyncSettings* settings) override;
  void Start(LONG ticks) override;
  void Stop() override;
  void SongTick() override { TickStep(); }
  void SetRate(DWORD rate) override;

protected:
  DWORD m_rate = 64;
};

// Follows the audio engine's sample position; otherwise the internal clock.
class CAudioSource : public CInternalSource {
public:
  explicit CAudioSource(SeqCoreClient* client) : CInternalSource(client), m_advise(this) {}
  void Start(LONG ticks) override;
  void Stop() override;
  void SongTick() override {
    if (m_playing) TickStep();
  }
  void SetRate(DWORD) override {}
  CAudTimeAdvise* Advise() { return &m_advise; }
  DWORD m_sampleRate = 44100;

private:
  class CAdvise : public CAudTimeAdvise {
  public:
    explicit CAdvise(CAudioSource* s) : m_s(s) {}
    void OnStart(DWORD sample) override { m_s->m_lastSample = sample; }
    void OnNewTime(DWORD sample, DWORD) override;
    void OnStop() override {}

  private:
    CAudioSource* m_s;
  };
  CAdvise m_advise;
  BOOL m_playing = 0;
  DWORD m_lastSample = 0;
};

// Song ticks come from incoming MIDI clocks; the clock itself never runs.
class CMidiClockSource : public CSyncSource {
public:
  using CSyncSource::CSyncSource;
  BOOL IsLocked() override { return m_started; }
  BOOL IsStopped() override { return m_stopped; }
  BOOL Open(const SeqSyncSettings* settings) override;
  void Close() override;
  void Start(LONG ticks) override;
  // From here the clocks step the player: what the client did to it before
  // (a stop's flush) is the callback's once it reads this state.
  void ConfirmStart() override { m_state.Publish(3); }
  BOOL IsInputActive() override { return m_running ? m_state > 2 : m_inputEnabled.Get(); }
  void Stop() override;
  void OnSongPosition(DWORD sixteenths) override;
  void OnStart() override;
  void OnContinue() override;
  void OnClock() override;
  void OnStop() override {
    m_state = 0;
    m_stopped = 1;
  }
  LONG TicksPerStep() override { return m_ticksPerClock; }

private:
  // Set by the client (Start, ConfirmStart, Stop, the two queries) and by the
  // timer callback that dispatches the incoming clocks: whole values.
  CRelaxed<int> m_state = 0;
  CRelaxed<LONG> m_clocks = 0;
  CRelaxed<BOOL> m_started = 0;
  CRelaxed<BOOL> m_stopped = 0;
};

// Chases incoming MIDI time code and keeps the clock on it.
class CTimeCodeSource : public CSyncSource {
public:
  using CSyncSource::CSyncSource;
  BOOL TakeStartTime(LONG* out) override;
  BOOL IsLocked() override { return m_playing; }
  BOOL IsStopped() override { return m_lost; }
  DWORD GetPosition() override { return (DWORD)m_qfCount; }
  BOOL Open(const SeqSyncSettings* settings) override;
  void Start(LONG ticks) override;
  void ConfirmStart() override {
    if (m_state == 0 || m_state == 1) m_state = 1;
  }
  BOOL IsInputActive() override { return m_running ? m_state > 0 : m_inputEnabled.Get(); }
  void Stop() override;
  void SongTick() override;
  void OnQuarterFrame(BYTE data, DWORD timeMs) override;

  // Frame count of a time code (drop-frame numbering when set); sets the
  // odd-frame phase.
  LONG FrameCount(int hours, int minutes, int seconds, int frames);

private:
  void Advance();
  void Lock(LONG position);
  void ReturnToWaiting();
  void LoseSync();
  LONG StartQuarterFrame() const;

  // Read or set by the client (Start, ConfirmStart, Stop, the queries) and
  // by the timer callback: whole values.
  CRelaxed<int> m_state = 0;
  CRelaxed<BOOL> m_waiting = 0, m_chasing = 0, m_playing = 0, m_lost = 0;
  BYTE m_hours = 0, m_minutes = 0, m_seconds = 0, m_frames = 0;
  BYTE m_expected = 0;
  int m_largeErrors = 0;
  LONG m_flywheel = 60;
  LONG m_chaseDelay = 30;
  DWORD m_unitsPerQf = 0;
  LONG m_remainderPerQf = 0;
  DWORD m_target = 0;
  LONG m_accumulator = 0;
  CRelaxed<LONG> m_qfCount = 0;   // read by GetPosition on client threads
  LONG m_qfSinceCorrection = 0;
  DWORD m_lastCorrection = 0;
  int m_inSequence = 0;
  LONG m_startQf = 0;
  LONG m_oddPhase = 0;
  LONG m_startFrame = 0;
};
