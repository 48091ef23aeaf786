// The notation font's glyph metrics: every length of the engraving is
// measured from the glyphs on the device drawn on.
#pragma once

#include "CStaffLayout.h"

class CDC;
class CStaffOptions;

// The black box, origin and advance of a character of the selected font:
// the system's glyph metrics, or, on a device that cannot answer them, the
// rows the character blackens in a monochrome bitmap of its text extent.
// FALSE only when the bitmap cannot be made.
BOOL GlyphBox(CDC* pDC, char ch, StaffGlyphBox* pBox);
BOOL GlyphSize(CDC* pDC, char ch, int* pWidth, int* pHeight);
// The bitmap answer alone (GlyphBox's fallback).
BOOL GlyphBoxFromBitmap(CDC* pDC, char ch, StaffGlyphBox* pBox);
// The glyphs' sizes relative to "q" (1/128 of its width and height), from a
// 32000-unit notation font; FALSE when that font cannot be created.
BOOL MeasureFontRatios(CStaffOptions& o);
// A black rectangle (a zero width or height gives a one-pixel line).
void DrawOnDC(CDC* pDC, int left, int top, int right, int bottom);
