#include "CEmptyPaneView.h"

#include "AfxGdi.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CString.h"

IMPLEMENT_DYNCREATE(CEmptyPaneView, CView)

void CEmptyPaneView::OnDraw(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  CFont* old = g_fontNormal.GetSafeHandle() ? pDC->SelectObject(&g_fontNormal) : nullptr;
  pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  pDC->SetBkMode(TRANSPARENT);
  CRect inner = r;
  inner.left += 2;
  pDC->DrawText(text, -1, &inner, DT_LEFT | DT_TOP | DT_NOPREFIX);
  if (old) pDC->SelectObject(old);
}
