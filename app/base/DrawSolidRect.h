// A solid black rectangle between two corners in logical units, on screens,
// plotters and printers alike: the bars and marks of the event, file
// information and marker views and of engraved notation. However far the
// mapping scales down, a rectangle on the screen keeps at least one device
// pixel across and down, so a thin bar never vanishes.
#pragma once

#include "Afx.h"

BOOL DrawSolidRect(CDC* pDC, int x1, int y1, int x2, int y2);
