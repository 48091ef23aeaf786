// The notes the fretboard bar sounds when it steps to a chord: pitch, start
// (system milliseconds) and length (milliseconds), in three parallel lists.
// The bar's timer stops those whose time is up; before each step all of them
// stop at once. Every pitch taken off the queue gets its note-off, also when
// the lists were found not to agree and are emptied.
#pragma once

#include <functional>
#include <vector>

#include "win32/Win32Types.h"

class CFretAuditionQueue {
 public:
  using NoteOff = std::function<void(int nPitch)>;

  void Add(int nPitch, DWORD dwStart, DWORD dwLength);
  int Count() const { return (int)m_Pitch.size(); }
  // The notes whose start + length × scale / 1000 has passed at dwNow.
  void StopDue(DWORD dwNow, DWORD nScale, const NoteOff& off);
  // Everything: up to 1000 sweeps, sweep i counting each length as
  // length × (1000 − min(i, 999)) / 1000, then whatever is left.
  void StopAll(const std::function<DWORD()>& now, const NoteOff& off);

  std::vector<int> m_Pitch;
  std::vector<DWORD> m_Start, m_Length;

 private:
  // FALSE (and the queue silenced and emptied) when the lists disagree.
  BOOL Agree(const NoteOff& off);
};
