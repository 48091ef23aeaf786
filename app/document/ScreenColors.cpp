/*
 * Keeps a table of colour slots as raw values and resolves desktop colour codes only on reading,
 * so a changed desktop colour shows at the next read. Loading lays two registry keys over defaults
 * chosen by display depth, then makes the shared pens and brush. SetScreenColor and
 * ResetScreenColors change only the table; ApplyScreenColors must follow for the pens and the
 * views to catch up.
 */
#include "ScreenColors.h"

#include <cstring>
#include <vector>

#include "CDC.h"
#include "CGdiObject.h"
#include "CRegKey.h"
#include "CTarvelinDoc.h"
#include "DocHints.h"

namespace {
struct Slot {
  LPCSTR name;
  COLORREF fewColors, manyColors;  // below 16 bits per pixel, and from 16 on
};
// The position is the slot number that callers and the pens use, and the name is also the registry
// value name, so reordering or renaming an entry breaks existing uses or loses its saved value.
const Slot kSlots[SCREEN_COLOR_COUNT] = {
    {"Window Background", SCREEN_COLOR_WINDOW, SCREEN_COLOR_WINDOW},
    {"Window Text", SCREEN_COLOR_WINDOWTEXT, SCREEN_COLOR_WINDOWTEXT},
    {"Rules", RGB(0, 128, 128), RGB(0, 128, 128)},
    {"Major Rules", RGB(0, 0, 255), RGB(0, 0, 255)},
    {"Values", RGB(255, 0, 255), RGB(255, 0, 255)},
    {"Drawing", RGB(0, 128, 0), RGB(188, 255, 188)},
    {"Erasing", RGB(128, 0, 0), RGB(255, 188, 188)},
    {"Event List Note", RGB(0, 0, 0), SCREEN_COLOR_WINDOWTEXT},
    {"Event List KeyAft", RGB(0, 0, 128), RGB(0, 0, 128)},
    {"Event List Control", RGB(0, 128, 0), RGB(0, 128, 0)},
    {"Event List Patch", RGB(128, 128, 0), RGB(192, 128, 0)},
    {"Event List ChanAft", RGB(0, 0, 255), RGB(0, 0, 255)},
    {"Event List Wheel", RGB(255, 0, 255), RGB(255, 0, 255)},
    {"Event List Sysx", RGB(128, 0, 0), RGB(255, 88, 0)},
    {"Event List Special", RGB(128, 0, 128), RGB(192, 144, 128)},
    {"Note that is on", RGB(255, 0, 0), RGB(255, 0, 0)},
    {"Events", RGB(255, 0, 255), RGB(255, 0, 255)},
    {"Clips playing on MIDI ports", RGB(255, 255, 0), RGB(255, 255, 128)},
    {"Clips playing on Audio ports", RGB(0, 128, 128), RGB(0, 187, 187)},
    {"Markers", RGB(118, 118, 160), RGB(118, 118, 160)},
    {"Loop Points", RGB(255, 255, 0), RGB(255, 255, 128)},
    {"Punch Points", RGB(255, 0, 0), RGB(255, 0, 128)},
    {"Audio view samples", RGB(0, 0, 0), RGB(0, 0, 88)},
    {"Audio view events", RGB(192, 192, 192), RGB(187, 187, 255)},
    {"Audio view pan envelope", RGB(0, 255, 0), RGB(0, 255, 0)},
    {"Audio view volume envelope", RGB(255, 0, 0), RGB(255, 0, 0)},
};

// What "Color Assignments" may name, by index.
const COLORREF kAssignments[22] = {
    RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(0, 128, 0),          RGB(0, 128, 128),
    RGB(128, 0, 0),     RGB(128, 0, 128),   RGB(128, 128, 0),        RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(0, 0, 255),     RGB(0, 255, 0),          RGB(0, 255, 255),
    RGB(255, 0, 0),     RGB(255, 0, 255),   RGB(255, 255, 0),        RGB(255, 255, 255),
    SCREEN_COLOR_WINDOW, SCREEN_COLOR_WINDOWTEXT, SCREEN_COLOR_BTNFACE, SCREEN_COLOR_BTNTEXT,
    SCREEN_COLOR_BTNHIGHLIGHT, SCREEN_COLOR_BTNSHADOW,
};

COLORREF g_values[SCREEN_COLOR_COUNT];
// Tells whether g_values has been filled. SetScreenColor checks it too, since a later first fill
// would overwrite the value just set.
bool g_set = false;

struct Objects {
  CPen pen2, pen3, pen16;
  CBrush brush0;
  // The resolved colour brush0 was made with, compared on each request for the brush.
  COLORREF brushColor = 0;
};
Objects& Gdi() {
  static Objects o;
  return o;
}

bool ManyColors() {
  HDC dc = GetDC(nullptr);
  const int bits = dc ? GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) : 24;
  if (dc) ReleaseDC(nullptr, dc);
  // An unknown depth counts as many colours. A display of 4 planes with 1 bit each gives 4 and
  // takes the first set; 32 bits in one plane takes the second.
  return bits <= 0 || bits >= 16;
}

void Defaults() {
  for (int i = 0; i < SCREEN_COLOR_COUNT; i++) g_values[i] = GetDefaultScreenColor(i);
  g_set = true;
}

int Slot(int n) { return n >= 0 && n < SCREEN_COLOR_COUNT ? n : 0; }
}  // namespace

LPCSTR GetScreenColorName(int nSlot) { return kSlots[Slot(nSlot)].name; }

COLORREF ResolveScreenColor(COLORREF value) {
  // A code has only its top four bits set, so it passes this test: 0x30000000 shifts down to 3,
  // the button face. Black is 0 and passes too, leaving through the default still as 0.
  if (value & 0x0FFFFFFF) return value;
  switch (value >> 28) {
    case 1: return GetSysColor(COLOR_WINDOW);
    case 2: return GetSysColor(COLOR_WINDOWTEXT);
    case 3: return GetSysColor(COLOR_BTNFACE);
    case 4: return GetSysColor(COLOR_BTNTEXT);
    case 5: return GetSysColor(COLOR_BTNHIGHLIGHT);
    case 6: return GetSysColor(COLOR_BTNSHADOW);
    default: return value & 0x00FFFFFF;  // never written by the program
  }
}

COLORREF GetScreenColorValue(int nSlot) {
  if (!g_set) Defaults();
  return g_values[Slot(nSlot)];
}

COLORREF GetScreenColor(int nSlot) { return ResolveScreenColor(GetScreenColorValue(nSlot)); }

void SetScreenColor(int nSlot, COLORREF value) {
  if (!g_set) Defaults();
  // A slot out of range is ignored here, not mapped to 0 as when reading, which would overwrite
  // the window background.
  if (nSlot >= 0 && nSlot < SCREEN_COLOR_COUNT) g_values[nSlot] = value;
}

COLORREF GetDefaultScreenColor(int nSlot) {
  // The function Slot hides the struct of the same name, so the type needs the struct keyword.
  const struct Slot& s = kSlots[Slot(nSlot)];
  return ManyColors() ? s.manyColors : s.fewColors;
}

void ResetScreenColors() { Defaults(); }

void LoadScreenColors() {
  Defaults();
  CRegKey assignments("Color Assignments", FALSE, REGHIVE_CURRENT_USER);
  if (assignments.IsOpen())
    for (int i = 0; i < SCREEN_COLOR_COUNT; i++) {
      const DWORD n = assignments.GetDword(kSlots[i].name, 0xFFFFFFFFu);
      // A missing value reads as 0xFFFFFFFF, fails this test and keeps the default. Index 16
      // stores the window background's code, not its present colour.
      if (n < 22) g_values[i] = kAssignments[n];
    }
  CRegKey colors("Colors", FALSE, REGHIVE_CURRENT_USER);
  // The current value is the fallback, so a slot absent from this key keeps its assignment or
  // default.
  if (colors.IsOpen())
    for (int i = 0; i < SCREEN_COLOR_COUNT; i++) g_values[i] = colors.GetDword(kSlots[i].name, g_values[i]);
  RebuildScreenPens();
}

void SaveScreenColors() {
  CRegKey colors("Colors", TRUE, REGHIVE_CURRENT_USER);
  // Defaults are written as well, so once saved they no longer follow the display's depth at the
  // next load.
  for (int i = 0; i < SCREEN_COLOR_COUNT; i++) colors.SetDword(kSlots[i].name, GetScreenColorValue(i));
}

// Handles the getters returned earlier are dead after this, so callers must not keep them across a
// rebuild.
void FreeScreenPens() {
  Objects& o = Gdi();
  o.pen2.DeleteObject();
  o.pen3.DeleteObject();
  o.pen16.DeleteObject();
  o.brush0.DeleteObject();
}

void RebuildScreenPens() {
  FreeScreenPens();
  Objects& o = Gdi();
  // Width 0 draws one pixel wide whatever the mapping mode.
  o.pen2.CreatePen(PS_SOLID, 0, GetScreenColor(2));
  o.pen3.CreatePen(PS_SOLID, 0, GetScreenColor(3));
  o.pen16.CreatePen(PS_SOLID, 0, GetScreenColor(16));
  o.brushColor = GetScreenColor(0);
  o.brush0.CreateSolidBrush(o.brushColor);
}

void ApplyScreenColors() {
  // Comes before the hint, so that views repainting on it find the new pens.
  RebuildScreenPens();
  CTarvelinDoc::NotifyAllDocs(HINT_APPEARANCE, -1);
}

HPEN GetScreenPen2() { return (HPEN)Gdi().pen2.GetSafeHandle(); }
HPEN GetScreenPen3() { return (HPEN)Gdi().pen3.GetSafeHandle(); }
HPEN GetScreenPen16() { return (HPEN)Gdi().pen16.GetSafeHandle(); }

HBRUSH GetScreenBrush0() {
  Objects& o = Gdi();
  const COLORREF c = GetScreenColor(0);
  // Comparing resolved colours also catches a desktop colour that changed since the brush was
  // made. The pens have no such check and keep their colour until they are rebuilt.
  if (!o.brush0.GetSafeHandle() || o.brushColor != c) {
    o.brush0.DeleteObject();
    o.brush0.CreateSolidBrush(c);
    o.brushColor = c;
  }
  return (HBRUSH)o.brush0.GetSafeHandle();
}

void LoadCustomColors(COLORREF* pColors, int nCount) {
  if (!pColors || nCount <= 0) return;
  std::memset(pColors, 0, sizeof(COLORREF) * (size_t)nCount);
  CRegKey colors("Colors", FALSE, REGHIVE_CURRENT_USER);
  const DWORD size = (DWORD)(sizeof(COLORREF) * (size_t)nCount);
  // A value of another size is left alone: the buffer stays black.
  std::vector<COLORREF> got((size_t)nCount);
  if (colors.IsOpen() && colors.GetBinary("Custom Colors", got.data(), size) == size)
    std::memcpy(pColors, got.data(), size);
}

void SaveCustomColors(const COLORREF* pColors, int nCount) {
  if (!pColors || nCount <= 0) return;
  CRegKey colors("Colors", TRUE, REGHIVE_CURRENT_USER);
  colors.SetBinary("Custom Colors", pColors, (DWORD)(sizeof(COLORREF) * (size_t)nCount));
}
