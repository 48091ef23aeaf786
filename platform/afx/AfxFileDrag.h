// Windows under the pointer and files dragged out of the program.
//
// WindowFromPoint knows the program's own windows only: a point over
// another program's window, or over none, gives null. A file drag is the
// desktop's drag and drop: the files travel as their URLs (text/uri-list),
// which any program that takes dropped files accepts, and nothing of the
// program's memory goes with them.
#pragma once

#include <string>
#include <vector>

#include "AfxCursor.h"
#include "AfxDropEffect.h"
#include "win32/Win32Types.h"

// The deepest visible window of the program at the screen point; null when
// the point lies over no window of the program.
HWND WindowFromPoint(POINT screen);

// Drags the files from the source window (its left button is down) until
// the button is released: DROPEFFECT_COPY when a target took them, else
// DROPEFFECT_NONE. The pointer shows `accepted` over a target that would
// take them and `refused` elsewhere (null: the desktop's own shapes). Where
// the window system offers no drag of its own (offscreen), the layer moves
// the drag itself over the program's windows, with the same events a
// desktop drag gives them.
DWORD AfxDragFilesOut(HWND source, const std::vector<std::string>& paths, HCURSOR accepted, HCURSOR refused);
