// Pitch names: MIDI keys to note names and back (C#4, Eb4, and B 3 with a
// blank for the natural), spelled by a key signature or one of three fixed
// enharmonic spellings, with a configurable octave number for keys 0 to 11;
// keys to and from diatonic staff steps; key-signature names and shifts.
#pragma once

#include "IDiatonicString.h"
#include "win32/Win32Types.h"

class CPitchStr : public IDiatonicString {
public:
  CPitchStr() = default;
  CPitchStr(const CPitchStr& o) : IDiatonicString(), m_nBaseOctave(o.m_nBaseOctave) {}
  CPitchStr& operator=(const CPitchStr& o) {
    m_nBaseOctave = o.m_nBaseOctave;
    return *this;
  }
  virtual ~CPitchStr() = default;

  // Keys 0..127, and 128 + p for the pitch class p in any octave. The buffer
  // holds at least 8 bytes. 0 and "???" for a key outside 0..139.
  int PitchToString(int key, int keySignature, char* buffer, EnharmonicSpelling spelling) const;
  // The key, 128 + p for a pitch class in any octave (only when allowed), or
  // -1; the spelling of the typed letter and accidental when asked.
  int StringToPitch(const char* text, int allowAnyOctave, int keySignature, EnharmonicSpelling* spelling) const;
  // Low byte the staff step (letter + 7 x octave), high byte the accidental
  // character, bit 15 set when the key signature implies it; 0xFFFF outside 0..127.
  unsigned short PitchToDiatonic(int key, int keySignature, EnharmonicSpelling spelling) const;
  int DiatonicToPitch(unsigned short step, int keySignature, EnharmonicSpelling* spelling) const;
  // The key signature's name from the string table; FALSE (buffer emptied)
  // outside -7..+7 or without a text.
  int GetKeySigName(int keySignature, char* buffer, int size) const;
  int GetBaseOctave() const { return m_nBaseOctave; }
  void SetBaseOctave(int octave) { m_nBaseOctave = octave; }
  // The key signature a transposition by the semitones leads to (-6..+5),
  // unchanged for whole octaves.
  static int KeysigOfs(int keySignature, int semitones);

  void Convert(int key, EnharmonicSpelling spelling, int keySignature, char* buffer) override;

  int m_nBaseOctave = 0;

private:
  static EnharmonicSpelling getSpelling(int semitone, char accidental, int keySignature);
};

// The one pitch-name object of the program.
extern CPitchStr g_pitchStr;

// String ids of the key-signature names, -7 to +7.
constexpr UINT IDS_KEYSIG_FIRST = 26712;
