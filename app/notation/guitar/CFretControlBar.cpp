#include "CFretControlBar.h"

BOOL CFretControlBar::Create(CWnd* pParent, UINT nId) {
  if (!CreateBar(WS_CHILD | CBRS_BOTTOM, pParent, nId, "FretControlBar")) return FALSE;
  ShowWindow(SW_HIDE);
  return TRUE;
}

void CFretControlBar::NotifyAllPlayState(BOOL) {}
