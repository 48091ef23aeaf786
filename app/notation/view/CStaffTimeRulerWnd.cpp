#include "CStaffTimeRulerWnd.h"

#include <algorithm>

#include "CBaseApp.h"
#include "CDC.h"

BOOL CStaffTimeRulerWnd::Create(CWnd* pParent, UINT nId) {
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nId);
}

int CStaffTimeRulerWnd::GetHeight() const { return std::max(8, g_nLineHeight) + 6; }

void CStaffTimeRulerWnd::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
}
