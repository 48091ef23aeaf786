// The zoom controls an editing frame sets into its splitter's shared scroll
// bars: below the vertical bar of a row, from top to bottom, and right of
// the horizontal bar of a column, from left to right. In each strip the
// control before the last is an 8-pixel fader and every other one is as
// wide as the bar. A bar too short for its controls keeps its length and
// they hide.
#pragma once

#include <span>

class CSplitterWnd;
class CWnd;

void PlaceSplitterBarControls(CSplitterWnd& splitter, int nRow, int nCol, std::span<CWnd* const> vert,
                              std::span<CWnd* const> horz);
