// What the MIDI edit commands need of the audio side while they run: the
// scope that counts the selected wave events (the commands begin a stretch
// group only when there are any), and the stretch of one wave event, which
// this program leaves empty.
#pragma once

#include "win32/Win32Types.h"

class CTrkEvtSelection;
class CStream;

class CAudAdviseScope {
 public:
  // With bAudioProgress the selected wave events are counted; without, the
  // count is 0 whatever is selected.
  CAudAdviseScope(CTrkEvtSelection* pSel, BOOL bAudioProgress);
  ~CAudAdviseScope() = default;
  CAudAdviseScope(const CAudAdviseScope&) = delete;
  CAudAdviseScope& operator=(const CAudAdviseScope&) = delete;

  int GetAudioCount() const { return m_nAudio; }

 private:
  int m_nAudio;
};

// The audio stretch of one wave event to a ratio of its length and a pitch
// change in semitones: it accepts every event, changes nothing and succeeds.
BOOL AcceptAnyEvent(CStream* pClip, int nIndex, CTrkEvtSelection* pSel, double dRatio, double dPitch);
