/*
 * Supplies the fixed look of the user-interface layer: system colours, metrics, stock objects, and
 * the translation of a LOGFONT into a Qt font. Colours and metrics come from constants, not from
 * the desktop, and a few file-level variables let a caller override the screen size, work area and
 * colour depth. Stock brushes, pens, fonts and the palette are built once on first use, shared by
 * all callers and marked so that DeleteObject refuses them. Objects from AfxNewGdiObj lack that
 * mark and are freed by DeleteObject.
 */
#include <cstring>
#include <mutex>

#include "AfxGdiImpl.h"
#include "CRect.h"

namespace {
// Zero means no override; the getter then reports 32.
int g_displayBits = 0;
bool g_haveWorkArea = false;
RECT g_workArea{};

// The position in the table is the COLOR_ index, so the order must not change: COLOR_BTNFACE is 15
// and finds the button face grey.
constexpr DWORD kSysColors[25] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application work space
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(223, 223, 223),  // 3-D light
    RGB(0, 0, 0),        // tool-tip text
    RGB(255, 255, 225),  // tool-tip background
};

AfxGdiObj* MakeStockBrush(COLORREF c, UINT style = BS_SOLID) {
  auto* o = new AfxGdiObj(AfxGdiKind::Brush);
  // This mark keeps DeleteObject from freeing an object whose pointer other callers also hold.
  o->stock = true;
  o->brush.lbStyle = style;
  o->brush.lbColor = c;
  return o;
}
AfxGdiObj* MakeStockPen(COLORREF c, UINT style = PS_SOLID) {
  auto* o = new AfxGdiObj(AfxGdiKind::Pen);
  o->stock = true;
  o->pen.lopnStyle = style;
  o->pen.lopnColor = c;
  return o;
}
}  // namespace

DWORD GetSysColor(int index) {
  if (index < 0 || index >= 25) return 0;
  return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  static AfxGdiObj* brushes[25] = {};
  static std::once_flag once;
  // Builds the whole set under a once flag, so that concurrent first calls cannot create it twice;
  // later calls return the same pointers.
  std::call_once(once, [] {
    for (int i = 0; i < 25; ++i) brushes[i] = MakeStockBrush(kSysColors[i]);
  });
  if (index < 0 || index >= 25) return nullptr;
  return brushes[index];
}

static int g_screenCx = 0, g_screenCy = 0;

void AfxSetScreenSize(int cx, int cy) {
  g_screenCx = cx;
  g_screenCy = cy;
}

// Packs width 6 into the low word and height 13 into the high word: 13 * 65536 + 6 = 851974.
LONG GetDialogBaseUnits() { return (LONG)MAKELONG(6, 13); }

int GetSystemMetrics(int index) {
  switch (index) {
    // AfxSetScreenSize changes these two answers only; the full-screen metrics and the default
    // work area keep to 1280 x 1024.
    case SM_CXSCREEN: return g_screenCx > 0 ? g_screenCx : 1280;
    case SM_CYSCREEN: return g_screenCy > 0 ? g_screenCy : 1024;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 27;
    case SM_CXFULLSCREEN: return 1280;
    case SM_CYFULLSCREEN: return 1024 - 30 - 19;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    default: return 0;
  }
}

DWORD AfxReadHighContrastFlags();
BOOL AfxWriteHighContrastFlags(DWORD flags);

BOOL SystemParametersInfo(UINT action, UINT, LPVOID out, UINT) {
  if ((action == SPI_GETHIGHCONTRAST || action == SPI_SETHIGHCONTRAST) && out) {
    auto* hc = static_cast<HIGHCONTRAST*>(out);
    // The caller must fill in cbSize before the call, for reading as well as for setting; any
    // other size is refused and the record stays untouched.
    if (hc->cbSize != sizeof(HIGHCONTRAST)) return FALSE;
    // Only the on bit is passed on; other flags in the record are dropped.
    if (action == SPI_SETHIGHCONTRAST) return AfxWriteHighContrastFlags(hc->dwFlags & HCF_HIGHCONTRASTON);
    hc->dwFlags = AfxReadHighContrastFlags() & HCF_HIGHCONTRASTON;
    hc->lpszDefaultScheme = nullptr;
    return TRUE;
  }
  if (action == SPI_GETNONCLIENTMETRICS && out) {
    auto* m = static_cast<NONCLIENTMETRICS*>(out);
    if (m->cbSize != sizeof(NONCLIENTMETRICS)) return FALSE;
    // Captions get the bold copy; menu, status and message text share the plain font.
    LOGFONT plain = AfxDefaultLogFont(), bold = plain;
    bold.lfWeight = FW_BOLD;
    *m = NONCLIENTMETRICS{sizeof(NONCLIENTMETRICS), 1, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL),
                          GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE), bold, 12, 15, bold,
                          GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYMENU), plain, plain, plain};
    return TRUE;
  }
  if (action != SPI_GETWORKAREA || !out) return FALSE;
  // Without an override the work area is 1280 x 994, the screen less 30 pixels at the bottom. The
  // buffer must have room for a RECT.
  RECT r = g_haveWorkArea ? g_workArea : RECT{0, 0, 1280, 1024 - 30};
  memcpy(out, &r, sizeof r);
  return TRUE;
}

void AfxSetDisplayBitsPerPixel(int bits) { g_displayBits = bits; }
int AfxGetDisplayBitsPerPixel() { return g_displayBits > 0 ? g_displayBits : 32; }
void AfxSetDesktopWorkArea(const RECT* area) {
  // Null switches the override off; the stored rectangle stays but is no longer read.
  g_haveWorkArea = area != nullptr;
  if (area) g_workArea = *area;
}

BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b) {
  // The result is built in a local first, so out may be the same rectangle as a or b. None of the
  // three pointers may be null.
  CRect r;
  BOOL ok = r.IntersectRect(*a, *b);
  *out = r;
  return ok;
}

HGDIOBJ AfxNewGdiObj(AfxGdiKind kind) { return new AfxGdiObj(kind); }

// The slots are indexed by the stock constants, so their numbers must stay below 18. Index 9 has
// no object and gives null, as does an index outside the table. Callers share the returned object
// and must not change it.
HGDIOBJ GetStockObject(int index) {
  static AfxGdiObj* stock[18] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    stock[WHITE_BRUSH] = MakeStockBrush(RGB(255, 255, 255));
    stock[LTGRAY_BRUSH] = MakeStockBrush(RGB(192, 192, 192));
    stock[GRAY_BRUSH] = MakeStockBrush(RGB(128, 128, 128));
    stock[DKGRAY_BRUSH] = MakeStockBrush(RGB(64, 64, 64));
    stock[BLACK_BRUSH] = MakeStockBrush(RGB(0, 0, 0));
    stock[NULL_BRUSH] = MakeStockBrush(0, BS_NULL);
    stock[WHITE_PEN] = MakeStockPen(RGB(255, 255, 255));
    stock[BLACK_PEN] = MakeStockPen(RGB(0, 0, 0));
    stock[NULL_PEN] = MakeStockPen(0, PS_NULL);
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                  SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
      auto* f = new AfxGdiObj(AfxGdiKind::Font);
      f->stock = true;
      f->font = AfxDefaultLogFont();
      // The fixed-pitch entries name both a fixed face and a fixed pitch, either of which makes
      // AfxQFont choose the monospaced family.
      if (i == OEM_FIXED_FONT || i == ANSI_FIXED_FONT || i == SYSTEM_FIXED_FONT) {
        strcpy(f->font.lfFaceName, "Courier New");
        f->font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      }
      if (i == SYSTEM_FONT) f->font.lfWeight = FW_BOLD;
      stock[i] = f;
    }
    auto* pal = new AfxGdiObj(AfxGdiKind::Palette);
    pal->stock = true;
    // The 20 reserved colours of a palette display.
    const BYTE sys[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                             {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                             {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                             {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                             {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (auto& c : sys) pal->palette.push_back({c[0], c[1], c[2], 0});
    stock[DEFAULT_PALETTE] = pal;
  });
  if (index < 0 || index >= 18) return nullptr;
  return stock[index];
}

BOOL DeleteObject(HGDIOBJ obj) {
  // Null and stock objects are refused with FALSE; for others the handle is dangling after this
  // call.
  if (!obj || obj->stock) return FALSE;
  delete obj;
  return TRUE;
}

LOGFONT AfxDefaultLogFont() {
  LOGFONT lf{};
  lf.lfHeight = -11;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  strcpy(lf.lfFaceName, "MS Sans Serif");
  return lf;
}

// Maps a LOGFONT onto one of three DejaVu families by its pitch, family bits and face name. The
// requested face is never loaded itself; it only helps to decide between sans, serif and
// monospaced.
QFont AfxQFont(const LOGFONT& lf) {
  // One byte longer than the field, so that a face name filling all 32 bytes still ends in a zero
  // for the comparisons below.
  char face[LF_FACESIZE + 1] = {};
  memcpy(face, lf.lfFaceName, LF_FACESIZE);
  QString family = "DejaVu Sans";
  static const char* const fixed[] = {"Courier New", "Courier", "Fixedsys", "Terminal", "Lucida Console",
                                      "Consolas"};
  // "Time New Roman" is how the level meters of the consoles name their scale font.
  static const char* const serif[] = {"Times New Roman", "Time New Roman", "Times", "MS Serif", "Georgia"};
  // The low two bits of lfPitchAndFamily hold the pitch and the high four the family, so each is
  // masked before comparing: 0x31 is FIXED_PITCH with FF_MODERN.
  bool isFixed = (lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
  for (auto* f : fixed)
    if (lstrcmpi(face, f) == 0) isFixed = true;
  bool isSerif = (lf.lfPitchAndFamily & 0xF0) == FF_ROMAN;
  for (auto* f : serif)
    if (lstrcmpi(face, f) == 0) isSerif = true;
  // Fixed is tested first and wins when a font counts as both fixed and serif.
  if (isFixed)
    family = "DejaVu Sans Mono";
  else if (isSerif)
    family = "DejaVu Serif";
  QFont f(family);
  // Negative heights are character heights, positive ones cell heights
  // (the character height plus internal leading, about a sixth more).
  int px = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? (lf.lfHeight * 6 + 3) / 7 : 11);
  if (px < 1) px = 1;
  // A height of -14 gives 14 pixels, a height of 14 gives (84 + 3) / 7 = 12, and 0 gives 11.
  f.setPixelSize(px);
  // Weight 0 (FW_DONTCARE) counts as normal. Only two weights come out: 600 and above is bold, so
  // FW_MEDIUM is drawn as normal.
  int w = lf.lfWeight == 0 ? FW_NORMAL : (int)lf.lfWeight;
  f.setBold(w >= FW_SEMIBOLD);
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferFullHinting);
  // Turns off smoothing and keeps Qt from taking missing glyphs out of other fonts.
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  return f;
}
