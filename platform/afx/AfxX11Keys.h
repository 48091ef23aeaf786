// The X server's own keyboard state. A press that waits, not yet dispatched,
// in the program's event queue (a long run on the user-interface thread
// reads no events) is already down at the server; asking it dispatches
// nothing. Only where the program runs on an X display (also XWayland); the
// answer is kept for a few milliseconds, so that asking often stays cheap.
#pragma once

// 1 down, 0 up; -1 when it cannot be known (no X display, or a key code it
// does not map: Escape, Shift, Control and Alt are mapped).
int AfxX11KeyDown(int vk);

// Whether the lock key's indicator (Caps Lock, Num Lock or Scroll Lock by
// their virtual-key codes) is lit at the X server: 1 on, 0 off, -1 when it
// cannot be known (no X display, no such indicator).
int AfxX11LockOn(int vk);

// Raises the top-level window of an X client whose class (WM_CLASS) is
// `cls`, asking a window manager to activate it: how the program brings a
// running helper program forward. False when none is found or the program
// runs on no X display.
bool AfxX11RaiseWindowOfClass(const char* cls);
