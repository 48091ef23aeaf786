// Drawing objects, colours and metrics of the user-interface layer in the
// platform's shape. Handles are opaque pointers to objects of this layer.
#pragma once

#include "CRect.h"

typedef struct AfxGdiObj* HGDIOBJ;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HPALETTE;
typedef HGDIOBJ HRGN;
typedef struct HDC__* HDC;
typedef struct HWND__* HWND;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;
typedef struct HMENU__* HMENU;

// Pens
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
              PS_INSIDEFRAME = 6;
// Brushes
constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
              HS_DIAGCROSS = 5;
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

// Stock objects
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
              NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
              OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
              DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ obj);

// Fonts
constexpr int LF_FACESIZE = 32;
struct LOGFONT {
  LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
      lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;
static_assert(sizeof(LOGFONT) == 60);
constexpr int FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
              FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, SHIFTJIS_CHARSET = 128,
               OEM_CHARSET = 255;
constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2, FF_DONTCARE = 0, FF_ROMAN = 0x10,
               FF_SWISS = 0x20, FF_MODERN = 0x30;
struct TEXTMETRIC {
  LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth,
      tmMaxCharWidth, tmWeight, tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
  CHAR tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
  BYTE tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

// Glyph metrics
struct FIXED {
  WORD fract;
  short value;
};
struct MAT2 {
  FIXED eM11, eM12, eM21, eM22;
};
struct GLYPHMETRICS {
  UINT gmBlackBoxX, gmBlackBoxY;
  POINT gmptGlyphOrigin;  // upper left corner of the black box, y up from the baseline
  short gmCellIncX, gmCellIncY;
};
typedef GLYPHMETRICS* LPGLYPHMETRICS;
constexpr UINT GGO_METRICS = 0;
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;

// The notation font: the face "VnxNote" in the symbol character set is the
// font file the program hands the layer at start-up, drawn glyph by glyph
// at the character codes (no shaping, no fallback to another font). Without
// the file, creating that font fails; no other face stands in for it.
constexpr char AFX_NOTATION_FACE[] = "VnxNote";
// TRUE when the file holds a font the layer can draw; null forgets it.
BOOL AfxSetNotationFontFile(LPCSTR path);
BOOL AfxHasNotationFont();

// Bitmaps
struct BITMAP {
  LONG bmType, bmWidth, bmHeight, bmWidthBytes;
  WORD bmPlanes, bmBitsPixel;
  LPVOID bmBits;
};

// Palettes: colours with these flags in the high byte name a palette entry
// (PALETTEINDEX) or the nearest palette colour (PALETTERGB).
struct PALETTEENTRY {
  BYTE peRed, peGreen, peBlue, peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Regions
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = 0;

// Raster operations of blits and of pens (ROP2)
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6,
                MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021,
                PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049, DSTINVERT = 0x00550009,
                BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
// The destination ANDed with the inverted pattern: where the brush is white
// the target goes black, where it is black the target stays.
constexpr DWORD DSTANDNOTPAT = 0x000A0329;
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
              R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
              R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
constexpr int TRANSPARENT = 1, OPAQUE = 2;

// Text
constexpr UINT ETO_OPAQUE = 2, ETO_CLIPPED = 4;
constexpr UINT TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
               TA_UPDATECP = 1;
constexpr UINT DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
               DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80,
               DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
               DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_WORD_ELLIPSIS = 0x40000;

// Edges
constexpr UINT DFC_CAPTION = 1, DFCS_CAPTIONCLOSE = 0x0000, DFCS_PUSHED = 0x0200;
constexpr UINT BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4, BDR_SUNKENINNER = 8,
               BDR_OUTER = 3, BDR_INNER = 12, EDGE_RAISED = 5, EDGE_SUNKEN = 10, EDGE_ETCHED = 6,
               EDGE_BUMP = 9;
constexpr UINT BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_TOPLEFT = 3, BF_TOPRIGHT = 6,
               BF_BOTTOMLEFT = 9, BF_BOTTOMRIGHT = 12, BF_RECT = 15, BF_MIDDLE = 0x800, BF_SOFT = 0x1000,
               BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000;

// Device capabilities
constexpr int HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24, RASTERCAPS = 38,
              LOGPIXELSX = 88, LOGPIXELSY = 90, SIZEPALETTE = 104;
constexpr int RC_BITBLT = 0x1, RC_PALETTE = 0x100;
constexpr int TECHNOLOGY = 2;
constexpr int DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2;

// Mapping modes (the three the system sets: one unit per pixel, and the
// scaled ones whose extents relate logical to device units).
constexpr int MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;

// Printer escapes: the support query, and the pattern rectangle a printer
// may draw itself (none of ours does).
constexpr int QUERYESCSUPPORT = 8, DRAWPATTERNRECT = 25;

// System colours. Their values are fixed (the classic grey scheme) so that
// every window looks the same on every machine and in every test:
// buttons C0C0C0 with shadow 808080, highlight FFFFFF and dark shadow 000000;
// windows white with black text; selection 000080 with white text.
constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
              COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
              COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10,
              COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13,
              COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17,
              COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
              COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
              COLOR_3DFACE = COLOR_BTNFACE, COLOR_3DSHADOW = COLOR_BTNSHADOW,
              COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT, COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
              COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT, COLOR_DESKTOP = COLOR_BACKGROUND;
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);   // stock brushes, never deleted

// System metrics, fixed: a 1280 x 1024 screen whose work area leaves 30
// pixels for a task bar at the bottom; classic frame and scroll-bar sizes.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
              SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CYVTHUMB = 9,
              SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13, SM_CYCURSOR = 14,
              SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17, SM_CYVSCROLL = 20,
              SM_CXHSCROLL = 21, SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30, SM_CYSIZE = 31,
              SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37,
              SM_CMOUSEBUTTONS = 43, SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49, SM_CYSMICON = 50,
              SM_CXDRAG = 68, SM_CYDRAG = 69, SM_CXMINIMIZED = 57, SM_CYMINIMIZED = 58, SM_CXMENUCHECK = 71,
              SM_CYMENUCHECK = 72;
int GetSystemMetrics(int index);
// The dialog base units of the system font: the average character width
// in the low word, the character height in the high word (pixels).
LONG GetDialogBaseUnits();

// The fonts and sizes of window captions and menus: the layer's dialog font
// for menus, status and messages, its bold form for captions; the sizes are
// the fixed metrics above.
struct NONCLIENTMETRICS {
  UINT cbSize;
  int iBorderWidth, iScrollWidth, iScrollHeight, iCaptionWidth, iCaptionHeight;
  LOGFONT lfCaptionFont;
  int iSmCaptionWidth, iSmCaptionHeight;
  LOGFONT lfSmCaptionFont;
  int iMenuWidth, iMenuHeight;
  LOGFONT lfMenuFont, lfStatusFont, lfMessageFont;
};

constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029, SPI_GETWORKAREA = 0x0030;
// High contrast: Linux offers no such query, so the layer answers from a
// setting of its own in the settings folder (the current user's registry
// value "Control Panel\Accessibility\HighContrast"\"Flags", off when
// missing). Setting it writes the value and sends WM_SETTINGCHANGE with
// SPI_SETHIGHCONTRAST to every top-level window when it changed.
constexpr UINT SPI_GETHIGHCONTRAST = 0x0042, SPI_SETHIGHCONTRAST = 0x0043;
constexpr DWORD HCF_HIGHCONTRASTON = 0x00000001;
struct HIGHCONTRAST {
  UINT cbSize;
  DWORD dwFlags;
  LPSTR lpszDefaultScheme;
};
BOOL SystemParametersInfo(UINT action, UINT param, LPVOID out, UINT winIni);

// The display the layer reports: 32 bits per pixel in one plane at 96 pixels
// per inch. Tests may pretend another depth or work area; a zero or null
// argument restores the fixed value.
void AfxSetDisplayBitsPerPixel(int bits);
int AfxGetDisplayBitsPerPixel();
void AfxSetDesktopWorkArea(const RECT* area);
// Pretends another screen size for SM_CXSCREEN and SM_CYSCREEN (tests of
// layouts that follow the screen); 0, 0 restores the fixed one.
void AfxSetScreenSize(int cx, int cy);
