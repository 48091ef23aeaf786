// The font picker, on Qt's own font dialog, for the flags the program uses:
// only fixed-pitch (CF_FIXEDPITCHONLY) or scalable (CF_SCALABLEONLY) faces,
// existing faces only, starting from the caller's LOGFONT
// (CF_INITTOLOGFONTSTRUCT), a colour beside the face (CF_EFFECTS, in
// rgbColors) and sizes kept within nSizeMin..nSizeMax points
// (CF_LIMITSIZE). Sizes are in tenths of a point (iPointSize); the
// LOGFONT's height comes back for the DC's vertical resolution (96 without
// a DC).
#pragma once

#include <functional>

#include "AfxGdi.h"
#include "CString.h"
#include "win32/Win32Types.h"

class CDC;
class CWnd;

constexpr DWORD CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_BOTH = 0x3, CF_INITTOLOGFONTSTRUCT = 0x40,
                CF_EFFECTS = 0x100, CF_ANSIONLY = 0x400, CF_NOVECTORFONTS = 0x800, CF_LIMITSIZE = 0x2000, CF_NOSIMULATIONS = 0x1000, CF_FIXEDPITCHONLY = 0x4000,
                CF_WYSIWYG = 0x8000, CF_FORCEFONTEXIST = 0x10000, CF_SCALABLEONLY = 0x20000;

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = nullptr;
  CDC* pDC = nullptr;
  LOGFONT* lpLogFont = nullptr;
  INT iPointSize = 0;  // tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;  // with CF_EFFECTS: the colour offered, then chosen
  INT nSizeMin = 0, nSizeMax = 0;  // with CF_LIMITSIZE: points
};

// TRUE when the user chose a font (lpLogFont and iPointSize are then set).
BOOL ChooseFont(CHOOSEFONT* pcf);
// Tests answer in place of the dialog; an empty hook restores it.
void AfxSetChooseFontHook(std::function<BOOL(CHOOSEFONT*)> hook);

// The class library's face of the same dialog: the caller's LOGFONT (copied),
// flags and owner; after DoModal's IDOK the choice is read back.
class CFontDialog {
 public:
  CFontDialog(const LOGFONT* plfInitial = nullptr, DWORD dwFlags = CF_SCREENFONTS, CDC* pdcPrinter = nullptr,
              CWnd* pParentWnd = nullptr);
  INT_PTR DoModal();
  CString GetFaceName() const;
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  void GetCurrentFont(LOGFONT* plf) const { *plf = m_lf; }

  CHOOSEFONT m_cf;
  LOGFONT m_lf{};
};
