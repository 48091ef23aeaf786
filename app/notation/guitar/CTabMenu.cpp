/*
 * Builds a popup menu of fret numbers and draws its items itself. Build stores each fret number as
 * the item's data, and DrawItem turns that data back into text, so the two must agree on its
 * meaning.
 */
#include "CTabMenu.h"

#include "AfxMsg.h"
#include "CDC.h"
#include "win32/Win32Ui.h"
#include "CString.h"
#include "CWnd.h"

CTabMenu::~CTabMenu() {
  if (m_hMenu) DestroyMenu();
}

BOOL CTabMenu::Build(int nFrets) {
  if (nFrets < 0) return FALSE;
  if (m_hMenu) DestroyMenu();
  if (!CreatePopupMenu()) return FALSE;
  m_Frets.clear();
  // This is the number of items, nFrets + 1, divided by four and rounded up. For 21 frets it is 25
  // / 4 = 6, so breaks come at 6, 12 and 18 and the columns hold 6, 6, 6 and 4 items.
  m_nColumn = (nFrets + 4) / 4;
  for (int f = 0; f <= nFrets; f++) {
    m_Frets.push_back(f);
    UINT flags = MF_OWNERDRAW;
    if (f > 0 && m_nColumn > 0 && f % m_nColumn == 0) flags |= MF_MENUBREAK;
    // The item's data is the fret number itself.
    if (!AppendMenu(flags, FirstCommand + (UINT)f, reinterpret_cast<LPCSTR>((DWORD_PTR)f))) return FALSE;
  }
  return TRUE;
}

void CTabMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (mis->CtlType != ODT_MENU) return;
  mis->itemWidth = ItemWidth;
  mis->itemHeight = ItemHeight;
}

void CTabMenu::DrawItem(DRAWITEMSTRUCT* dis) {
  if (dis->CtlType != ODT_MENU) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  const BOOL bSelected = (dis->itemState & ODS_SELECTED) != 0;
  const BOOL bDisabled = (dis->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  const COLORREF back = GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU);
  if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) dc->FillSolidRect(&dis->rcItem, back);
  CString text;
  text.Format("%d", (int)dis->itemData);
  RECT r = dis->rcItem;
  r.left += 4;
  dc->SetBkMode(TRANSPARENT);
  const UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  if (bDisabled) {
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // Disabled text gets a light copy one pixel down and right. On a selected item that is left
    // out, unless the grey equals the background and the number would vanish without it.
    if (!bSelected || grey == back) {
      RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
      dc->SetTextColor(GetSysColor(COLOR_3DHILIGHT));
      dc->DrawText(text, text.GetLength(), &shadow, fmt);
    }
    dc->SetTextColor(grey);
  } else {
    dc->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  }
  dc->DrawText(text, text.GetLength(), &r, fmt);
}
