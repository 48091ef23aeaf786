// The zoom controls an editing frame sets into its splitter's shared scroll
// bars: below the vertical bar of a row, from top to bottom, three buttons
// and an 8-pixel fader (each as wide as the bar); right of the horizontal
// bar of a column, from left to right, a button, an 8-pixel fader and a
// button. A bar too short for its controls keeps its length and they hide.
#pragma once

class CSplitterWnd;
class CWnd;

// vert: the four controls of the vertical strip in their order (button,
// button, fader, button); horz: the three of the horizontal strip.
void PlaceSplitterBarControls(CSplitterWnd& splitter, int nRow, int nCol, CWnd* const vert[4], CWnd* const horz[3]);
