// Frets and pitches on a track's guitar strings (string 1 is the highest),
// shared by the piano roll, the staff views and the fretboard.
#pragma once

class CTrackTuning;

// The fret of a pitch on a string: pitch minus the open string's pitch when
// the string exists, the pitch is not below it and the fret does not pass
// the tuning's frets; else -1.
int FretForPitch(const CTrackTuning* pTuning, int nPitch, int nString);
// The open string's pitch plus the fret; -1 for a negative fret, no tuning
// or a string out of range.
int PitchForFret(const CTrackTuning* pTuning, int nFret, int nString);
