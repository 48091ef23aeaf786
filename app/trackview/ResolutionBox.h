// The resolution box of the quantize pages: a drop-down combo box that
// offers the note values by name and takes a tick count typed in.
#pragma once

#include "win32/Win32Types.h"

class CComboBox;

// Fills the box with the note values, selecting the one *pnTicks long at
// the timebase, else showing the number; 0 becomes a sixteenth first.
void FillResolutionBox(CComboBox& box, int nTimebase, int* pnTicks);
// The box's text as ticks: a note value's length, else a decimal number.
// A text that gives no length below 1 is FALSE, or with bWarn 1 with the
// box showing "1" and the message "Illegal value. Changed to 1".
BOOL ReadResolutionBox(CComboBox& box, int nTimebase, LONG* pnTicks, BOOL bWarn);
