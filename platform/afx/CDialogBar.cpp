#include "CDialogBar.h"

#include "AfxResImpl.h"
#include "CDialog.h"
#include "CFrameWnd.h"

CDialogBar::CDialogBar() { m_rectBorders = CRect(2, 2, 2, 2); }

CDialogBar::~CDialogBar() = default;

void CDialogBar::MapDialogRect(LPRECT r) const {
  r->left = MulDiv(r->left, m_baseX, 4);
  r->right = MulDiv(r->right, m_baseX, 4);
  r->top = MulDiv(r->top, m_baseY, 8);
  r->bottom = MulDiv(r->bottom, m_baseY, 8);
}

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  const ResDialog* t = AfxFindDialogResource(templateId);
  if (!t) return FALSE;
  CDialog::AfxTemplateFont(t, m_font, &m_baseX, &m_baseY);
  CRect size(0, 0, t->cx, t->cy);
  MapDialogRect(&size);
  m_sizeDefault = CSize(size.Width() + m_rectBorders.left + m_rectBorders.right,
                        size.Height() + m_rectBorders.top + m_rectBorders.bottom);
  if (!CreateBar(style & ~WS_VISIBLE, parent, id, "AfxDialogBar")) return FALSE;
  SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, FALSE);
  MoveWindow(0, 0, m_sizeDefault.cx, m_sizeDefault.cy, FALSE);
  // The controls lie inside the bar's border.
  CDialog::AfxCreateTemplateItems(this, std::vector<ResDialogItem>(t->pItems, t->pItems + t->nItems), m_font, m_baseX, m_baseY, CPoint(m_rectBorders.left, m_rectBorders.top));
  if (style & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  CSize s = m_sizeDefault;
  if (stretch) (horz ? s.cx : s.cy) = 32767;
  return s;
}

CSize CDialogBar::CalcDynamicLayout(int, DWORD mode) { return CalcFixedLayout((mode & LM_STRETCH) != 0, TRUE); }

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CCmdUI ui;
  for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
    const int cid = c->GetDlgCtrlID();
    if (cid <= 0) continue;
    ui.m_nID = (UINT)cid;
    ui.m_pOther = c;
    ui.DoUpdate(target, FALSE);
  }
}
