// The list-view control ("SysListView32") in its report form: rows of items
// under a header of columns, each row an item's label (column 0) and its
// subitems' texts, with one selection or many, a focused row, an item value
// of the program's own and in-place editing of the label.
//
// It tells its parent by WM_NOTIFY: NM_SETFOCUS and NM_KILLFOCUS as it gains
// and loses the focus, NM_CLICK and NM_DBLCLK, LVN_KEYDOWN for every key
// pressed in it (before its own handling), LVN_ITEMCHANGED when an item's
// selection or focus changes (by the user or the program), and
// LVN_BEGINLABELEDIT / LVN_ENDLABELEDIT around a label edit (the end carries
// the new text, or none when the edit was cancelled; answering TRUE keeps
// the text), and LVN_COLUMNCLICK (iItem -1, iSubItem the column) when a
// column's header is clicked.
#pragma once

#include "AfxMsg.h"
#include "CWnd.h"

// Messages.
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMA = LVM_FIRST + 5, LVM_SETITEMA = LVM_FIRST + 6, LVM_INSERTITEMA = LVM_FIRST + 7,
               LVM_GETITEMCOUNT = LVM_FIRST + 4, LVM_DELETEITEM = LVM_FIRST + 8, LVM_DELETEALLITEMS = LVM_FIRST + 9,
               LVM_GETNEXTITEM = LVM_FIRST + 12, LVM_ENSUREVISIBLE = LVM_FIRST + 19,
               LVM_EDITLABELA = LVM_FIRST + 23, LVM_GETEDITCONTROL = LVM_FIRST + 24,
               LVM_INSERTCOLUMNA = LVM_FIRST + 27, LVM_DELETECOLUMN = LVM_FIRST + 28,
               LVM_GETCOLUMNWIDTH = LVM_FIRST + 29, LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,
               LVM_GETTOPINDEX = LVM_FIRST + 39, LVM_GETCOUNTPERPAGE = LVM_FIRST + 40,
               LVM_SETITEMSTATE = LVM_FIRST + 43, LVM_GETITEMSTATE = LVM_FIRST + 44,
               LVM_GETITEMTEXTA = LVM_FIRST + 45, LVM_SETITEMTEXTA = LVM_FIRST + 46,
               LVM_SORTITEMS = LVM_FIRST + 48, LVM_GETSELECTEDCOUNT = LVM_FIRST + 50, LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,
               LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55, LVM_SETCOLUMNORDERARRAY = LVM_FIRST + 58,
               LVM_GETCOLUMNORDERARRAY = LVM_FIRST + 59;

// Item fields, states and the search of LVM_GETNEXTITEM.
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8;
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2;
constexpr UINT LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2;
// Column fields and alignments.
constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8;
constexpr int LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2;
// Extended styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x1, LVS_EX_FULLROWSELECT = 0x20;

// Notifications (WM_NOTIFY codes).
constexpr UINT NM_CLICK = (UINT)-2, NM_DBLCLK = (UINT)-3, NM_RETURN = (UINT)-4, NM_SETFOCUS = (UINT)-7,
               NM_KILLFOCUS = (UINT)-8;
constexpr UINT LVN_ITEMCHANGED = (UINT)-101, LVN_BEGINLABELEDITA = (UINT)-105, LVN_ENDLABELEDITA = (UINT)-106,
               LVN_COLUMNCLICK = (UINT)-108, LVN_KEYDOWN = (UINT)-155;

// The order of two items by their item values: negative, zero or positive.
typedef int (*PFNLVCOMPARE)(LPARAM item1, LPARAM item2, LPARAM sortData);
#define LVN_BEGINLABELEDIT LVN_BEGINLABELEDITA
#define LVN_ENDLABELEDIT LVN_ENDLABELEDITA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_EDITLABEL LVM_EDITLABELA

struct LVITEM {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
};

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};

struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

class CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTVIEW, "", style, r, parent, id);
  }
  int InsertColumn(int col, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int col) { return (BOOL)SendMessage(LVM_DELETECOLUMN, (WPARAM)col); }
  int GetColumnWidth(int col) const { return (int)S(LVM_GETCOLUMNWIDTH, (WPARAM)col); }
  BOOL SetColumnWidth(int col, int cx) { return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, (WPARAM)col, (LPARAM)cx); }
  // The display order: order[i] is the column shown at place i.
  BOOL SetColumnOrderArray(int count, const int* order) {
    return (BOOL)SendMessage(LVM_SETCOLUMNORDERARRAY, (WPARAM)count, (LPARAM)order);
  }
  BOOL GetColumnOrderArray(int* order, int count) const {
    return (BOOL)S(LVM_GETCOLUMNORDERARRAY, (WPARAM)count, (LPARAM)order);
  }
  DWORD SetExtendedStyle(DWORD ex) { return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)ex); }
  DWORD GetExtendedStyle() const { return (DWORD)S(LVM_GETEXTENDEDLISTVIEWSTYLE); }

  int InsertItem(int item, LPCSTR label);
  BOOL DeleteItem(int item) { return (BOOL)SendMessage(LVM_DELETEITEM, (WPARAM)item); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
  int GetItemCount() const { return (int)S(LVM_GETITEMCOUNT); }
  BOOL SetItemText(int item, int subItem, LPCSTR text);
  CString GetItemText(int item, int subItem) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const { return (UINT)S(LVM_GETITEMSTATE, (WPARAM)item, (LPARAM)mask); }
  // The next item after `start` (-1: from the top) with the flags' states.
  int GetNextItem(int start, UINT flags) const { return (int)S(LVM_GETNEXTITEM, (WPARAM)start, (LPARAM)flags); }
  UINT GetSelectedCount() const { return (UINT)S(LVM_GETSELECTEDCOUNT); }
  BOOL EnsureVisible(int item, BOOL partialOk) {
    return (BOOL)SendMessage(LVM_ENSUREVISIBLE, (WPARAM)item, (LPARAM)partialOk);
  }
  int GetTopIndex() const { return (int)S(LVM_GETTOPINDEX); }
  int GetCountPerPage() const { return (int)S(LVM_GETCOUNTPERPAGE); }
  // Starts editing the item's label (the list needs LVS_EDITLABELS); FALSE
  // when the parent refused or there is no such item.
  BOOL EditLabel(int item) { return (BOOL)SendMessage(LVM_EDITLABELA, (WPARAM)item); }
  // Reorders the rows by the compare function over their item values; rows
  // keep their selection and focus. Equal rows keep their order.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR sortData) {
    return (BOOL)SendMessage(LVM_SORTITEMS, (WPARAM)sortData, (LPARAM)compare);
  }

 private:
  LRESULT S(UINT m, WPARAM w = 0, LPARAM l = 0) const { return const_cast<CListCtrl*>(this)->SendMessage(m, w, l); }
};
