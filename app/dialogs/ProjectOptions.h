// Project Options: the sheet of one song's settings (Clock, Metronome, MIDI
// Input, MIDI Out), filled from the document's song and written back only on
// OK, each group handed to the macro recorder as the KSL call that sets it.
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;

// nStartPage -1 opens the page active when the sheet last closed and
// remembers it again on closing; any other page opens that one and leaves
// the remembered page alone.
void ShowProjectOptions(CTarvelinDoc* pDoc, int nStartPage);
// The page -1 opens next (until the program exits).
int GetRememberedProjectOptionsPage();

// Moves the SMPTE offset, and on the user's word the locked markers with it:
// 1 when the offset changed, 0 when it stayed (equal, or the user cancelled).
int ApplySmpteOffsetChange(CTarvelinDoc* pDoc, LONG nNewOffset, LONG nOldOffset, int nOldFramesPer100);
