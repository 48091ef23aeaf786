// Whether wave events lie among a selection's selected events, inside its
// sample range (the Copy, Cut and Delete dialogs enable "Split Audio
// Events" by it).
#pragma once

#include "win32/Win32Types.h"

class CTrkEvtSelection;

BOOL SelectionHasAudioInRange(CTrkEvtSelection* pSel);
