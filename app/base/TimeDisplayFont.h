// The heavy font of the views that show a time in large digits (Big Time,
// the video view's strip) and the font dialog that chooses it.
#pragma once

#include "CGdiObject.h"
#include "CString.h"

class CDC;
class CWnd;

// Weight 900 in the face at the size (points) for the device's resolution;
// a face that cannot be made falls back to the fallback face at 8 points
// (face and size then say so). TRUE when a font was made.
BOOL CreateTimeDisplayFont(CFont& font, CString& face, int& size, CDC* dc, LPCSTR fallbackFace);
// The font dialog of such a view: screen fonts only, with colour, 18 to 96
// points, opened on the face, size and colour (with bInitFromFont the
// dialog's face and style come from the font record); TRUE on OK with the
// choice.
BOOL ChooseTimeDisplayFont(CWnd* owner, CString& face, int& size, COLORREF& colour, BOOL bInitFromFont);
