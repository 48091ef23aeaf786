/*
 * Helpers for the piano roll's panes and tools: an out-of-memory message, inverted outlines and
 * lines, and reading the scroll bar's thumb.
 */
#include "PianoRollShared.h"

#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CSplitterWndEx.h"
#include "PianoRollRes.h"

BOOL ShowPianoRollOutOfMemory() {
  if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_PROLL_OUT_OF_MEMORY, 0);
  else AfxMessageBox(IDS_PROLL_OUT_OF_MEMORY, MB_ICONEXCLAMATION);
  return FALSE;
}

void InvertOutline(CDC& dc, const CRect& r, int nStyle, int nWidth) {
  CPen pen(nStyle, nWidth, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&pen);
  // R2_NOT flips the pixels below and ignores the pen's colour, so drawing the same shape again
  // restores them.
  const int rop = dc.SetROP2(R2_NOT);
  dc.MoveTo(r.left, r.top);
  dc.LineTo(r.right, r.top);
  dc.LineTo(r.right, r.bottom);
  dc.LineTo(r.left, r.bottom);
  dc.LineTo(r.left, r.top);
  dc.SetROP2(rop);
  // The old pen must be back in the DC before the local one is destroyed.
  dc.SelectObject(old);
}

void InvertLine(CDC& dc, int x0, int y0, int x1, int y1, int nStyle, int nWidth) {
  CPen pen(nStyle, nWidth, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&pen);
  const int rop = dc.SetROP2(R2_NOT);
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
  dc.SetROP2(rop);
  dc.SelectObject(old);
}

LONG HorzScrollPos(CSplitterWnd* pSplitter, UINT nCode, LONG nPos) {
  // The position in a scroll message has only 16 bits, so for the thumb codes the bar itself is
  // asked; nPos is the fallback.
  if (nCode != SB_THUMBTRACK && nCode != SB_THUMBPOSITION) return nPos;
  CScrollBar* bar = pSplitter ? pSplitter->GetSharedScrollBar(SB_HORZ, 1) : nullptr;
  SCROLLINFO si{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
  if (bar && bar->GetScrollInfo(&si, SIF_POS | SIF_TRACKPOS)) return nCode == SB_THUMBTRACK ? si.nTrackPos : si.nPos;
  return nPos;
}
