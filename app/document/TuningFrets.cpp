/*
 * Converts between pitches and frets by offset from the open string's note: on a string tuned to
 * 64, pitch 67 is fret 3, and fret 3 gives 67 again.
 */
#include "TuningFrets.h"

#include "CTrackTuning.h"

int FretForPitch(const CTrackTuning* pTuning, int nPitch, int nString) {
  if (!pTuning || nString < 1 || nString > pTuning->GetStringCount()) return -1;
  int nFret = nPitch - pTuning->GetStringNote(nString);
  if (nFret < 0 || nFret > pTuning->m_nFrets) return -1;
  return nFret;
}

int PitchForFret(const CTrackTuning* pTuning, int nFret, int nString) {
  if (!pTuning || nFret < 0 || nString < 1 || nString > pTuning->GetStringCount()) return -1;
  return pTuning->GetStringNote(nString) + nFret;
}
