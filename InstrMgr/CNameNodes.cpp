/*
 * Fills the names tree from the engine's five sets of name lists and carries out edits made there
 * directly on those lists. Inserting a node also runs its InsertChildren, which puts entries and
 * based-on lists beneath their list. A new row opens its label at once, and the shared flags
 * bNewList and bNewItem tell the label handlers whether a cancel must also take the row away.
 * Nodes only borrow their list, so removing a row and deleting a list are separate steps. Remove
 * destroys the node itself, so handlers copy what they still need into locals first.
 */
#include "CNameNodes.h"

#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CWaitCursor.h"
#include "CInstrument.h"
#include "CInstrumentNodes.h"
#include "CRealNameList.h"

namespace {

const char kPlaceholderList[] = "<type new title>";
const char* const kKindWords[] = {"Patch", "Note", "Controller", "RPN", "NRPN"};

CNameList* DefaultOf(int set) {
  switch (set) {
    case kSetPatch: return SeqGetDefaultPatchNames();
    case kSetNote: return SeqGetDefaultNoteNames();
    case kSetCtrl: return SeqGetDefaultControllerNames();
    case kSetRpn: return SeqGetDefaultRpnNames();
    case kSetNrpn: return SeqGetDefaultNrpnNames();
    default: return nullptr;
  }
}

// A new list of the set under its placeholder name, its node inserted and
// its label opened for the name.
void CreateList(CTreeCtrl* tree, CNameListSet* set, HTREEITEM parent, HTREEITEM after) {
  // RPN and NRPN numbers have 14 bits, 128 * 128 = 16384 values; the other kinds have 7 bits, so
  // 128.
  const int kind = InstrMgrSetIndex(set);
  auto* list = new CRealNameList(kind == kSetRpn || kind == kSetNrpn ? 16384 : 128, kPlaceholderList, nullptr);
  if (!SeqAddNameList(set, list)) {
    delete list;
    InstrMgrBeep();
    return;
  }
  auto* node = new CNodeNameList(tree, set, list);
  if (!node->Insert(parent, after)) {
    delete node;
    delete list;  // leaves its set as it goes
    InstrMgrBeep();
    return;
  }
  node->Select();
  // Must be set before the label opens: the label handlers read it to tell a first naming from a
  // rename, and a cancel then deletes the list along with its row.
  InstrMgrShared().bNewList = TRUE;
  node->EditLabel();
}

// The node's number for sorting entries: nested lists count as 0.
int EntryNumber(LPARAM node) {
  auto* n = dynamic_cast<CNodeNameItem*>(reinterpret_cast<CTreeViewNode*>(node));
  return n ? n->m_nNumber : 0;
}
// Negative puts a first: entries 5 and 12 give -7. Numbers stay below a list's size, at most 16384
// for lists made here, so the subtraction cannot overflow.
int CompareEntries(LPARAM a, LPARAM b, LPARAM) { return EntryNumber(a) - EntryNumber(b); }

// The row comes first and the name later: with edit set, nothing is written to the list until the
// label edit ends, so a cancel only has to remove the row. Without edit, the caller has already
// stored the name.
void InsertEntryNode(CTreeViewNode* parent, CNameListSet* set, CNameList* list, int number, HTREEITEM after,
                     BOOL edit) {
  auto* node = new CNodeNameItem(parent->GetTree(), set, list, number);
  if (!node->Insert(parent->GetItem(), after)) {
    delete node;
    return;
  }
  node->Select();
  if (edit) {
    InstrMgrShared().bNewItem = TRUE;
    node->EditLabel();
  }
}

// The dragged list's node moves under its new base's node (or the root's),
// which is selected; the new node becomes the item to select.
void MoveListNode(CTreeViewNode* target, CNodeNameList* dragged, HTREEITEM* select) {
  CNameList* list = dragged->m_pList;
  CNameListSet* set = dragged->m_pSet;
  target->Select();
  // A tree item cannot be given another parent, so a second node is built for the same list, and
  // its Insert rebuilds the nested rows too. Removing the old node leaves the list itself alone;
  // the caller must not touch the dragged node afterwards.
  auto* node = new CNodeNameList(target->GetTree(), set, list);
  if (node->Insert(target->GetItem(), TVI_LAST)) {
    if (select) *select = node->GetItem();
  } else {
    delete node;
  }
  dragged->Remove();
}

}  // namespace

// Finds the set by comparing pointers. Nodes use the result to index kKindWords, so they must be
// built with one of the five sets.
int InstrMgrSetIndex(const CNameListSet* pSet) {
  for (int i = kSetPatch; i <= kSetNrpn; ++i)
    if (InstrMgrSetOf(i) == pSet) return i;
  return -1;
}

CNameListSet* InstrMgrSetOf(int nSet) {
  switch (nSet) {
    case kSetPatch: return SeqGetPatchNameLists();
    case kSetNote: return SeqGetNoteNameLists();
    case kSetCtrl: return SeqGetControllerNameLists();
    case kSetRpn: return SeqGetRpnNameLists();
    case kSetNrpn: return SeqGetNrpnNameLists();
    default: return nullptr;
  }
}

// ---- the roots of the sets

BOOL CNodeRootNames::InsertChildren() {
  CWaitCursor wait;
  for (int i = 0; i < m_pSet->GetSize(); ++i) {
    CNameList* list = m_pSet->GetAt(i);
    // A based-on list gets its row from its base's node. Adding it here too would show it twice.
    if (list->GetBasedOn()) continue;
    auto* node = new CNodeNameList(m_pTree, m_pSet, list);
    if (!node->Insert(m_hItem, TVI_LAST)) {
      // A failed Insert made no item that could destroy the node later, so it is freed here.
      delete node;
      return FALSE;
    }
  }
  return TRUE;
}

void CNodeRootNames::GetText(LPSTR pszBuf, int nSize) {
  const std::string text = std::string(kKindWords[m_nSet]) + " Names";
  InstrMgrCopyText(pszBuf, nSize, text.c_str());
}

int CNodeRootNames::GetImage(UINT nState) { return (nState & TVIS_EXPANDED) ? kImgFolderOpen : kImgFolder; }

void CNodeRootNames::OnSelect() {
  char text[64];
  GetText(text, sizeof text);
  InstrMgrSetPath(m_pTree, text);
}

LPCSTR CNodeRootNames::GetAddKindName() {
  // Static strings, so the returned pointer stays valid for the caller.
  static const char* const kNames[] = {"Patch Names List", "Note Names List", "Controller Names List",
                                       "RPN Names List", "NRPN Names List"};
  return kNames[m_nSet];
}

void CNodeRootNames::Add() { CreateList(m_pTree, m_pSet, m_hItem, TVI_FIRST); }

// Accepts only a list of the same set that has a base now, because dropping here does nothing but
// take the base away.
BOOL CNodeRootNames::CanDrop(CTreeViewNode* pDragged) {
  auto* list = dynamic_cast<CNodeNameList*>(pDragged);
  return list && list->m_pSet == m_pSet && list->m_pList->GetBasedOn();
}

void CNodeRootNames::Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) {
  // The unchecked cast relies on CanDrop having accepted the node. If the user declines, *pSelect
  // and the tree stay as they were.
  auto* dragged = static_cast<CNodeNameList*>(pDragged);
  CString question;
  question.Format("Base the name list '%s' on no other list", dragged->m_pList->GetListName());
  if (!InstrMgrAsk(question)) return;
  dragged->m_pList->SetBasedOn(nullptr);
  MoveListNode(this, dragged, pSelect);
}

// ---- a list

BOOL CNodeNameList::InsertChildren() {
  for (int n = 0; n < m_pList->GetSize(); ++n) {
    // Only numbers that HasName reports get a row, so a list sized 16384 with three names shows
    // three.
    if (!m_pList->HasName(n)) continue;
    auto* node = new CNodeNameItem(m_pTree, m_pSet, m_pList, n);
    if (!node->Insert(m_hItem, TVI_LAST)) {
      delete node;
      return FALSE;
    }
  }
  // A generated list refuses drops, so no list is looked for beneath it.
  if (m_pList->IsGenerated()) return TRUE;
  for (int i = 0; i < m_pSet->GetSize(); ++i) {
    CNameList* based = m_pSet->GetAt(i);
    if (based->GetBasedOn() != m_pList) continue;
    // Inserting this node runs the same method for the nested list, so a chain of bases is
    // followed to its end.
    auto* node = new CNodeNameList(m_pTree, m_pSet, based);
    if (!node->Insert(m_hItem, TVI_LAST)) {
      delete node;
      return FALSE;
    }
  }
  return TRUE;
}

void CNodeNameList::GetText(LPSTR pszBuf, int nSize) { InstrMgrCopyText(pszBuf, nSize, m_pList->GetListName()); }

void CNodeNameList::OnSelect() { InstrMgrSetPath(m_pTree, m_pList->GetListName()); }

LPCSTR CNodeNameList::GetNewKindName() {
  // Kept in a member because the caller gets a bare pointer. GetAddKindName reuses the same
  // string, so use one result before asking for the other.
  m_strKind = std::string(kKindWords[m_nSet]) + " Name List";
  return m_strKind.c_str();
}

LPCSTR CNodeNameList::GetAddKindName() {
  m_strKind = std::string(kKindWords[m_nSet]) + " Name";
  return m_strKind.c_str();
}

void CNodeNameList::OnEndLabelEdit(LPCSTR pszText) {
  CInstrMgrShared& s = InstrMgrShared();
  if (m_pList->IsGenerated()) return;
  std::string name = pszText ? pszText : "";
  // Normalized before the comparison and the lookup, so that both see the form that will be
  // stored.
  SeqNormalizeName(name);
  const BOOL isNew = s.bNewList;
  if (!isNew && name == m_pList->GetListName()) return;
  CNameList* other = nullptr;
  // A rename may find the list itself. For a new list even that counts as a clash, so it cannot be
  // kept under the placeholder title it was added with.
  if (SeqFindNameList(m_pSet, name.c_str(), &other) && !(other == m_pList && !isNew)) {
    // For a new list this destroys the node and the list, so no member may be used after it; s
    // refers to the shared state and stays valid.
    OnCancelLabelEdit();
    s.bNewList = FALSE;
    InstrMgrShowMessage("A Name List with that title already exists.");
    return;
  }
  // Out of the set and back, so that the set stays sorted by name.
  SeqRemoveNameList(m_pSet, m_pList);
  m_pList->SetListName(name.c_str());
  SeqAddNameList(m_pSet, m_pList);
  s.bNewList = FALSE;
  m_pTree->SortChildren(m_pTree->GetParentItem(m_hItem));
  OnSelect();
}

void CNodeNameList::OnCancelLabelEdit() {
  CInstrMgrShared& s = InstrMgrShared();
  if (!s.bNewList) return;
  s.bNewList = FALSE;
  // Copied because Remove destroys this node, and m_pList with it. The list goes last, when no row
  // of this node can ask it for text.
  CNameList* list = m_pList;
  Remove();
  delete list;
}

void CNodeNameList::New() { CreateList(m_pTree, m_pSet, m_pTree->GetParentItem(m_hItem), m_hItem); }

void CNodeNameList::Add() {
  // Adding always starts at number 0. If that is named already, the list is opened instead, and
  // further numbers come from New on an entry.
  if (m_pList->HasName(0)) {
    InstrMgrBeep();
    Expand();
    return;
  }
  InsertEntryNode(this, m_pSet, m_pList, 0, TVI_FIRST, TRUE);
}

// The set's default list can be renamed but not deleted.
BOOL CNodeNameList::CanDelete() { return !m_pList->IsGenerated() && m_pList != DefaultOf(m_nSet); }

void CNodeNameList::Delete() {
  InstrMgrBeep();
  if (!InstrMgrAsk("Delete Name List?")) return;
  // Looked up while the list still exists; the answer decides both the second question and the
  // repaint of the instruments tree.
  const BOOL used = SeqIsNameListUsed(SeqGetInstruments(), m_pList);
  if (used) {
    InstrMgrBeep();
    if (!InstrMgrAsk("Names are being used by one or more Instruments!\n\nDelete anyway?", TRUE)) return;
  }
  CNameList* list = m_pList;
  Remove();
  delete list;
  if (used && InstrMgrShared().pInstrTree) InstrMgrShared().pInstrTree->Invalidate();
}

// A target must have no base of its own. It therefore cannot lie beneath the dragged list, and a
// drop can never close a loop of bases.
BOOL CNodeNameList::CanDrop(CTreeViewNode* pDragged) {
  auto* other = dynamic_cast<CNodeNameList*>(pDragged);
  return !m_pList->IsGenerated() && !m_pList->GetBasedOn() && other && other != this && other->m_pSet == m_pSet &&
         !other->m_pList->IsGenerated();
}

void CNodeNameList::Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) {
  auto* dragged = static_cast<CNodeNameList*>(pDragged);
  CNameList* list = dragged->m_pList;
  // Already nested here, so there is nothing to ask or move.
  if (list->GetBasedOn() == m_pList) return;
  CString question;
  question.Format("Base the name list '%s' on the name list '%s'", list->GetListName(), m_pList->GetListName());
  if (!InstrMgrAsk(question)) return;
  list->SetBasedOn(m_pList);
  MoveListNode(this, dragged, pSelect);
}

// ---- an entry

void CNodeNameItem::GetText(LPSTR pszBuf, int nSize) {
  CString text;
  // The label edit depends on this form: OnBeginLabelEdit looks for the "=", and the edited text
  // is parsed back into number and name.
  text.Format("%u = %s", (unsigned)m_nNumber, m_pList->GetName(m_nNumber));
  InstrMgrCopyText(pszBuf, nSize, text);
}

void CNodeNameItem::OnSelect() { InstrMgrSetPath(m_pTree, m_pList->GetListName()); }

void CNodeNameItem::OnBeginLabelEdit(LPCSTR pszText) {
  // The name after "= " is selected, ready to be typed over.
  const std::string text = pszText ? pszText : "";
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return;
  // In "12 = Piano" the "=" is at 3, so the selection runs from 5 to the end. The minimum covers a
  // label that stops right after the "=".
  if (CEdit* edit = m_pTree->GetEditControl()) edit->SetSel((int)std::min(eq + 2, text.size()), -1);
}

// The label can change the name, the number or both. Turning "5 = Snare" into "7 = Snare" clears
// 5, names 7 and replaces the row, as a node keeps its number for life. A number outside the list
// is refused, and a row still waiting for its first name then disappears.
void CNodeNameItem::OnEndLabelEdit(LPCSTR pszText) {
  CInstrMgrShared& s = InstrMgrShared();
  if (m_pList->IsGenerated()) return;
  int number = 0;
  std::string name;
  if (!InstrMgrParseNumberLabel(pszText, 0, m_pList->GetSize() - 1, &number, &name)) {
    InstrMgrBeep();
    OnCancelLabelEdit();
    s.bNewItem = FALSE;
    return;
  }
  s.bNewItem = FALSE;
  if (number == m_nNumber) {
    // An empty name clears it: the row then shows what is inherited.
    m_pList->SetName(number, name.c_str());
    Invalidate();
    return;
  }
  m_pList->SetName(m_nNumber, "");
  m_pList->SetName(number, name.c_str());
  if (name.empty()) {
    Remove();
    return;
  }
  CTreeViewNode* parent = GetParentNode();
  if (!parent) return;
  // A row for the number may stand already: it is the one left.
  for (HTREEITEM c = m_pTree->GetChildItem(parent->GetItem()); c; c = m_pTree->GetNextSiblingItem(c))
    if (auto* n = dynamic_cast<CNodeNameItem*>(FromItem(m_pTree, c)); n && n != this && n->m_nNumber == number) {
      n->Select();
      Remove();
      return;
    }
  // The new row goes in before this one is removed, while the set and list members can still be
  // read. It is appended at the end, and the sort below brings it to its place.
  InsertEntryNode(parent, m_pSet, m_pList, number, TVI_LAST, FALSE);
  CTreeCtrl* tree = m_pTree;
  HTREEITEM parentItem = parent->GetItem();
  Remove();
  TVSORTCB sort{parentItem, CompareEntries, 0};
  tree->SortChildrenCB(&sort);
}

void CNodeNameItem::OnCancelLabelEdit() {
  CInstrMgrShared& s = InstrMgrShared();
  // Escape on an existing entry changes nothing; only a row that never got its name is removed.
  if (!s.bNewItem) return;
  s.bNewItem = FALSE;
  Remove();
}

void CNodeNameItem::New() {
  // Only the very next number is tried: from 5, a named 6 means a beep, even if 7 is free. CanNew
  // has to be asked first, as the upper end of the list is not checked here.
  if (m_pList->HasName(m_nNumber + 1)) {
    InstrMgrBeep();
    return;
  }
  if (CTreeViewNode* parent = GetParentNode()) InsertEntryNode(parent, m_pSet, m_pList, m_nNumber + 1, m_hItem, TRUE);
}

void CNodeNameItem::Delete() {
  // Clears the name before Remove, which destroys this node.
  m_pList->SetName(m_nNumber, "");
  Remove();
}

// ---- bank-select methods

BOOL CNodeRootBankSel::InsertChildren() {
  // The loop index is the method number that the node later passes to the engine for its name.
  for (int m = 0; m <= 3; ++m) {
    auto* node = new CNodeBankSelMethod(m_pTree, m);
    if (!node->Insert(m_hItem, TVI_LAST)) {
      delete node;
      return FALSE;
    }
  }
  return TRUE;
}

void CNodeRootBankSel::GetText(LPSTR pszBuf, int nSize) { InstrMgrCopyText(pszBuf, nSize, "Bank Select Methods"); }

int CNodeRootBankSel::GetImage(UINT nState) { return (nState & TVIS_EXPANDED) ? kImgFolderOpen : kImgFolder; }

void CNodeBankSelMethod::GetText(LPSTR pszBuf, int nSize) {
  InstrMgrCopyText(pszBuf, nSize, SeqGetBankSelMethodName(m_nMethod));
}
