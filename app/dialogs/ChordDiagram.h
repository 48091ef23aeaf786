// Chord events as fretboard diagrams: the base fret a grid is drawn from,
// the diagram with its dots, open and muted marks, barres and "%d fr."
// label, and the chord's name with its flats and sharps as music symbols.
// Also the two rules the chord library keeps its chords by: the order of
// chord names and when two grids are the same chord.
#pragma once

#include "win32/Win32Types.h"

class CDC;
class CEvent;
class CFont;

// 0 when the chord has no fingered string or its highest fingered fret is
// below 5; otherwise its lowest fingered fret minus 1.
int GetChordFretRange(const CEvent& chord);
// Centred on x with the lowest fret line at y, the name above; only the
// name at (x, y) without strings or when bGrid is FALSE. pHighlight: six
// flags, the strings drawn in the "Note that is on" colour (or null).
void DrawChordDiagram(CDC* pDC, const CEvent& chord, int x, int y, int sx, int fy, BOOL bGrid,
                      const BOOL* pHighlight);
// The name up to a "[" remark, without the blanks around it; flats ("b")
// and sharps ("#") raised and drawn in the symbol font.
void DrawChordName(CDC* pDC, int x, int y, LPCSTR pszName);
// The font of the flats and sharps for text whose "M" is nHeightM high: the
// notation font when it can be made, else the text font at the same size.
// TRUE when it is the notation font (its "b" and "#" are the symbols).
BOOL CreateChordSymbolFont(CDC* pDC, int nHeightM, CFont* pFont);

// Byte by byte as signed characters, "#" after every other character and
// "b" before every other one (even before the end of the name): <0, 0, >0.
int CompareChordNames(LPCSTR a, LPCSTR b);
// The same string count and, string by string, the same fret and either
// both fingers pressing or the same finger.
BOOL ChordGridsEqual(const CEvent& a, const CEvent& b);
