// The nodes of the names tree: the five sets of name lists with their lists
// (a list based on another nested under it) and their own entries, and the
// four bank-select methods, which are dragged onto instruments.
#pragma once

#include "CNameList.h"
#include "CTreeViewNode.h"

// The set's index (kSetPatch ... kSetNrpn), -1 for none of the five.
int InstrMgrSetIndex(const CNameListSet* pSet);
// The inverse of InstrMgrSetIndex; null for a number outside the five.
CNameListSet* InstrMgrSetOf(int nSet);

// Common behaviour of the five top-level rows. The constructor is protected, so a root is made
// only through a subclass, which supplies nothing but its set's index.
class CNodeRootNames : public CTreeViewNode {
 public:
  BOOL InsertChildren() override;
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override;
  void OnSelect() override;
  BOOL CanAdd() override { return TRUE; }
  LPCSTR GetAddKindName() override;
  void Add() override;
  BOOL CanDrop(CTreeViewNode* pDragged) override;
  void Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) override;

  // Belongs to the engine and is never freed by the node.
  CNameListSet* m_pSet;
  // Indexes the tables of kind names, so it must match m_pSet; the constructor derives the set
  // from it.
  int m_nSet;

 protected:
  CNodeRootNames(CTreeCtrl* pTree, int nSet) : CTreeViewNode(pTree), m_pSet(InstrMgrSetOf(nSet)), m_nSet(nSet) {}
};

class CNodeRootPatchNames : public CNodeRootNames {
 public:
  explicit CNodeRootPatchNames(CTreeCtrl* pTree) : CNodeRootNames(pTree, kSetPatch) {}
};
class CNodeRootNoteNames : public CNodeRootNames {
 public:
  explicit CNodeRootNoteNames(CTreeCtrl* pTree) : CNodeRootNames(pTree, kSetNote) {}
};
class CNodeRootCtrlNames : public CNodeRootNames {
 public:
  explicit CNodeRootCtrlNames(CTreeCtrl* pTree) : CNodeRootNames(pTree, kSetCtrl) {}
};
class CNodeRootRpnNames : public CNodeRootNames {
 public:
  explicit CNodeRootRpnNames(CTreeCtrl* pTree) : CNodeRootNames(pTree, kSetRpn) {}
};
class CNodeRootNrpnNames : public CNodeRootNames {
 public:
  explicit CNodeRootNrpnNames(CTreeCtrl* pTree) : CNodeRootNames(pTree, kSetNrpn) {}
};

// The row of one name list. Destroying the node leaves the list alive, which lets a move build a
// second node for it; Delete and a cancelled creation free the list explicitly.
class CNodeNameList : public CTreeViewNode {
 public:
  CNodeNameList(CTreeCtrl* pTree, CNameListSet* pSet, CNameList* pList)
      : CTreeViewNode(pTree), m_pSet(pSet), m_pList(pList), m_nSet(InstrMgrSetIndex(pSet)) {}
  BOOL InsertChildren() override;
  void GetText(LPSTR pszBuf, int nSize) override;
  // Three pictures per set, starting at 4: an RPN list (set 3) gets 4 + 3 * 3 = 13.
  int GetImage(UINT nState) override { return SetListImage(m_nSet); }
  BOOL CanEditLabel() override { return !m_pList->IsGenerated(); }
  void OnEndLabelEdit(LPCSTR pszText) override;
  void OnCancelLabelEdit() override;
  void OnSelect() override;
  // Allowed even on a generated list, since New makes another list and leaves this one unchanged.
  BOOL CanNew() override { return TRUE; }
  LPCSTR GetNewKindName() override;
  void New() override;
  BOOL CanAdd() override { return !m_pList->IsGenerated(); }
  LPCSTR GetAddKindName() override;
  void Add() override;
  BOOL CanDelete() override;
  void Delete() override;
  // Any list may be picked up; the node under the pointer decides through CanDrop.
  BOOL CanDrag() override { return TRUE; }
  BOOL CanDrop(CTreeViewNode* pDragged) override;
  void Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) override;

  CNameListSet* m_pSet;
  CNameList* m_pList;
  int m_nSet;

 private:
  // Backs the pointers returned by both kind-name methods, so each call overwrites the previous
  // text.
  std::string m_strKind;
};

// One numbered name of a list, stored in the list and not in the node.
class CNodeNameItem : public CTreeViewNode {
 public:
  CNodeNameItem(CTreeCtrl* pTree, CNameListSet* pSet, CNameList* pList, int nNumber)
      : CTreeViewNode(pTree), m_pSet(pSet), m_pList(pList), m_nNumber(nNumber), m_nSet(InstrMgrSetIndex(pSet)) {}
  void GetText(LPSTR pszBuf, int nSize) override;
  // The third picture of the set's three: a note entry (set 1) gets 4 + 3 + 2 = 9.
  int GetImage(UINT nState) override { return SetEntryImage(m_nSet); }
  BOOL CanEditLabel() override { return !m_pList->IsGenerated(); }
  void OnBeginLabelEdit(LPCSTR pszText) override;
  void OnEndLabelEdit(LPCSTR pszText) override;
  void OnCancelLabelEdit() override;
  void OnSelect() override;
  // Not at the list's last number: there is no next one to name.
  BOOL CanNew() override { return !m_pList->IsGenerated() && m_nNumber + 1 < m_pList->GetSize(); }
  LPCSTR GetNewKindName() override { return "Name"; }
  void New() override;
  BOOL CanDelete() override { return !m_pList->IsGenerated(); }
  void Delete() override;
  // Roots and lists of the names tree refuse an entry, as their CanDrop asks for a list node.
  BOOL CanDrag() override { return TRUE; }

  CNameListSet* m_pSet;
  CNameList* m_pList;
  // Serves as the sort key and never changes: renumbering builds another node.
  int m_nNumber;
  int m_nSet;
};

// Heads a fixed group: it offers no new, add or delete.
class CNodeRootBankSel : public CTreeViewNode {
 public:
  using CTreeViewNode::CTreeViewNode;
  BOOL InsertChildren() override;
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override;
};

class CNodeBankSelMethod : public CTreeViewNode {
 public:
  CNodeBankSelMethod(CTreeCtrl* pTree, int nMethod) : CTreeViewNode(pTree), m_nMethod(nMethod) {}
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override { return kImgBankSel; }
  BOOL CanDrag() override { return TRUE; }

  // 0 to 3, as the root creates them.
  int m_nMethod;
};
