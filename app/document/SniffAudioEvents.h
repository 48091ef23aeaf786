// Whether a selection holds audio events: the audio commands' enabling test.
#pragma once

#include "win32/Win32Types.h"

class CTrkEvtSelection;

// TRUE when an audio event is among the selected events. With pnCount the
// selected audio events are counted into it; without, the search stops at
// the first one.
BOOL SniffAudioEvents(CTrkEvtSelection* pSel, int* pnCount = nullptr);
