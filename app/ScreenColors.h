// The program's screen colours, by slot: 0 "Window Background", 1 "Window
// Text" (the KSL editor's colours), 2 "Rules", 17 "Clips playing on MIDI
// ports", 18 "Clips playing on Audio ports", and the slots between them of
// the views. The defaults follow the desktop's window colours; the screen
// colours dialog sets them.
#pragma once

#include "AfxGdi.h"

constexpr int SCREEN_COLOR_COUNT = 19;

// The colour of a slot (a slot outside 0..18: the window background's).
COLORREF GetScreenColor(int nSlot);
void SetScreenColor(int nSlot, COLORREF color);
// Back to the defaults.
void ResetScreenColors();
// The shared brush of slot 0 (owned here, rebuilt when the colour changes).
HBRUSH GetScreenBrush0();
