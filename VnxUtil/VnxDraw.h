// The drawing kit that the program's windows share: facts about the display,
// placing a window, bitmaps in the current system colours, owner-drawn
// bitmap buttons, flicker-free text, 1-pixel 3-D frames, mouse auto-repeat,
// colour arithmetic and gradient fills that follow the display's depth.
#pragma once

#include "Afx.h"

// 2 to the power of (bits per pixel x planes) of the display, the exponent
// limited to 31; asked once per process and kept.
DWORD GetDisplayColorCount();
// Forgets the kept colour count, so that the next call asks the display
// again (tests that pretend another display depth).
void ResetDisplayColorCount();
BOOL IsHighColorDisplay();

// The desktop's work area, or the desktop window's rectangle when the work
// area cannot be read; returns the rectangle given.
LPRECT GetDesktopWorkArea(LPRECT out);
// Centres the window on the work area, keeping its size.
BOOL CenterWindowOnWorkArea(HWND wnd, BOOL repaint);

// A bitmap resource with its four key colours (black, dark grey, light grey,
// white) replaced by the system colours of the four indexes; with the mono
// flag light grey becomes the colour of the third index and every other
// colour that of the second. Null when the resource is missing.
HBITMAP LoadSysColorBitmap(HINSTANCE inst, LPCSTR name, BOOL mono, int iBlack = COLOR_BTNTEXT,
                           int iDarkGrey = COLOR_BTNSHADOW, int iLightGrey = COLOR_BTNFACE,
                           int iWhite = COLOR_BTNHIGHLIGHT);
// Draws an owner-drawn push button showing the bitmap resource.
void DrawBitmapButton(HINSTANCE inst, LPCSTR name, const DRAWITEMSTRUCT* item);

// One line of text in a rectangle, the area around it erased in the
// background colour, so that repeated drawing does not flicker. With
// DT_WORDBREAK, text that does not fit on one line is wrapped.
void DrawTextInRect(HDC dc, LPCRECT r, LPCSTR text, int len, UINT format);

// 1-pixel frames: shadow on the top and left and highlight on the bottom and
// right (sunken), or the other way round (raised). The stock black pen is
// left selected.
void DrawSunkenFrame(HDC dc, LPCRECT r);
void DrawRaisedFrame(HDC dc, LPCRECT r);

// Waits (polling) until the delay has passed since the current message while
// the left button is held, then posts the window a WM_MOUSEMOVE with
// MK_LBUTTON at the cursor; returns at once when the button is up.
void AutoRepeatMouse(HWND wnd, HWND update, UINT delay);

// Colour arithmetic per channel, each result limited to 0..255.
COLORREF ScaleColor(COLORREF c, int num, int den);
COLORREF BlendColor(COLORREF c1, COLORREF c2, int num, int den);

// Gradient fills. When gradients are switched off or the display shows
// fewer than 256 colours they fill solid with the solid colour (the start
// colour when it is (COLORREF)-1). The DC's background colour is restored.
void SetGradientPalette(HPALETTE pal);
void SetGradientFillsEnabled(BOOL on);
BOOL GetGradientFillsEnabled();
void GradientFillHorz(CDC* dc, LPCRECT r, COLORREF c0, COLORREF c1, COLORREF solid);
void GradientFillVert(CDC* dc, LPCRECT r, COLORREF c0, COLORREF c1, COLORREF solid);
void GradientFillVertDithered(CDC* dc, LPCRECT r, COLORREF c0, COLORREF c1, COLORREF solid);
