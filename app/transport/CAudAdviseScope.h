// What the long edit commands need of the audio side while they run: the
// scope that counts the selected wave events and, when there are any, makes
// the program's nested progress display the engine's for one step per
// event; and the stretch of one wave event, which this program leaves empty.
#pragma once

#include "win32/Win32Types.h"

class CTrkEvtSelection;
class CStream;

class CAudAdviseScope {
 public:
  // With bAudioProgress the selected wave events in the range are counted
  // and, when there are any, the nested sink is installed with that many
  // steps; without, the count is 0 whatever is selected. The end of the
  // scope closes the nested display and puts the single sink back.
  CAudAdviseScope(CTrkEvtSelection* pSel, BOOL bAudioProgress);
  ~CAudAdviseScope();
  CAudAdviseScope(const CAudAdviseScope&) = delete;
  CAudAdviseScope& operator=(const CAudAdviseScope&) = delete;

  int GetAudioCount() const { return m_nAudio; }

 private:
  int m_nAudio;
  BOOL m_bInstalled;
};

// The audio stretch of one wave event to a ratio of its length and a pitch
// change in semitones: it accepts every event, changes nothing and succeeds.
BOOL AcceptAnyEvent(CStream* pClip, int nIndex, CTrkEvtSelection* pSel, double dRatio, double dPitch);
