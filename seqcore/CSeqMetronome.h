// The metronome: a click on the speaker and/or a MIDI note on each beat,
// accented on the first beat of a measure, advanced once per MIDI clock.
#pragma once

#include "SeqCoreShared.h"
#include "CRelaxed.h"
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

  CRelaxed<BOOL> m_on = 0;
  CRelaxed<BOOL> m_accent = 1;
  CRelaxed<DWORD> m_count = 0;
  CRelaxed<DWORD> m_restart = 0;
  CRelaxed<DWORD> m_clocksPerBeat = 24;
  CRelaxed<DWORD> m_beatsPerMeasure = 4;
  CRelaxed<BOOL> m_speaker = 1;
  CRelaxed<BOOL> m_midi = 0;
  CRelaxed<HMIDIOUT> m_out = nullptr;
  CRelaxed<DWORD> m_channel = 0;
  CRelaxed<DWORD> m_accentKey = 36;
  CRelaxed<DWORD> m_beatKey = 38;
  CRelaxed<DWORD> m_accentVelocity = 127;
  CRelaxed<DWORD> m_beatVelocity = 100;
  CRelaxed<DWORD> m_noteLength = 6;
  CRelaxed<BOOL> m_accentSounding = 0;
  CRelaxed<BOOL> m_beatSounding = 0;

private:
  void Silence();
};
