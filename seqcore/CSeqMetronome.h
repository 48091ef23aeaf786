// The metronome: a click on the speaker and/or a MIDI note on each beat,
// accented on the first beat of a measure, advanced once per MIDI clock.
#pragma once

#include "SeqCoreShared.h"
#include "mme/MmSystem.h"

class CSeqMetronome {
public:
  void Reset();   // the values at Open
  void Start(DWORD startCount, const SeqMetronomeSettings* s);
  void Stop();
  void Clock();
  void Restart() { m_count = m_restart; }
  void SetBeatsPerMeasure(DWORD n) { m_beatsPerMeasure = n; }
  void SetClocksPerBeat(DWORD n) { m_clocksPerBeat = n; }

  BOOL m_on = 0;
  BOOL m_accent = 1;
  DWORD m_count = 0;
  DWORD m_restart = 0;
  DWORD m_clocksPerBeat = 24;
  DWORD m_beatsPerMeasure = 4;
  BOOL m_speaker = 1;
  BOOL m_midi = 0;
  HMIDIOUT m_out = nullptr;
  DWORD m_channel = 0;
  DWORD m_accentKey = 36;
  DWORD m_beatKey = 38;
  DWORD m_accentVelocity = 127;
  DWORD m_beatVelocity = 100;
  DWORD m_noteLength = 6;
  BOOL m_accentSounding = 0;
  BOOL m_beatSounding = 0;

private:
  void Silence();
};
