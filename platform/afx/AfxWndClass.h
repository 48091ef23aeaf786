// Windows of the program's own registered classes, by handle: a window made
// without an object of the program's (its class's procedure hears every
// message, the creation parameter reaches WM_CREATE as lpCreateParams, the
// class's extra bytes are read and written by GetWindowLongPtr and
// SetWindowLongPtr at byte offsets from 0), the window's own scroll bars,
// and a DC's window origin.
#pragma once

#include "CWnd.h"

// The layer gives the window an object that goes with it; a child's menu
// argument is its id. Null on failure.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND h);

// A window's own scroll bars (SB_HORZ, SB_VERT), as CWnd's.
int SetScrollPos(HWND h, int nBar, int pos, BOOL redraw);
int GetScrollPos(HWND h, int nBar);
BOOL SetScrollRange(HWND h, int nBar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND h, int nBar, int* min, int* max);

// The DC's window origin, as CDC::SetWindowOrg; the old one into old (when
// not null).
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
