// Mouse cursors: the standard shapes, cursor resources of a module (a PNG
// with its hot spot), the current cursor and WM_SETCURSOR.
//
// The current cursor is the shape the pointer shows over the window that
// has the mouse: the window holding the capture, else the one the pointer
// last moved over. Each mouse move or press that no capture holds first
// asks the window under the pointer with WM_SETCURSOR (wParam the window,
// lParam the hit code and the mouse message); a window that answers TRUE has
// set the cursor itself. The default processing asks the parent first, then
// shows the cursor of the window's class when it has one.
#pragma once

#include "AfxGdi.h"
#include "win32/Win32Types.h"

// The standard shapes, by the numbers the platform gives them.
#define IDC_ARROW ((LPCSTR)(uintptr_t)32512)
#define IDC_IBEAM ((LPCSTR)(uintptr_t)32513)
#define IDC_WAIT ((LPCSTR)(uintptr_t)32514)
#define IDC_CROSS ((LPCSTR)(uintptr_t)32515)
#define IDC_UPARROW ((LPCSTR)(uintptr_t)32516)
#define IDC_SIZENWSE ((LPCSTR)(uintptr_t)32642)
#define IDC_SIZENESW ((LPCSTR)(uintptr_t)32643)
#define IDC_SIZEWE ((LPCSTR)(uintptr_t)32644)
#define IDC_SIZENS ((LPCSTR)(uintptr_t)32645)
#define IDC_SIZEALL ((LPCSTR)(uintptr_t)32646)
#define IDC_NO ((LPCSTR)(uintptr_t)32648)
#define IDC_HAND ((LPCSTR)(uintptr_t)32649)
#define IDC_APPSTARTING ((LPCSTR)(uintptr_t)32650)

// A null module and a standard id: the shared standard cursor (never
// freed, DestroyCursor leaves it). Otherwise the CURSOR resource of the id
// in the module, or in the resource modules when the module has none: a new
// cursor that DestroyCursor frees. Null when there is no such cursor.
HCURSOR LoadCursor(HINSTANCE module, LPCSTR name);
// Frees a cursor LoadCursor made from a resource; FALSE for any other handle.
BOOL DestroyCursor(HCURSOR cursor);
// Makes the cursor the current one (null: none shows); the one before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Hides (FALSE) or shows (TRUE) the pointer by a display count, which each
// call lowers or raises: the pointer shows while the count is 0 or more.
// The new count.
int ShowCursor(BOOL show);

// The layer's side: the cursor's hot spot and picture size (FALSE for an
// unknown handle), and the Qt shape or picture a handle stands for.
BOOL AfxGetCursorInfo(HCURSOR cursor, POINT* hotSpot, SIZE* size);
// The standard id a shared cursor was loaded by; 0 for others.
UINT AfxStandardCursorId(HCURSOR cursor);
// The cursor's picture (ARGB) with its hot spot: a resource cursor's own, a
// standard shape's drawn by the layer (the arrow, the no-drop sign; the
// others a cross of their size). Null for an unknown handle.
class QImage;
QImage AfxCursorPicture(HCURSOR cursor, POINT* hotSpot);
// The pointer's display count (0: shown).
int AfxCursorDisplayCount();
