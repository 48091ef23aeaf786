/*
 * Keeps a colour table that fills itself on first use, and a brush remade on request when slot 0
 * has changed.
 */
#include "ScreenColors.h"

#include "CGdiObject.h"

namespace {
COLORREF g_colors[SCREEN_COLOR_COUNT];
bool g_set = false;
COLORREF g_brushColor = 0;

CBrush& Brush0() {
  static CBrush brush;
  return brush;
}

void Defaults() {
  // Goes first, since the slots below overwrite its value.
  for (COLORREF& c : g_colors) c = GetSysColor(COLOR_WINDOW);
  g_colors[1] = GetSysColor(COLOR_WINDOWTEXT);
  g_colors[2] = RGB(192, 192, 192);
  g_colors[17] = RGB(0, 128, 0);
  g_colors[18] = RGB(0, 0, 160);
  g_set = true;
}
}  // namespace

COLORREF GetScreenColor(int nSlot) {
  if (!g_set) Defaults();
  return g_colors[nSlot >= 0 && nSlot < SCREEN_COLOR_COUNT ? nSlot : 0];
}

void SetScreenColor(int nSlot, COLORREF color) {
  // Without this, the first read would load the defaults over the colour stored here.
  if (!g_set) Defaults();
  if (nSlot >= 0 && nSlot < SCREEN_COLOR_COUNT) g_colors[nSlot] = color;
}

void ResetScreenColors() { Defaults(); }

HBRUSH GetScreenBrush0() {
  const COLORREF c = GetScreenColor(0);
  CBrush& b = Brush0();
  // Replacing the brush deletes the handle handed out earlier, so callers should fetch it again
  // for each use.
  if (!b.GetSafeHandle() || g_brushColor != c) {
    b.DeleteObject();
    b.CreateSolidBrush(c);
    g_brushColor = c;
  }
  return (HBRUSH)b.GetSafeHandle();
}
