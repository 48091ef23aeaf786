// The font picker, on Qt's own font dialog, for the flags the program uses:
// only fixed-pitch (CF_FIXEDPITCHONLY) or scalable (CF_SCALABLEONLY) faces,
// existing faces only, starting from the caller's LOGFONT
// (CF_INITTOLOGFONTSTRUCT). Sizes are in tenths of a point (iPointSize); the
// LOGFONT's height comes back for the DC's vertical resolution (96 without
// a DC).
#pragma once

#include <functional>

#include "AfxGdi.h"
#include "win32/Win32Types.h"

class CDC;

constexpr DWORD CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_BOTH = 0x3, CF_INITTOLOGFONTSTRUCT = 0x40,
                CF_NOVECTORFONTS = 0x800, CF_NOSIMULATIONS = 0x1000, CF_FIXEDPITCHONLY = 0x4000,
                CF_WYSIWYG = 0x8000, CF_FORCEFONTEXIST = 0x10000, CF_SCALABLEONLY = 0x20000;

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = nullptr;
  CDC* pDC = nullptr;
  LOGFONT* lpLogFont = nullptr;
  INT iPointSize = 0;  // tenths of a point
  DWORD Flags = 0;
};

// TRUE when the user chose a font (lpLogFont and iPointSize are then set).
BOOL ChooseFont(CHOOSEFONT* pcf);
// Tests answer in place of the dialog; an empty hook restores it.
void AfxSetChooseFontHook(std::function<BOOL(CHOOSEFONT*)> hook);
