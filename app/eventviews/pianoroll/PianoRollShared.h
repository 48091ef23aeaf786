// Small pieces the piano roll's panes and tools share: the message for a
// failed edit, inverted lines (drawn twice, they are gone) and the
// horizontal scroll bar's 32-bit thumb position.
#pragma once

#include "CRect.h"
#include "win32/Win32Types.h"

class CDC;
class CSplitterWnd;

// String 17146 "Out of memory."; FALSE, for a caller to return.
BOOL ShowPianoRollOutOfMemory();
// An inverted rectangle outline or line with a black pen of a style and
// width.
void InvertOutline(CDC& dc, const CRect& r, int nStyle, int nWidth);
void InvertLine(CDC& dc, int x0, int y0, int x1, int y1, int nStyle, int nWidth);
// A horizontal scroll code's position: during a thumb drag the bar's track
// position (32 bits), else the message's.
LONG HorzScrollPos(CSplitterWnd* pSplitter, UINT nCode, LONG nPos);
