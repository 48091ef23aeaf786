// The geometry and the editing rules of a chord grid in a window of a given
// size: where the diagram goes, which string and row a point is on, the
// finger that a click sets next, and moving every fingered string by a
// number of frets.
#pragma once

class CEvent;

struct ChordGridLayout {
  int sx = 0, fy = 0;  // string and fret spacing
  int x = 0, y = 0;    // the diagram's centre and lowest fret line
  // Laid out for a window of W x H pixels.
  static ChordGridLayout ForSize(int nWidth, int nHeight);
  // The nearest string (may be outside 0..n-1) and the row: 0 above the top
  // fret line, 1 to 4 the fret cells from the top, 5 and more below the
  // grid, negative above row 0.
  int StringAt(int px, int nStrings) const;
  int RowAt(int py) const;
};

// After a click with finger 1..5 the choice moves on: 1 > 2 > 3 > 4 > 1,
// the thumb back to 1.
int NextChordFinger(int nFinger);
// Every fingered string (fret above 0) moves by nDelta frets; one that
// would land on 0 becomes open, one below 0 muted.
void ShiftChordFrets(CEvent& chord, int nDelta);
