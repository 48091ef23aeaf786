// The program's screen colours: 26 slots in a fixed order (0 "Window
// Background", 1 "Window Text", 2 "Rules", ... 17 "Clips playing on MIDI
// ports", 18 "Clips playing on Audio ports", ... 25 "Audio view volume
// envelope"). A slot holds a colour, or a code that follows a desktop
// colour (0x10000000 window background, 0x20000000 window text, 0x30000000
// button face, 0x40000000 button text, 0x50000000 button highlight,
// 0x60000000 button shadow). The slots are stored under the key "Colors"
// of the settings root, one DWORD a slot named by the slot's name.
#pragma once

#include "AfxGdi.h"

constexpr int SCREEN_COLOR_COUNT = 26;
constexpr COLORREF SCREEN_COLOR_WINDOW = 0x10000000, SCREEN_COLOR_WINDOWTEXT = 0x20000000,
                   SCREEN_COLOR_BTNFACE = 0x30000000, SCREEN_COLOR_BTNTEXT = 0x40000000,
                   SCREEN_COLOR_BTNHIGHLIGHT = 0x50000000, SCREEN_COLOR_BTNSHADOW = 0x60000000;

// The slot's name: its label and its value name in the settings.
LPCSTR GetScreenColorName(int nSlot);
// The colour of a slot, a desktop colour resolved (a slot outside 0..25:
// the window background's).
COLORREF GetScreenColor(int nSlot);
// A desktop colour's code resolved; any other value as it is.
COLORREF ResolveScreenColor(COLORREF value);
// The slot's value as stored (a code stays a code).
COLORREF GetScreenColorValue(int nSlot);
void SetScreenColor(int nSlot, COLORREF value);
// The defaults: by the display's colour depth (below 16 bits the first set).
COLORREF GetDefaultScreenColor(int nSlot);
void ResetScreenColors();

// At start-up: the defaults, then "Color Assignments" (an index of the
// assignment choices a slot), then "Colors"; then the pens and brush.
void LoadScreenColors();
// Every slot's value to "Colors" (codes as codes).
void SaveScreenColors();
// The pens and brush made again; then every open song's views are told
// (hint 24) so that they repaint.
void ApplyScreenColors();
void RebuildScreenPens();
void FreeScreenPens();

// The shared pens of slots 2, 3 and 16 (width 0) and brush of slot 0: owned
// here, null before they are made and after FreeScreenPens (the brush is
// made on first use as well).
HPEN GetScreenPen2();
HPEN GetScreenPen3();
HPEN GetScreenPen16();
HBRUSH GetScreenBrush0();

// The colour picker's 16 custom colours, "Colors"\"Custom Colors" (64
// bytes): a stored value of another size leaves them black.
void LoadCustomColors(COLORREF* pColors, int nCount);
void SaveCustomColors(const COLORREF* pColors, int nCount);
