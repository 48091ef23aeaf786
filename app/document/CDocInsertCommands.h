// The song document's Insert menu, its realtime commands (step record, the
// patch cache, the clock-source and metronome buttons, Transmit MMC and the
// Faderly bank moves), the "&Go" search commands and the Tools menu with
// its external tools.
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;

class CDocInsertCommands {
 public:
  static void Install(CTarvelinDoc* pDoc);

  // The metronome switches: a BOOL of the song's metronome settings
  // inverted (FALSE becomes TRUE, anything else FALSE). They are saved with
  // the song, so the document is marked modified.
  static void ToggleMetronomeValue(CTarvelinDoc* pDoc, LONG* pValue);
  static void SetCountInUnit(CTarvelinDoc* pDoc, LONG nUnit);
  static void SetClockSource(CTarvelinDoc* pDoc, int nClock);
  static void UpdatePatchCache(CTarvelinDoc* pDoc);
  static void RunTuner(CTarvelinDoc* pDoc);
};
