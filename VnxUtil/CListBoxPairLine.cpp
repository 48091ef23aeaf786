#include "CListBoxPairLine.h"

#include <algorithm>
#include <vector>

ATOM CListBoxPairLine::s_atom = 0;
WNDPROC CListBoxPairLine::s_oldProc = nullptr;

CListBoxPairLine::CListBoxPairLine(int penStyle, int penWidth, COLORREF color, COLORREF bkColor)
    : m_rcGap{0, 0, 0, 0}, m_crColor(color), m_crBkColor(bkColor), m_nPenStyle(penStyle), m_nPenWidth(penWidth) {
  if (!s_atom) s_atom = GlobalAddAtom("CListBoxPairLine_this_ptr");
}

CListBoxPairLine::~CListBoxPairLine() = default;

void CListBoxPairLine::Attach(CWnd* dialog, CWnd* left, CWnd* right) {
  CRect rl, rr;
  left->GetWindowRect(&rl);
  right->GetWindowRect(&rr);
  CRect gap(rl.right, std::min(rl.top, rr.top), rr.left, std::max(rl.bottom, rr.bottom));
  dialog->ScreenToClient(&gap);
  m_rcGap = gap;
  s_oldProc = (WNDPROC)SetWindowLongPtr(left->m_hWnd, GWLP_WNDPROC, (LONG_PTR)PairLineProc);
  SetWindowLongPtr(right->m_hWnd, GWLP_WNDPROC, (LONG_PTR)PairLineProc);
  SetProp(dialog->m_hWnd, MAKEINTATOM(s_atom), (HANDLE)this);
}

LRESULT CListBoxPairLine::PairLineProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  HWND parent = GetParent(h);
  if (msg == WM_DESTROY) {
    if (parent && GetProp(parent, MAKEINTATOM(s_atom))) RemoveProp(parent, MAKEINTATOM(s_atom));
  } else if (msg == WM_VSCROLL) {
    if (auto* self = parent ? (CListBoxPairLine*)GetProp(parent, MAKEINTATOM(s_atom)) : nullptr)
      InvalidateRect(parent, &self->m_rcGap, TRUE);
  }
  return CallWindowProc(s_oldProc ? s_oldProc : AfxWndProc, h, msg, w, l);
}

BOOL CListBoxPairLine::GetSelectionY(CWnd* list, int* y, BOOL* visible) {
  CRect item;
  if (list->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
    int n = (int)list->SendMessage(LB_GETSELCOUNT);
    if (n <= 0) return FALSE;
    std::vector<int> sel((size_t)n);
    n = (int)list->SendMessage(LB_GETSELITEMS, (WPARAM)n, (LPARAM)sel.data());
    if (n <= 0) return FALSE;
    int pick = sel[(size_t)n - 1];
    for (int i = 0; i < n; ++i) {
      CRect r;
      list->SendMessage(LB_GETITEMRECT, (WPARAM)sel[(size_t)i], (LPARAM)&r);
      if (r.top >= 0) {
        pick = sel[(size_t)i];
        break;
      }
    }
    list->SendMessage(LB_GETITEMRECT, (WPARAM)pick, (LPARAM)&item);
  } else {
    int cur = (int)list->SendMessage(LB_GETCURSEL);
    if (cur == LB_ERR) return FALSE;
    list->SendMessage(LB_GETITEMRECT, (WPARAM)cur, (LPARAM)&item);
  }
  CWnd* dialog = list->GetParent();
  CPoint p(0, (item.top + item.bottom) / 2);
  list->ClientToScreen(&p);
  CRect edge;
  list->GetWindowRect(&edge);
  if (dialog) {
    dialog->ScreenToClient(&p);
    dialog->ScreenToClient(&edge);
  }
  *y = p.y;
  if (p.y < edge.top) {
    *y = edge.top;
    *visible = FALSE;
  } else if (p.y <= edge.bottom) {
    *visible = TRUE;
  } else {
    *y = edge.bottom;
    *visible = FALSE;
  }
  return TRUE;
}

void CListBoxPairLine::Draw(CDC* dc, CWnd* left, CWnd* right) {
  int y1, y2;
  BOOL v1, v2;
  if (!GetSelectionY(left, &y1, &v1) || !GetSelectionY(right, &y2, &v2)) return;
  if (!v1 && !v2) return;
  int x = m_rcGap.left + (m_rcGap.right - m_rcGap.left) / 2;
  dc->SetBkColor(m_crBkColor);
  CPen pen(m_nPenStyle, m_nPenWidth, m_crColor);
  dc->SelectObject(&pen);
  if (v1) {
    dc->MoveTo(m_rcGap.left, y1);
    dc->LineTo(x, y1);
  } else {
    dc->MoveTo(x, y1);
  }
  dc->LineTo(x, y2);
  if (v2) dc->LineTo(m_rcGap.right, y2);
  dc->SelectStockObject(BLACK_PEN);
}
