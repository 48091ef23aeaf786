// One item of the instrument manager's trees: the node supplies the item's
// label and picture on demand, says which edits it allows and performs them
// directly on the engine's instruments and name lists. A node lives exactly
// as long as its item: deleting the item destroys the node (the tree tells
// its owner, which calls InstrTreeNotify).
#pragma once

#include "CTreeCtrl.h"

class CMenu;
class CWnd;

class CTreeViewNode {
 public:
  explicit CTreeViewNode(CTreeCtrl* pTree) : m_pTree(pTree) {}
  CTreeViewNode(const CTreeViewNode&) = delete;
  CTreeViewNode& operator=(const CTreeViewNode&) = delete;

  // Called right after the node's own item was inserted, so that the whole
  // tree is built at once; FALSE when an insertion failed.
  virtual BOOL InsertChildren() { return TRUE; }
  // The label, cut to the buffer and NUL-terminated.
  virtual void GetText(LPSTR pszBuf, int nSize) = 0;
  virtual int GetImage(UINT nState) = 0;
  virtual int GetSelectedImage(UINT nState) { return GetImage(nState); }
  virtual BOOL CanEditLabel() { return FALSE; }
  virtual void OnBeginLabelEdit(LPCSTR pszText) {}
  virtual void OnEndLabelEdit(LPCSTR pszText) {}
  virtual void OnCancelLabelEdit() {}
  virtual BOOL HasChildrenOnInsert() { return FALSE; }
  virtual BOOL HasChildren() { return FALSE; }
  // FALSE refuses.
  virtual BOOL OnExpanding() { return TRUE; }
  virtual void OnExpanded() {}
  virtual BOOL OnCollapsing() { return TRUE; }
  virtual void OnCollapsed() {}
  virtual void OnSelect() {}
  // A sibling after this node.
  virtual BOOL CanNew() { return FALSE; }
  virtual LPCSTR GetNewKindName() { return ""; }
  virtual void New() {}
  // A first child.
  virtual BOOL CanAdd() { return FALSE; }
  virtual LPCSTR GetAddKindName() { return ""; }
  virtual void Add() {}
  virtual BOOL CanDelete() { return FALSE; }
  virtual void Delete() {}
  // The node's own menu items take consecutive ids from nFirstId.
  virtual void AppendMenuItems(CMenu* pMenu, UINT nFirstId) {}
  virtual void OnMenuCommand(UINT nId, UINT nFirstId) {}
  // Two hooks no kind uses.
  virtual int Reserved1() { return 0; }
  virtual void Reserved2() {}
  virtual BOOL CanDrag() { return FALSE; }
  virtual BOOL CanDrop(CTreeViewNode* pDragged) { return FALSE; }
  virtual void Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) {}
  virtual ~CTreeViewNode() = default;

  // Inserts the node's item (label and pictures asked on demand, the node
  // as its data) under the parent after the item (or TVI_FIRST, TVI_LAST,
  // TVI_SORT), then its children. The item, or null (then no children).
  HTREEITEM Insert(HTREEITEM hParent, HTREEITEM hAfter);
  // Deletes the item with its subtree: every node in it is destroyed, this
  // one included.
  void Remove();
  void RemoveChildren();
  int Depth() const;
  void Invalidate();
  void Expand();
  void Collapse();
  void ExpandAll();
  void CollapseAll();

  CTreeCtrl* GetTree() const { return m_pTree; }
  HTREEITEM GetItem() const { return m_hItem; }
  // The node of an item of a manager's tree (null for none).
  static CTreeViewNode* FromItem(CTreeCtrl* pTree, HTREEITEM hItem);
  // The parent item's node.
  CTreeViewNode* GetParentNode() const;
  void Select();
  void EditLabel();

 protected:
  CTreeCtrl* m_pTree;
  HTREEITEM m_hItem = nullptr;
};

// The shared state of the one manager that is open.
struct CInstrMgrShared {
  CTreeCtrl* pInstrTree = nullptr;
  CTreeCtrl* pNamesTree = nullptr;
  CWnd* pInstrPath = nullptr;
  CWnd* pNamesPath = nullptr;
  // Set while the object a node was just created for waits for its name.
  BOOL bNewInstr = FALSE, bNewBank = FALSE, bNewPatch = FALSE, bNewList = FALSE, bNewItem = FALSE;
  BOOL bEditing = FALSE;
  // The manager itself expands or collapses: the node's answer stands.
  BOOL bExpanding = FALSE;
  BOOL bExpandAllowed = TRUE;
};
CInstrMgrShared& InstrMgrShared();

// The pictures of the trees, in the image list's order.
enum InstrMgrImage {
  kImgFolder = 0,
  kImgFolderOpen,
  kImgBankSel,
  kImgInstrument,
  // Per set (patch, note, controller, RPN, NRPN): list, reference, entry.
  kImgSetFirst,
  kImgCount = kImgSetFirst + 15
};
enum InstrMgrSet { kSetPatch = 0, kSetNote, kSetCtrl, kSetRpn, kSetNrpn };
inline int SetListImage(int set) { return kImgSetFirst + 3 * set; }
inline int SetRefImage(int set) { return kImgSetFirst + 3 * set + 1; }
inline int SetEntryImage(int set) { return kImgSetFirst + 3 * set + 2; }

// What a manager's tree tells its owner that concerns its nodes: labels,
// pictures, deletions, expansion, selection and label edits. TRUE when the
// notification was one of them (*pResult holds the answer).
BOOL InstrTreeNotify(NMHDR* pHdr, LRESULT* pResult);

// The refusal sound of the manager.
void InstrMgrBeep();
// The path label under the node's tree.
void InstrMgrSetPath(CTreeCtrl* pTree, LPCSTR pszText);
// Writes text into a label buffer, cut to its size.
void InstrMgrCopyText(LPSTR pszBuf, int nSize, LPCSTR pszText);
