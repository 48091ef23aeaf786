/*
 * Makes room at the end of a splitter's scroll bars by shortening each bar and lining small
 * controls up in the gap. Every call cuts the bar's present length, so the splitter must lay its
 * bars out afresh between calls or they keep shrinking.
 */
#include "SplitterBarControls.h"

#include <vector>

#include "CSplitterWnd.h"

namespace {
constexpr int kFader = 8;

void Hide(CWnd* w) {
  // Moves the window out of view at zero size without touching its visible style, so a later
  // MoveWindow brings it back.
  if (w && w->m_hWnd) w->MoveWindow(-1, -1, 0, 0);
}

// Shortens the bar by the strip's length and lays the controls out after
// its end, or hides them when the bar is too short.
void PlaceStrip(CSplitterWnd& splitter, CWnd* bar, std::span<CWnd* const> controls, bool bVertical) {
  if (!bar || controls.empty()) return;
  CRect r;
  bar->GetWindowRect(&r);
  splitter.ScreenToClient(&r);
  const int thick = bVertical ? r.Width() : r.Height();
  std::vector<int> sizes(controls.size(), thick);
  // Three controls on a bar 17 thick take 17, 8 and 17, so a bar 200 long shrinks by 42 to 158.
  if (sizes.size() >= 2) sizes[sizes.size() - 2] = kFader;
  int total = 0;
  for (int s : sizes) total += s;
  const int length = bVertical ? r.Height() : r.Width();
  if (length <= total) {
    for (CWnd* c : controls) Hide(c);
    return;
  }
  if (bVertical) r.bottom -= total;
  else r.right -= total;
  bar->MoveWindow(&r);
  int at = bVertical ? r.bottom : r.right;
  for (size_t i = 0; i < controls.size(); ++i) {
    if (bVertical) controls[i]->MoveWindow(r.left, at, thick, sizes[i]);
    else controls[i]->MoveWindow(at, r.top, sizes[i], thick);
    at += sizes[i];
  }
}
}  // namespace

void PlaceSplitterBarControls(CSplitterWnd& splitter, int nRow, int nCol, std::span<CWnd* const> vert,
                              std::span<CWnd* const> horz) {
  for (CWnd* c : vert)
    if (!c) return;
  for (CWnd* c : horz)
    if (!c) return;
  PlaceStrip(splitter, splitter.GetDlgItem(59920 + nRow), vert, true);
  PlaceStrip(splitter, splitter.GetDlgItem(59904 + nCol), horz, false);
}
