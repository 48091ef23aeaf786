/*
 * Keeps a pop-up menu, a vector of values parallel to it and the button's caption in step. A click
 * on the contained button reaches OnCommand, which opens the menu; the choice comes back to
 * OnCommand as a command, selects the item and tells the parent. The selection is stored as a
 * command id, not an index, so an insertion ahead of it does not shift it. Create has to precede
 * the adding of items, because it makes the menu they go into.
 */
#include "CMenuButton.h"

#include <algorithm>

#include "AfxGdi.h"

namespace {
// The tool tip shows also while its owner is inactive (TTS_ALWAYSTIP).
constexpr DWORD kAlwaysTip = 0x01;
}  // namespace

CMenuButton::CMenuButton() = default;

CMenuButton::~CMenuButton() {
  if (m_hWnd) DestroyWindow();
}

BOOL CMenuButton::Create(LPCSTR pszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId) {
  if (!CWnd::Create(nullptr, pszCaption, dwStyle | WS_CHILD, rect, pParent, nId)) return FALSE;
  CRect rc(0, 0, rect.right - rect.left, rect.bottom - rect.top);
  if (!m_button.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, rc, this, kButtonId, 0)) return FALSE;
  if (dwStyle & WS_DISABLED) m_button.SetClickable(FALSE);
  m_menu.CreatePopupMenu();
  // Shown also while the owner window is inactive.
  m_button.m_toolTip.Create(this, kAlwaysTip);
  return TRUE;
}

int CMenuButton::AddItem(UINT nFlags, LPCSTR pszText, UINT nId) {
  // With three items present the next id is 0x8004. OnCommand recognises items by this run of ids.
  if (nId == 0) nId = kFirstItemId + (UINT)m_nItems;
  // A new column once the items fill this one; the first holds one more.
  const int perColumn = std::max(1, GetSystemMetrics(SM_CYSCREEN) / std::max(1, GetSystemMetrics(SM_CYMENU)));
  // With 54 lines to a column, the test at 54 items is 1 > 1 and fails, so the first column takes
  // 55; the item added at 55 starts the second.
  if ((double)m_nItems / perColumn > m_nColumns) {
    nFlags |= MF_MENUBARBREAK;
    ++m_nColumns;
  }
  if (!m_menu.AppendMenu(nFlags, nId, pszText)) return kNone;
  // Value and count change only once the menu has taken the item, so a position in the menu is
  // also an index here.
  m_data.push_back(kNone);
  return m_nItems++;
}

int CMenuButton::InsertItem(int nPos, UINT nFlags, LPCSTR pszText) {
  if (nPos < 0 || nPos > m_nItems) return kNone;
  // The id comes from the count, not the position: inserted first among three items, the new one
  // gets 0x8004. Ids therefore need not follow the order of the menu.
  if (!m_menu.InsertMenu((UINT)nPos, nFlags | MF_BYPOSITION, kFirstItemId + (UINT)m_nItems, pszText)) return kNone;
  m_data.insert(m_data.begin() + nPos, kNone);
  ++m_nItems;
  return nPos;
}

int CMenuButton::SetItemData(int nIndex, int nValue) {
  if (nIndex < 0 || nIndex >= m_nItems) return kNone;
  m_data[(size_t)nIndex] = nValue;
  return nValue;
}

int CMenuButton::GetItemData(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nItems ? m_data[(size_t)nIndex] : kNone;
}

BOOL CMenuButton::SelectByPosition(int nIndex) {
  CString text;
  // Checked before anything changes, so a bad index or an item without text leaves the old
  // selection standing.
  if (nIndex < 0 || nIndex >= m_nItems || m_menu.GetMenuString((UINT)nIndex, text, MF_BYPOSITION) <= 0) return FALSE;
  if (m_nSelectedId != -1) m_menu.CheckMenuItem((UINT)m_nSelectedId, MF_BYCOMMAND | MF_UNCHECKED);
  m_menu.CheckMenuItem((UINT)nIndex, MF_BYPOSITION | MF_CHECKED);
  m_button.SetWindowText(text);
  m_nSelectedId = (int)m_menu.GetMenuItemID(nIndex);
  SetToolTip();
  return TRUE;
}

BOOL CMenuButton::SelectById(UINT nId) {
  // FALSE for the item already selected keeps OnCommand from telling the parent when it is chosen
  // again.
  if ((int)nId == m_nSelectedId) return FALSE;
  CString text;
  if (m_menu.GetMenuString(nId, text, MF_BYCOMMAND) <= 0) return FALSE;
  if (m_nSelectedId != -1) m_menu.CheckMenuItem((UINT)m_nSelectedId, MF_BYCOMMAND | MF_UNCHECKED);
  m_menu.CheckMenuItem(nId, MF_BYCOMMAND | MF_CHECKED);
  m_button.SetWindowText(text);
  m_nSelectedId = (int)nId;
  SetToolTip();
  return TRUE;
}

BOOL CMenuButton::SelectByData(int nValue) {
  // Among equal values the first item wins.
  for (int i = 0; i < m_nItems; ++i)
    if (m_data[(size_t)i] == nValue) return SelectByPosition(i);
  return FALSE;
}

int CMenuButton::GetSelectedIndex() const {
  // Searches by id, since position and id can differ after an insertion.
  if (m_nSelectedId == -1) return kNone;
  for (int i = 0; i < m_nItems; ++i)
    if ((int)m_menu.GetMenuItemID(i) == m_nSelectedId) return i;
  return kNone;
}

// With nothing selected the index is kNone, which is negative, so GetItemData answers kNone as
// well.
int CMenuButton::GetSelectedData() const { return GetItemData(GetSelectedIndex()); }

CString CMenuButton::GetSelectedText() const {
  CString text;
  if (m_nSelectedId != -1) m_menu.GetMenuString((UINT)m_nSelectedId, text, MF_BYCOMMAND);
  return text;
}

void CMenuButton::SetText(const CString& s) {
  m_button.SetWindowText(s);
  if (m_nSelectedId != -1) m_menu.CheckMenuItem((UINT)m_nSelectedId, MF_BYCOMMAND | MF_UNCHECKED);
  m_nSelectedId = -1;
  SetToolTip();
}

CString CMenuButton::GetToolTipText() const { return m_strToolTip; }

void CMenuButton::SetToolTip() {
  CString text;
  m_button.GetWindowText(text);
  m_strToolTip = m_strToolTipPrefix + text;
  if (!m_button.m_toolTip.m_hWnd) return;
  // The old entry goes first, so the button is not registered twice with the tool tip.
  m_button.m_toolTip.DelTool(&m_button);
  m_button.m_toolTip.AddTool(&m_button, m_strToolTip);
}

void CMenuButton::SetFont(CFont* pFont, BOOL bRedraw) {
  CWnd::SetFont(pFont, bRedraw);
  m_button.SetFont(pFont, bRedraw);
}

void CMenuButton::ResetContent() {
  m_menu.DestroyMenu();
  m_menu.CreatePopupMenu();
  m_data.clear();
  m_nItems = 0;
  m_nColumns = 1;
  // New items reuse the same ids, so a kept selection would point at one of them. The caption
  // stays until the next selection or SetText.
  m_nSelectedId = -1;
}

void CMenuButton::ShowFocus(BOOL bOn) { m_button.SetShowFocus(bOn); }

void CMenuButton::DropMenu() {
  CRect r;
  m_button.GetWindowRect(&r);
  SetFocus();
  // Without TPM_RETURNCMD the choice arrives as WM_COMMAND with lParam 0, the last branch of
  // OnCommand.
  m_menu.TrackPopupMenu(0, r.left, r.bottom, this);
}

void CMenuButton::Notify(UINT nId) {
  if (CWnd* p = GetParent()) p->SendMessage(WM_COMMAND, MAKEWPARAM(0, nId), (LPARAM)m_hWnd);
}

BOOL CMenuButton::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  if (l && (HWND)l == m_button.m_hWnd && id == kButtonId) {
    if (code == CGradientButton::NotifyClicked) DropMenu();
    if (code == CGradientButton::NotifyRightReleased)
      if (CWnd* p = GetParent()) p->SendMessage(WM_COMMAND, w, (LPARAM)m_hWnd);
    return TRUE;
  }
  if (l) return FALSE;
  if (id >= kFirstItemId && id < kFirstItemId + (UINT)m_nItems) {
    // Ids outside the run, given explicitly to AddItem, are not selected but passed on to the
    // parent below.
    if (SelectById(id)) Notify(id);
  } else if (CWnd* p = GetParent()) {
    p->SendMessage(WM_COMMAND, w, 0);
  }
  return TRUE;
}

void CMenuButton::OnKeyDown(UINT ch, UINT, UINT) {
  const int at = GetSelectedIndex();
  switch (ch) {
    // Nothing selected, or at the end of the list: nothing moves and the
    // parent is not told (it would take the missing item's data for real).
    case VK_UP:
      // SelectByPosition runs first and sets m_nSelectedId, which Notify then reports.
      if (at != kNone && at > 0 && SelectByPosition(at - 1)) Notify((UINT)m_nSelectedId);
      break;
    case VK_DOWN:
      if (at != kNone && at + 1 < m_nItems && SelectByPosition(at + 1)) Notify((UINT)m_nSelectedId);
      break;
    case VK_RETURN: DropMenu(); break;
    case VK_TAB:
    case VK_ESCAPE:
    case VK_APPS:
      if (CWnd* p = GetParent())
        p->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CGradientButton::NotifyKey), (LPARAM)m_hWnd);
      break;
    default: break;
  }
}

void CMenuButton::OnSize(UINT, int cx, int cy) {
  // WM_SIZE can arrive while the outer window is being created, before the button has a window.
  if (m_button.m_hWnd) m_button.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}
