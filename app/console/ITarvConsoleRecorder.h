// What the track console's controls ask of the console that shows them and
// of the strip that made them: whether moves are being recorded now, the
// song they are recorded into, the flag that makes the console commit after
// the stop, and the strip's own handling of a value that remote control
// brings. The track console and its strips implement them.
#pragma once

#include "win32/Win32Types.h"

class CSeq;
class CTarvConsoleControl;

class ITarvConsoleRecorder {
public:
  // TRUE while this console holds the recording role with fader recording on.
  virtual BOOL IsFaderRecording() = 0;
  // The song of the console's document.
  virtual CSeq* GetRecordSong() = 0;
  // A segment was opened: the console commits after the stop.
  virtual void SetMovesRecorded() = 0;

protected:
  ~ITarvConsoleRecorder() = default;
};

class ITarvControlStrip {
public:
  // The console of the strip; null while it has none.
  virtual ITarvConsoleRecorder* GetRecorder() = 0;
  // A value for one of the strip's controls (remote control); changed says
  // which parts of the strip's state moved.
  virtual void ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) = 0;

protected:
  ~ITarvControlStrip() = default;
};
