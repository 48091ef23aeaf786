// The tab control: a row of tabs over a display area in which the owner
// places the windows the tabs stand for (siblings of the control, not its
// children). A click on another tab tells the parent with WM_NOTIFY
// TCN_SELCHANGE; setting the selection from the program tells nobody.
#pragma once

#include "AfxMsg.h"
#include "CWnd.h"

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4, TCM_GETITEMA = TCM_FIRST + 5, TCM_INSERTITEMA = TCM_FIRST + 7,
               TCM_DELETEALLITEMS = TCM_FIRST + 9, TCM_GETCURSEL = TCM_FIRST + 11, TCM_SETCURSEL = TCM_FIRST + 12,
               TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCN_FIRST = (UINT)-550;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1, TCN_SELCHANGING = TCN_FIRST - 2;
constexpr UINT TCIF_TEXT = 0x0001, TCIF_PARAM = 0x0008;

struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
typedef TCITEMA TCITEM;

class CTabCtrl : public CWnd {
public:
  BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) { return CWnd::Create("SysTabControl32", "", style, r, parent, id); }
  int GetItemCount() const { return (int)const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMCOUNT); }
  // The new item's index, -1 on failure.
  int InsertItem(int i, LPCSTR text) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(text);
    return (int)SendMessage(TCM_INSERTITEMA, (WPARAM)i, (LPARAM)&item);
  }
  BOOL GetItem(int i, TCITEMA* item) const { return (BOOL)const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMA, (WPARAM)i, (LPARAM)item); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(TCM_DELETEALLITEMS); }
  int GetCurSel() const { return (int)const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETCURSEL); }
  // The previous selection, -1 when there was none or i is no item.
  int SetCurSel(int i) { return (int)SendMessage(TCM_SETCURSEL, (WPARAM)i); }
  // bLarger: the window rectangle around a display area; else the display
  // area inside a window rectangle (both in the same coordinates).
  void AdjustRect(BOOL bLarger, LPRECT r) { SendMessage(TCM_ADJUSTRECT, (WPARAM)bLarger, (LPARAM)r); }
};
