#include "SplitterBarControls.h"

#include "CSplitterWnd.h"

namespace {
void Hide(CWnd* w) {
  if (w && w->m_hWnd) w->MoveWindow(-1, -1, 0, 0);
}
}  // namespace

void PlaceSplitterBarControls(CSplitterWnd& splitter, int nRow, int nCol, CWnd* const vert[4], CWnd* const horz[3]) {
  for (int i = 0; i < 4; ++i)
    if (!vert[i]) return;
  for (int i = 0; i < 3; ++i)
    if (!horz[i]) return;
  CWnd* vbar = splitter.GetDlgItem(59920 + nRow);
  CWnd* hbar = splitter.GetDlgItem(59904 + nCol);
  if (vbar) {
    CRect r;
    vbar->GetWindowRect(&r);
    splitter.ScreenToClient(&r);
    const int w = r.Width();
    if (r.Height() > 3 * w + 8) {
      r.bottom -= 3 * w + 8;
      vbar->MoveWindow(&r);
      int y = r.bottom;
      const int heights[4] = {w, w, 8, w};
      for (int i = 0; i < 4; ++i) {
        vert[i]->MoveWindow(r.left, y, w, heights[i]);
        y += heights[i];
      }
    } else {
      for (int i = 0; i < 4; ++i) Hide(vert[i]);
    }
  }
  if (hbar) {
    CRect r;
    hbar->GetWindowRect(&r);
    splitter.ScreenToClient(&r);
    const int h = r.Height();
    if (r.Width() > 2 * h + 8) {
      r.right -= 2 * h + 8;
      hbar->MoveWindow(&r);
      int x = r.right;
      const int widths[3] = {h, 8, h};
      for (int i = 0; i < 3; ++i) {
        horz[i]->MoveWindow(x, r.top, widths[i], h);
        x += widths[i];
      }
    } else {
      for (int i = 0; i < 3; ++i) Hide(horz[i]);
    }
  }
}
