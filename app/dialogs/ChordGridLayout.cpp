/*
 * Sizes a chord diagram from its window and maps a point back to a string and row with
 * whole-number arithmetic, so hits agree with the spacing and origin that ForSize chose.
 */
#include "ChordGridLayout.h"

#include "CEvent.h"
#include "win32/Win32Types.h"

// Floor division: points left of or above the grid give negative results.
static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

ChordGridLayout ChordGridLayout::ForSize(int nWidth, int nHeight) {
  ChordGridLayout l;
  l.sx = MulDiv(nWidth, 1, 10);
  l.fy = MulDiv(l.sx, 7, 5);
  l.x = nWidth / 2 - l.fy;
  l.y = 3 * l.fy + nHeight / 2;
  return l;
}

int ChordGridLayout::StringAt(int px, int nStrings) const {
  if (sx <= 0) return -1;
  // The 20 puts in 10 extra spacings, which the 10 takes out again: with sx 20 and 6 strings, px
  // equal to x gives 260 / 20 - 10 = 3.
  return FloorDiv(MulDiv(sx, nStrings + 20, 2) + px - x, sx) - 10;
}

int ChordGridLayout::RowAt(int py) const {
  if (fy <= 0) return -1;
  return FloorDiv(15 * fy - y + py, fy) - 10;
}

int NextChordFinger(int nFinger) { return nFinger >= 1 && nFinger <= 3 ? nFinger + 1 : 1; }

void ShiftChordFrets(CEvent& chord, int nDelta) {
  for (int i = 0, n = chord.GetChordStringCount(); i < n; ++i) {
    const int fret = chord.GetChordFret(i);
    if (fret <= 0) continue;
    const int moved = fret + nDelta;
    if (moved >= 1) {
      chord.SetChordFret(i, moved);
    } else {
      chord.SetChordFret(i, 0);
      chord.SetChordFinger(i, moved == 0 ? 0 : -1);
    }
  }
}
