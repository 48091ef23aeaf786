#include "CPanelShared.h"

#include <map>
#include <utility>

#include "CDC.h"
#include "CGdiObject.h"
#include <algorithm>

HFONT CPanelShared::s_hLabelFont = nullptr;
HFONT CPanelShared::s_hSmallFont = nullptr;
int CPanelShared::s_nAvgCharWidth = 0;
int CPanelShared::s_nLineHeight = 8;
// The library's own values until a panel window samples the system's.
COLORREF CPanelShared::s_clrHighlight = RGB(255, 255, 255);
COLORREF CPanelShared::s_clrFace = RGB(128, 128, 128);
COLORREF CPanelShared::s_clrText = RGB(0, 0, 0);
COLORREF CPanelShared::s_clrShadow = RGB(64, 64, 64);

namespace {
// The two fonts asked last (the label's and the value's, as a rule) with
// their heights, in front of the map.
struct RecentHeight {
  HFONT font = nullptr;
  int height = 0;
};
RecentHeight g_recent[2];

std::map<HFONT, int>& Heights() {
  static std::map<HFONT, int> heights;
  return heights;
}

// The font's handle, which DeleteFonts deletes.
HFONT MakeFont(int points, LPCSTR face, int dpi) {
  CFont f;
  if (!f.CreateFont(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, face))
    return nullptr;
  return (HFONT)f.Detach();
}
}  // namespace

void CPanelShared::TakeSystemColors() {
  s_clrHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  s_clrFace = GetSysColor(COLOR_BTNFACE);
  s_clrText = GetSysColor(COLOR_BTNTEXT);
  s_clrShadow = GetSysColor(COLOR_BTNSHADOW);
}

BOOL CPanelShared::CreateFonts() {
  DeleteFonts();
  HDC screen = GetDC(nullptr);
  CDC* dc = CDC::FromHandle(screen);
  int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  if (dpi <= 0) dpi = 96;
  s_hLabelFont = MakeFont(8, "MS Sans Serif", dpi);
  s_hSmallFont = MakeFont(6, "Small Fonts", dpi);
  // The label metrics come from the 8-point font in bold.
  CFont bold;
  int height = -MulDiv(8, dpi, 72);
  if (dc && bold.CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif")) {
    CFont* old = dc->SelectObject(&bold);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    dc->SelectObject(old);
    s_nAvgCharWidth = tm.tmAveCharWidth;
    s_nLineHeight = std::max<int>(8, tm.tmHeight + tm.tmExternalLeading);
  }
  ReleaseDC(nullptr, screen);
  return s_hLabelFont && s_hSmallFont;
}

void CPanelShared::DeleteFonts() {
  for (HFONT* f : {&s_hLabelFont, &s_hSmallFont})
    if (*f) {
      DeleteObject(*f);
      *f = nullptr;
    }
  Heights().clear();
  g_recent[0] = g_recent[1] = {};
}

int CPanelShared::TextHeight(HFONT font) {
  if (!font) font = s_hLabelFont;
  if (font && g_recent[0].font == font) return g_recent[0].height;
  if (font && g_recent[1].font == font) {
    std::swap(g_recent[0], g_recent[1]);
    return g_recent[0].height;
  }
  auto it = Heights().find(font);
  if (it != Heights().end()) {
    g_recent[1] = g_recent[0];
    g_recent[0] = {font, it->second};
    return it->second;
  }
  HDC screen = GetDC(nullptr);
  CDC* dc = CDC::FromHandle(screen);
  int h = 0;
  if (dc) {
    CFont* old = font ? dc->SelectObject(CFont::FromHandle(font)) : nullptr;
    SIZE s{};
    dc->GetTextExtentPoint("X", 1, &s);
    h = s.cy;
    if (old) dc->SelectObject(old);
  }
  ReleaseDC(nullptr, screen);
  Heights()[font] = h;
  return h;
}
