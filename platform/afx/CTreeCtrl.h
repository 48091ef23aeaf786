// The tree-view control ("SysTreeView32"): items under items, each with a
// label, a picture of the control's image list (one when not selected, one
// when selected) and an item value of the program's own. A label or
// picture given as a callback is asked of the parent when it is drawn or
// read (TVN_GETDISPINFO), so that it always shows what the owner holds.
//
// The parent hears by WM_NOTIFY: TVN_SELCHANGED when the caret item
// changes, TVN_ITEMEXPANDING (answering TRUE refuses) and TVN_ITEMEXPANDED
// around an expansion or collapse, TVN_DELETEITEM for every item deleted
// (children before their parent), TVN_KEYDOWN for each key pressed in the
// tree, TVN_BEGINDRAG when the left button drags an item, NM_RCLICK, and
// TVN_BEGINLABELEDIT (answering TRUE refuses) and TVN_ENDLABELEDIT around a
// label edit. The end carries the typed text, or none when the edit was
// cancelled; the tree never keeps the text itself, whatever the answer:
// the owner changes what its callback gives.
#pragma once

#include "AfxMsg.h"
#include "CImageList.h"
#include "CWnd.h"

class CEdit;

struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;

#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)
constexpr int I_IMAGECALLBACK = -1, I_CHILDRENCALLBACK = -1;

constexpr UINT TVM_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEMA = TVM_FIRST + 0, TVM_DELETEITEM = TVM_FIRST + 1, TVM_EXPAND = TVM_FIRST + 2,
               TVM_GETITEMRECT = TVM_FIRST + 4, TVM_GETCOUNT = TVM_FIRST + 5, TVM_GETINDENT = TVM_FIRST + 6,
               TVM_SETINDENT = TVM_FIRST + 7, TVM_GETIMAGELIST = TVM_FIRST + 8, TVM_SETIMAGELIST = TVM_FIRST + 9,
               TVM_GETNEXTITEM = TVM_FIRST + 10, TVM_SELECTITEM = TVM_FIRST + 11, TVM_GETITEMA = TVM_FIRST + 12,
               TVM_SETITEMA = TVM_FIRST + 13, TVM_EDITLABELA = TVM_FIRST + 14, TVM_GETEDITCONTROL = TVM_FIRST + 15,
               TVM_HITTEST = TVM_FIRST + 17, TVM_CREATEDRAGIMAGE = TVM_FIRST + 18, TVM_SORTCHILDREN = TVM_FIRST + 19,
               TVM_ENSUREVISIBLE = TVM_FIRST + 20, TVM_SORTCHILDRENCB = TVM_FIRST + 21,
               TVM_ENDEDITLABELNOW = TVM_FIRST + 22;

constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10,
               TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40;
constexpr UINT TVIS_SELECTED = 0x2, TVIS_DROPHILITED = 0x8, TVIS_EXPANDED = 0x20;
constexpr UINT TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3;
constexpr UINT TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3, TVGN_CHILD = 0x4,
               TVGN_FIRSTVISIBLE = 0x5, TVGN_NEXTVISIBLE = 0x6, TVGN_PREVIOUSVISIBLE = 0x7, TVGN_DROPHILITE = 0x8, TVGN_CARET = 0x9;
constexpr UINT TVSIL_NORMAL = 0;
constexpr UINT TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4, TVHT_ONITEMINDENT = 0x8,
               TVHT_ONITEMBUTTON = 0x10, TVHT_ONITEMRIGHT = 0x20, TVHT_ONITEMSTATEICON = 0x40, TVHT_ABOVE = 0x100,
               TVHT_BELOW = 0x200, TVHT_TORIGHT = 0x400, TVHT_TOLEFT = 0x800;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVC_UNKNOWN = 0x0, TVC_BYMOUSE = 0x1, TVC_BYKEYBOARD = 0x2;

constexpr UINT TVN_FIRST = (UINT)-400;
constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2, TVN_GETDISPINFOA = TVN_FIRST - 3,
               TVN_ITEMEXPANDINGA = TVN_FIRST - 5, TVN_ITEMEXPANDEDA = TVN_FIRST - 6, TVN_BEGINDRAGA = TVN_FIRST - 7,
               TVN_DELETEITEMA = TVN_FIRST - 9, TVN_BEGINLABELEDITA = TVN_FIRST - 10,
               TVN_ENDLABELEDITA = TVN_FIRST - 11, TVN_KEYDOWN = TVN_FIRST - 12;
constexpr UINT NM_RCLICK = (UINT)-5;
#define TVN_SELCHANGED TVN_SELCHANGEDA
#define TVN_GETDISPINFO TVN_GETDISPINFOA
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGA
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDA
#define TVN_BEGINDRAG TVN_BEGINDRAGA
#define TVN_DELETEITEM TVN_DELETEITEMA
#define TVN_BEGINLABELEDIT TVN_BEGINLABELEDITA
#define TVN_ENDLABELEDIT TVN_ENDLABELEDITA

struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};

struct TVINSERTSTRUCT {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEM item;
};

struct NMTREEVIEW {
  NMHDR hdr;
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};

struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};

struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};

// The order of two items by their item values: negative, zero or positive.
typedef int (*PFNTVCOMPARE)(LPARAM item1, LPARAM item2, LPARAM sortData);
struct TVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
};

class CTreeCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TREEVIEW, "", style, r, parent, id);
  }
  // The image list stays the caller's.
  CImageList* SetImageList(CImageList* list, int which) {
    return (CImageList*)SendMessage(TVM_SETIMAGELIST, (WPARAM)which, (LPARAM)list);
  }
  CImageList* GetImageList(int which) const { return (CImageList*)S(TVM_GETIMAGELIST, (WPARAM)which); }

  HTREEITEM InsertItem(const TVINSERTSTRUCT* insert) { return (HTREEITEM)SendMessage(TVM_INSERTITEMA, 0, (LPARAM)insert); }
  HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM lParam, HTREEITEM parent, HTREEITEM after);
  HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item) { return (BOOL)SendMessage(TVM_DELETEITEM, 0, (LPARAM)item); }
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  BOOL Expand(HTREEITEM item, UINT code) { return (BOOL)SendMessage(TVM_EXPAND, (WPARAM)code, (LPARAM)item); }
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return (HTREEITEM)S(TVM_GETNEXTITEM, (WPARAM)code, (LPARAM)item);
  }
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  // The item shown below (above) this one with its parents expanded.
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
  HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
  BOOL SelectItem(HTREEITEM item) { return (BOOL)SendMessage(TVM_SELECTITEM, TVGN_CARET, (LPARAM)item); }
  BOOL SelectDropTarget(HTREEITEM item) { return (BOOL)SendMessage(TVM_SELECTITEM, TVGN_DROPHILITE, (LPARAM)item); }
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  UINT GetCount() const { return (UINT)S(TVM_GETCOUNT); }
  UINT GetIndent() const { return (UINT)S(TVM_GETINDENT); }
  void SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, (WPARAM)indent); }

  BOOL GetItem(TVITEM* item) const { return (BOOL)S(TVM_GETITEMA, 0, (LPARAM)item); }
  BOOL SetItem(const TVITEM* item) { return (BOOL)SendMessage(TVM_SETITEMA, 0, (LPARAM)item); }
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  // The label as shown (a callback label asked of the parent).
  CString GetItemText(HTREEITEM item) const;

  // Starts editing the item's label (the tree needs TVS_EDITLABELS): the
  // edit control, or null when the parent refused.
  CEdit* EditLabel(HTREEITEM item);
  CEdit* GetEditControl() const;
  // Ends the edit: with the typed text, or cancelled.
  BOOL EndEditLabelNow(BOOL cancel) { return (BOOL)SendMessage(TVM_ENDEDITLABELNOW, (WPARAM)cancel); }

  // Children in label order (case-insensitive), or by a compare function
  // over their item values; equal items keep their order.
  BOOL SortChildren(HTREEITEM item) { return (BOOL)SendMessage(TVM_SORTCHILDREN, 0, (LPARAM)item); }
  BOOL SortChildrenCB(const TVSORTCB* sort) { return (BOOL)SendMessage(TVM_SORTCHILDRENCB, 0, (LPARAM)sort); }
  BOOL EnsureVisible(HTREEITEM item) { return (BOOL)SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)item); }
  // The item's row (or, textOnly, its label) in client coordinates; FALSE
  // when it is not shown.
  BOOL GetItemRect(HTREEITEM item, LPRECT r, BOOL textOnly) const;
  HTREEITEM HitTest(CPoint pt, UINT* flags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const { return (HTREEITEM)S(TVM_HITTEST, 0, (LPARAM)info); }
  // A picture of the item's icon and label for dragging; the caller owns it.
  CImageList* CreateDragImage(HTREEITEM item) { return (CImageList*)SendMessage(TVM_CREATEDRAGIMAGE, 0, (LPARAM)item); }

 private:
  LRESULT S(UINT m, WPARAM w = 0, LPARAM l = 0) const { return const_cast<CTreeCtrl*>(this)->SendMessage(m, w, l); }
};
