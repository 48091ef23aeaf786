#include "CCheckListBox.h"

#include <algorithm>

#include "CDC.h"
#include "CGdiObject.h"

int CCheckListBox::AddString(LPCSTR s) {
  const int i = CListBox::AddString(s);
  if (i >= 0) m_checks.insert(m_checks.begin() + std::min<size_t>((size_t)i, m_checks.size()), Unchecked);
  return i;
}

int CCheckListBox::InsertString(int at, LPCSTR s) {
  const int i = CListBox::InsertString(at, s);
  if (i >= 0) m_checks.insert(m_checks.begin() + std::min<size_t>((size_t)i, m_checks.size()), Unchecked);
  return i;
}

int CCheckListBox::DeleteString(UINT i) {
  const int left = CListBox::DeleteString(i);
  if (left >= 0 && i < m_checks.size()) m_checks.erase(m_checks.begin() + i);
  return left;
}

void CCheckListBox::ResetContent() {
  CListBox::ResetContent();
  m_checks.clear();
}

void CCheckListBox::SetCheck(int i, int nCheck) {
  if (i < 0 || (size_t)i >= m_checks.size()) return;
  m_checks[(size_t)i] = nCheck ? Checked : Unchecked;
  CRect r;
  if (m_hWnd && GetItemRect(i, &r) != -1) InvalidateRect(&r, FALSE);
}

int CCheckListBox::GetCheck(int i) const { return i >= 0 && (size_t)i < m_checks.size() ? m_checks[(size_t)i] : -1; }

CRect CCheckListBox::CheckBoxRect(const RECT& rc) {
  const int h = rc.bottom - rc.top;
  const int side = std::max(7, std::min(13, h - 2));
  const int top = rc.top + (h - side) / 2;
  return CRect(rc.left + 2, top, rc.left + 2 + side, top + side);
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  CRect rc(dis->rcItem);
  dc->FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
  const int i = (int)dis->itemID;
  if (i < 0 || i >= GetCount()) {
    if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&rc);
    return;
  }
  // The box: a frame on the window colour, a tick when checked.
  const CRect box = CheckBoxRect(rc);
  dc->FillSolidRect(&box, GetSysColor(COLOR_WINDOWTEXT));
  CRect inner(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
  dc->FillSolidRect(&inner, GetSysColor(COLOR_WINDOW));
  if (GetCheck(i) == Checked) {
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    CPen* old = dc->SelectObject(&pen);
    const int w = inner.Width();
    const POINT tick[] = {{inner.left + 1, inner.top + w / 2},
                          {inner.left + w / 3, inner.bottom - 2},
                          {inner.right - 2, inner.top + 1}};
    for (int k = 0; k < 2; ++k) {
      dc->MoveTo(tick[0].x, tick[0].y + k);
      dc->LineTo(tick[1].x, tick[1].y + k);
      dc->LineTo(tick[2].x, tick[2].y + k);
    }
    dc->SelectObject(old);
  }
  CRect text(box.right + 3, rc.top, rc.right, rc.bottom);
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  dc->FillSolidRect(&text, back);
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  dc->SetBkMode(TRANSPARENT);
  if (CWnd* owner = GetParent())
    if (CFont* f = owner->GetFont()) dc->SelectObject(f);
  CString s;
  GetText(i, s);
  dc->TextOut(text.left + 1, text.top + std::max(0, (text.Height() - dc->GetTextExtent("Xg", 2).cy) / 2), s,
              s.GetLength());
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&text);
}

void CCheckListBox::ToggleByUser(int i, int nCheck) {
  SetCheck(i, nCheck);
  if (CWnd* owner = GetParent())
    owner->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
}

void CCheckListBox::OnLButtonDown(UINT flags, CPoint p) {
  for (int i = GetTopIndex(); i >= 0 && i < GetCount(); ++i) {
    CRect r;
    if (GetItemRect(i, &r) == -1 || r.top > p.y) break;
    if (!r.PtInRect(p)) continue;
    if (CheckBoxRect(r).PtInRect(p)) {
      // The box alone changes the check; the selection stays.
      ToggleByUser(i, GetCheck(i) == Checked ? Unchecked : Checked);
      SetFocus();
      return;
    }
    break;
  }
  Default();
}

void CCheckListBox::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch != VK_SPACE) {
    Default();
    return;
  }
  const int caret = GetCaretIndex();
  if (caret < 0 || caret >= GetCount()) return;
  const int now = GetCheck(caret) == Checked ? Unchecked : Checked;
  ToggleByUser(caret, now);
  // Several selected items follow the caret item.
  const int n = GetSelCount();
  if (n > 1 && GetSel(caret) > 0) {
    std::vector<int> items((size_t)n);
    const int got = GetSelItems(n, items.data());
    for (int k = 0; k < got; ++k)
      if (items[(size_t)k] != caret) SetCheck(items[(size_t)k], now);
  }
}
