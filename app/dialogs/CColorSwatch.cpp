#include "CColorSwatch.h"

#include "CBaseApp.h"
#include "CDC.h"

BOOL CColorSwatch::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* item = parent ? parent->GetDlgItem((int)id) : nullptr;
  if (!item) return FALSE;
  CRect r;
  item->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  // The static only holds the place: the swatch is a window of its own.
  item->DestroyWindow();
  LPCSTR cls = CBaseApp::RegisterControlClass("KN:ColorSwatch", 0, nullptr, nullptr, nullptr);
  return CWnd::Create(cls, "", WS_CHILD | WS_VISIBLE, r, parent, id);
}

void CColorSwatch::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, RGB(0, 0, 0));
  r.DeflateRect(1, 1);
  dc.FillSolidRect(&r, m_color);
}
