// The pitch-name interface through which the engine asks the application
// for note names. The application's pitch-name object (CPitchStr of the base
// UI library) implements it and registers itself with
// SeqSetPitchNameProvider; the engine never owns it.
#pragma once

class IDiatonicString {
 public:
  enum EnharmonicSpelling {
    esKeySignature = 0,  // spell by the key signature
    esSharps = 1,        // every pitch on the letter below, with sharps
    esCommon = 2,        // C C# D Eb E F F# G G# A Bb B
    esFlats = 3,         // every pitch on the letter above, with flats
  };

  // Writes the pitch name of a MIDI key (letter, accidental, octave) into
  // a buffer of at least 12 bytes, NUL-terminated.
  virtual void Convert(int key, EnharmonicSpelling spelling, int keySignature, char* buffer) = 0;

 protected:
  ~IDiatonicString() = default;
};
