// The panel dialogs' small vertical spin window, class "DialvaneSpinCtrl":
// an up arrow, a middle thumb and a down arrow. It has no value of its own;
// it steps its buddy (the edit field it stands beside, given as the
// creation parameter) by sending it WM_VSCROLL with SB_LINEUP / SB_LINEDOWN,
// or SB_PAGEUP / SB_PAGEDOWN while the right button is held.
//
// Holding an arrow steps at the press, 500 ms later and then every 50 ms
// (on the layer's clock, so a test can step it); dragging the thumb gives
// one step per poll in the direction the pointer moved, and the pointer is
// put back at the press height. Tracking holds the mouse capture and ends
// when both buttons are up, the buddy is disabled, another window takes
// the capture or the pointer leaves the pressed arrow.
#pragma once

#include "win32/Win32Types.h"

#include "CRect.h"

constexpr char kSpinCtrlClass[] = "DialvaneSpinCtrl";

// Registers the class once; FALSE when it could not be registered.
BOOL RegisterSpinCtrlClass();

// The mouse buttons as the current message saw them.
BOOL IsLeftButtonDown();
BOOL IsRightButtonDown();

// The three parts of a spin window whose client area is cx x h: each arrow
// takes two fifths of the height (rounded), the thumb what is left.
enum SpinPart { kSpinNone = 0, kSpinUp = 1, kSpinThumb = 2, kSpinDown = 3 };
void GetSpinParts(int cx, int h, RECT* up, RECT* thumb, RECT* down);
// The part under a client point (half-open rectangles, the up arrow first).
int SpinHitTest(int cx, int h, POINT p, RECT* part);

// How often a held button is looked at while tracking, in milliseconds.
constexpr UINT kSpinPollMs = 10;
