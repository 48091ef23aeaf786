/*
 * Paints the pane in layers, fill, window text, then edge, reading the text afresh at each paint.
 * Activation skips the base class, which would put the focus in the view itself.
 */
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
  if (!text.IsEmpty()) {
    // Without a created font the text is drawn in whatever font the DC already has.
    CFont* old = g_fontNormal.GetSafeHandle() ? pDC->SelectObject(&g_fontNormal) : nullptr;
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkMode(TRANSPARENT);
    CRect inner = r;
    pDC->DrawText(text, -1, &inner, DT_CENTER | DT_TOP | DT_NOCLIP);
    if (old) pDC->SelectObject(old);
  }
  pDC->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void CEmptyPaneView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (!bActivate) {
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    return;
  }
  // The pane takes no keys: the splitter's owner does.
  CWnd* parent = GetParent();
  // The parent is the splitter, so its parent is the owner.
  CWnd* owner = parent ? parent->GetParent() : nullptr;
  if (owner && owner->m_hWnd) owner->SetFocus();
}
