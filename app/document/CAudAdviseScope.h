// What the MIDI edit commands need of the audio side while they run: the
// scope that counts the selected wave events (the commands begin a stretch
// group only when there are any) and, for them, puts a nested progress
// display in front of the program's, and the stretch of one wave event,
// which this program leaves empty.
#pragma once

#include "IAudAdvise.h"
#include "win32/Win32Types.h"

class CTrkEvtSelection;
class CStream;

class CAudAdviseScope : public CAudProgressAdvise {
 public:
  // With bAudioProgress the selected wave events are counted and, when
  // there are any, the scope's own progress advise is installed until it
  // ends; without, the count is 0 whatever is selected.
  CAudAdviseScope(CTrkEvtSelection* pSel, BOOL bAudioProgress);
  ~CAudAdviseScope();
  CAudAdviseScope(const CAudAdviseScope&) = delete;
  CAudAdviseScope& operator=(const CAudAdviseScope&) = delete;

  int GetAudioCount() const { return m_nAudio; }

  // Each report of the audio operations goes on to the program's own
  // progress display.
  BOOL OnProgress(LONG done, LONG total, LPCSTR text, DWORD id) override;

 private:
  int m_nAudio;
  BOOL m_bInstalled;
  CAudProgressAdvise* m_pOuter;  // the program's, restored at the end
};

// The audio stretch of one wave event to a ratio of its length and a pitch
// change in semitones: it accepts every event, changes nothing and succeeds.
BOOL AcceptAnyEvent(CStream* pClip, int nIndex, CTrkEvtSelection* pSel, double dRatio, double dPitch);
