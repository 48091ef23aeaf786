/*
 * Counts MIDI clocks and sounds the beats on the speaker, as MIDI notes, or both. Start loads the
 * settings and the count, Clock moves it on and begins and ends the sounds, and the sounding flags
 * tell Silence which note to end.
 */
#include "CSeqMetronome.h"

#include "CSeqInput.h"
#include "win32/Win32Beep.h"

void CSeqMetronome::Reset() { *this = CSeqMetronome(); }

void CSeqMetronome::Start(DWORD startCount, const SeqMetronomeSettings* s) {
  if (s) {
    m_accent = s->lAccent != 0;
    m_speaker = s->lSpeaker != 0;
    m_midi = s->lMidi != 0;
    m_channel = (DWORD)s->lChannel & 0x0F;
    m_accentKey = (DWORD)s->lAccentKey & 0x7F;
    m_beatKey = (DWORD)s->lBeatKey & 0x7F;
    m_accentVelocity = (DWORD)s->lAccentVelocity & 0x7F;
    m_beatVelocity = (DWORD)s->lBeatVelocity & 0x7F;
    m_noteLength = (DWORD)s->lNoteLength;
    m_out = (HMIDIOUT)(uintptr_t)s->hOut;
  }
  m_count = m_restart = startCount;
  m_on = 1;
}

void CSeqMetronome::Stop() {
  m_on = 0;
  if (m_speaker) Beep(37, 0);
  if (m_midi) Silence();
}

// Note-ons with velocity 0 serve as the note-offs.
void CSeqMetronome::Silence() {
  if (m_accentSounding) {
    if (m_out) SeqSend(m_out, 0x90 | m_channel | (m_accentKey << 8));
    m_accentSounding = 0;
  }
  if (m_beatSounding) {
    if (m_out) SeqSend(m_out, 0x90 | m_channel | (m_beatKey << 8));
    m_beatSounding = 0;
  }
}

void CSeqMetronome::Clock() {
  if (!m_on) return;
  DWORD perBeat = m_clocksPerBeat ? m_clocksPerBeat.Get() : 24;
  // Beats fall where the remainder is 1: with 24 clocks and 4 beats at counts 1, 25, 49 and 73.
  // Count 96 goes back to 0, so the next clock is the accented 1.
  ++m_count;
  DWORD c = m_count % perBeat;
  if (c == 1) {
    bool accent = m_accent && m_count == 1;
    if (m_speaker) Beep(accent ? 3000 : 1500, 0xFFFFFFFF);
    if (m_midi && m_out) {
      Silence();
      DWORD key = accent ? m_accentKey : m_beatKey, vel = accent ? m_accentVelocity : m_beatVelocity;
      SeqSend(m_out, 0x90 | m_channel | (key << 8) | (vel << 16));
      if (accent) m_accentSounding = 1;
      else m_beatSounding = 1;
    }
  } else if (c == 2) {
    if (m_speaker) Beep(37, 0);
  } else if (m_count >= perBeat * m_beatsPerMeasure) {
    m_count = 0;
  }
  // The default 6 ends a note five clocks after it began.
  if (c == m_noteLength && m_midi) Silence();
}
