// Whether a selection holds audio events: the audio commands' enabling test.
#pragma once

#include "win32/Win32Types.h"

class CTrkEvtSelection;

// TRUE when a selected wave event overlaps the selection's time range (its
// start before Thru, its end after From, in samples). With pnCount every
// such event is counted into it; without, the search stops at the first.
BOOL SniffAudioEvents(CTrkEvtSelection* pSel, int* pnCount = nullptr);
