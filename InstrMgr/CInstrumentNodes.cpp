/*
 * Builds a tree of instruments: the root lists them, each instrument has a folder of banks and
 * four further nodes, and each bank has a folder of patches. Nodes compose their labels from the
 * instrument on request, so a repaint is enough after a change. Typed labels and dropped name
 * lists meet in the folders' AssignList, which writes to the instrument first and then finds or
 * inserts the node. A just-created flag in InstrMgrShared, set before the label opens, lets the
 * cancel handlers tell new entries from old. Remove destroys the node it is called on, so handlers
 * copy what they need beforehand.
 */
#include "CInstrumentNodes.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AfxMsgBox.h"
#include "CBankNumberDlg.h"
#include "CInstrument.h"
#include "CMenu.h"
#include "CNameNodes.h"
#include "CPatchNumberDlg.h"

namespace {

const char kPlaceholderInstrument[] = "<type new name>";
// Null until InstrMgrSetExportProc is called; while it is null, instruments get no Export item in
// their menu.
InstrMgrExportProc g_pExport = nullptr;

// "*" for any bank or patch, else the number.
std::string NumberText(int n) { return n == -1 ? std::string("*") : std::to_string(n); }

LPCSTR ListName(const CNameList* list) { return list ? list->GetListName() : ""; }

// The instrument's own patch-name list for the bank (no fallback).
CNameList* OwnPatchList(const CInstrument* inst, int bank) {
  // Only the entries themselves are searched, so a bank without one gives null. CanNew and the
  // renumbering in OnEndLabelEdit depend on that answer.
  for (int i = 0; i < inst->GetPatchEntryCount(); ++i) {
    int b = -1;
    CNameList* list = nullptr;
    if (inst->GetPatchEntry(i, &b, &list) && b == bank) return list;
  }
  return nullptr;
}

// Bank and patch must both match exactly; -1 is compared like any other number here and does not
// act as a wildcard.
CNameList* OwnNoteList(const CInstrument* inst, int bank, int patch) {
  for (int i = 0; i < inst->GetNoteEntryCount(); ++i) {
    int b = -1, p = -1;
    CNameList* list = nullptr;
    if (inst->GetNoteEntry(i, &b, &p, &list) && b == bank && p == patch) return list;
  }
  return nullptr;
}

// A pair without an entry reads as FALSE, so the first use of the Drums menu item turns the flag
// on. Patch -1 asks for the flag of the bank itself.
BOOL DrumFlag(const CInstrument* inst, int bank, int patch) {
  for (int i = 0; i < inst->GetDrumEntryCount(); ++i) {
    int b = -1, p = -1;
    BOOL flag = FALSE;
    if (inst->GetDrumEntry(i, &b, &p, &flag) && b == bank && p == patch) return flag;
  }
  return FALSE;
}

// The name list of the set whose name is the text, any case.
CNameList* FindList(CNameListSet* set, const std::string& name) {
  CNameList* list = nullptr;
  return SeqFindNameList(set, name.c_str(), &list) ? list : nullptr;
}

// The check mark is fixed when the menu is built. The same firstId comes back to the node's
// OnMenuCommand, which compares against it to recognise the item.
void AppendDrums(CMenu* menu, UINT firstId, BOOL checked) {
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), firstId, "Drums");
}

// The child of the root holding the number, else where a new one goes:
// after the last child with a smaller number (first when none).
template <class Node>
HTREEITEM FindOrPlace(CTreeCtrl* tree, HTREEITEM root, int number, int Node::*field, HTREEITEM* after) {
  *after = TVI_FIRST;
  // With children -1, 3 and 10, number 10 returns the existing item, while 7 returns null with
  // *after at 3, so the new node lands between 3 and 10. After a hit *after has no use.
  for (HTREEITEM c = tree->GetChildItem(root); c; c = tree->GetNextSiblingItem(c)) {
    auto* n = dynamic_cast<Node*>(CTreeViewNode::FromItem(tree, c));
    if (!n) continue;
    if (n->*field == number) return c;
    if (n->*field < number) *after = c;
  }
  return nullptr;
}

// Inserts a node made for a new entry, selects it and opens its label, the
// kind's just-created flag set; a node that cannot be inserted goes.
void InsertForEdit(CTreeViewNode* node, HTREEITEM parent, HTREEITEM after, BOOL* pJustCreated) {
  // Only the node exists so far. The instrument gets its entry when the label is accepted, so
  // deleting the node undoes everything.
  if (!node->Insert(parent, after)) {
    delete node;
    return;
  }
  node->Select();
  *pJustCreated = TRUE;
  // The flag has to be set by now, because the handlers that end the edit read it to decide
  // whether the node is dropped on a cancel.
  node->EditLabel();
}

// The root's child for the number, found (repainted) or made by `make` and
// inserted in number order and selected; null when it cannot be inserted.
template <class Node, class Make>
HTREEITEM FindOrInsertNumbered(CTreeViewNode* root, int number, int Node::*field, Make make) {
  CTreeCtrl* tree = root->GetTree();
  HTREEITEM after = TVI_FIRST;
  if (HTREEITEM found = FindOrPlace<Node>(tree, root->GetItem(), number, field, &after)) {
    // The caller has already changed the instrument, and the label is composed from it, so the
    // existing node only needs repainting. It is not selected here; that is left to the caller.
    if (CTreeViewNode* n = CTreeViewNode::FromItem(tree, found)) n->Invalidate();
    return found;
  }
  // The node is made only once the search has failed, so an existing number never gets a second
  // node.
  Node* node = make();
  if (!node->Insert(root->GetItem(), after)) {
    delete node;
    return nullptr;
  }
  node->Select();
  return node->GetItem();
}

}  // namespace

void InstrMgrSetExportProc(InstrMgrExportProc proc) { g_pExport = proc; }

// Splits a label such as "12 = Piano" into 12 and "Piano". "*" stands for -1 and is accepted only
// when nMin is -1; a typed "-1" is refused, since the text must begin with a digit or the star. On
// failure neither output is written.
BOOL InstrMgrParseNumberLabel(LPCSTR pszText, int nMin, int nMax, int* pNumber, std::string* pName) {
  if (!pszText) return FALSE;
  const std::string text = pszText;
  const bool star = nMin == -1 && !text.empty() && text[0] == '*';
  if (text.empty() || !(std::isdigit((unsigned char)text[0]) || star)) return FALSE;
  // The first '=' divides number from name, so a name may itself contain further ones. What stands
  // between the digits and the '=', normally a blank, is passed over.
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return FALSE;
  long long n = -1;
  if (!star) {
    size_t i = 0;
    n = 0;
    while (i < eq && std::isdigit((unsigned char)text[i])) {
      n = n * 10 + (text[i] - '0');
      // Tested after each digit, so a long run of digits is refused before n can overflow.
      if (n > 1000000) return FALSE;  // far beyond any range
      ++i;
    }
  }
  if (n < nMin || n > nMax) return FALSE;
  std::string name = text.substr(eq + 1);
  // Only blanks are trimmed, and only at the ends. A name of nothing but blanks becomes empty and
  // still counts as parsed; the lookup that follows decides whether such a name exists.
  const size_t first = name.find_first_not_of(' ');
  name = first == std::string::npos ? std::string() : name.substr(first);
  const size_t last = name.find_last_not_of(' ');
  name = last == std::string::npos ? std::string() : name.substr(0, last + 1);
  *pNumber = (int)n;
  *pName = name;
  return TRUE;
}

void InstrMgrShowMessage(LPCSTR pszText) {
  if (IInstrMgrHostApp* host = SeqGetInstrumentChangeSink()) host->ShowMessage(pszText);
  else AfxMessageBox(pszText, MB_OK | MB_ICONEXCLAMATION);
}

BOOL InstrMgrAsk(LPCSTR pszText, BOOL bStop) {
  // Only the OK button counts as yes; closing the box or pressing Cancel gives FALSE.
  return AfxMessageBox(pszText, MB_OKCANCEL | (bStop ? MB_ICONSTOP : MB_ICONEXCLAMATION)) == IDOK;
}

// ---- the root

BOOL CNodeRootInstruments::InsertChildren() {
  CInstrumentSet* set = SeqGetInstruments();
  if (!set) return TRUE;
  for (int i = 0; i < set->GetSize(); ++i) {
    CInstrument* inst = set->GetAt(i);
    // The default instrument gets no node, so it cannot be renamed or deleted through this tree.
    if (inst == SeqGetDefaultInstrument()) continue;
    auto* node = new CNodeInstr(m_pTree, inst);
    if (!node->Insert(m_hItem, TVI_SORT)) {
      // A node that was not inserted belongs to no tree and must be freed here; those inserted
      // earlier stay with the tree.
      delete node;
      return FALSE;
    }
  }
  return TRUE;
}

void CNodeRootInstruments::GetText(LPSTR pszBuf, int nSize) { InstrMgrCopyText(pszBuf, nSize, "Instruments"); }

int CNodeRootInstruments::GetImage(UINT nState) { return (nState & TVIS_EXPANDED) ? kImgFolderOpen : kImgFolder; }

void CNodeRootInstruments::OnSelect() { InstrMgrSetPath(m_pTree, ""); }

namespace {
// A new instrument under its placeholder name, its node inserted and its
// label opened for the name.
void CreateInstrument(CTreeCtrl* tree, HTREEITEM parent, HTREEITEM after) {
  // Unlike a new bank or patch, a new instrument joins the set before its name is confirmed, so
  // cancelling the label has to take it out again.
  auto* inst = new CInstrument(kPlaceholderInstrument);
  if (!SeqAddInstrument(SeqGetInstruments(), inst)) {
    delete inst;
    InstrMgrBeep();
    return;
  }
  auto* node = new CNodeInstr(tree, inst);
  if (!node->Insert(parent, after)) {
    // Undone in reverse order: the node, then the place in the set, then the object, so that
    // nothing still points to the instrument when it is freed.
    delete node;
    SeqRemoveInstrument(SeqGetInstruments(), inst);
    delete inst;
    InstrMgrBeep();
    return;
  }
  node->Select();
  InstrMgrShared().bNewInstr = TRUE;
  node->EditLabel();
}
}  // namespace

// The new node goes on top of the list; the sort in CNodeInstr::OnEndLabelEdit moves it to its
// alphabetical place once it is named.
void CNodeRootInstruments::Add() { CreateInstrument(m_pTree, m_hItem, TVI_FIRST); }

CTreeViewNode* CNodeRootInstruments::FindInstrument(const CInstrument* pInstrument) {
  // Matches the pointer and not the name, so a rename does not matter. The default instrument has
  // no node and gives null.
  for (HTREEITEM c = m_pTree->GetChildItem(m_hItem); c; c = m_pTree->GetNextSiblingItem(c))
    if (auto* n = dynamic_cast<CNodeInstr*>(FromItem(m_pTree, c)); n && n->m_pInstrument == pInstrument) return n;
  return nullptr;
}

// ---- an instrument

BOOL CNodeInstr::InsertChildren() {
  CTreeViewNode* kids[] = {new CNodeInstrBankRoot(m_pTree, m_pInstrument), new CNodeInstrCtrl(m_pTree, m_pInstrument),
                           new CNodeInstrRpn(m_pTree, m_pInstrument), new CNodeInstrNrpn(m_pTree, m_pInstrument),
                           new CNodeInstrBankSel(m_pTree, m_pInstrument)};
  size_t i = 0;
  for (; i < std::size(kids); ++i)
    if (!kids[i]->Insert(m_hItem, TVI_LAST)) break;
  if (i == std::size(kids)) return TRUE;
  // Nodes before i belong to the tree, the rest to this method. If the third insert fails, i is 2
  // and the nodes at 2, 3 and 4 are deleted, while the first two stay.
  for (; i < std::size(kids); ++i) delete kids[i];
  return FALSE;
}

void CNodeInstr::GetText(LPSTR pszBuf, int nSize) { InstrMgrCopyText(pszBuf, nSize, m_pInstrument->GetName()); }

void CNodeInstr::OnSelect() { InstrMgrSetPath(m_pTree, m_pInstrument->GetName()); }

void CNodeInstr::OnEndLabelEdit(LPCSTR pszText) {
  CInstrMgrShared& s = InstrMgrShared();
  std::string name = pszText ? pszText : "";
  SeqNormalizeName(name);
  const BOOL isNew = s.bNewInstr;
  // An unchanged name must leave here, because the search below would find this very instrument
  // and report it as a duplicate.
  if (!isNew && name == m_pInstrument->GetName()) return;
  CInstrument* other = nullptr;
  if (SeqFindInstrumentByName(SeqGetInstruments(), name.c_str(), &other)) {
    // A new instrument confirmed under its placeholder meets itself.
    OnCancelLabelEdit();
    // For a new instrument the cancel has already destroyed this node, so from here on only s,
    // which refers to shared state, may be used and no member.
    s.bNewInstr = FALSE;
    InstrMgrShowMessage("An Instrument with that name already exists.");
    return;
  }
  m_pInstrument->SetName(name.c_str());
  s.bNewInstr = FALSE;
  // TVI_SORT places a node only at the moment of insertion, so a renamed one has to be sorted in
  // again. OnSelect then shows the new name in the path.
  m_pTree->SortChildren(m_pTree->GetParentItem(m_hItem));
  OnSelect();
}

void CNodeInstr::OnCancelLabelEdit() {
  CInstrMgrShared& s = InstrMgrShared();
  // Abandoning the edit of an existing instrument changes nothing; only one just created is taken
  // back.
  if (!s.bNewInstr) return;
  s.bNewInstr = FALSE;
  // Copied because the member is gone after Remove, while the instrument still has to leave the
  // set and be freed.
  CInstrument* inst = m_pInstrument;
  Remove();  // this node goes
  SeqRemoveInstrument(SeqGetInstruments(), inst);
  delete inst;
}

void CNodeInstr::New() { CreateInstrument(m_pTree, m_pTree->GetParentItem(m_hItem), m_hItem); }

void CNodeInstr::Delete() {
  InstrMgrBeep();
  if (!InstrMgrAsk("Delete Instrument?")) return;
  // An assigned instrument needs a second OK, under a stop icon. Nothing is touched until the
  // questions are answered.
  if (SeqIsInstrumentAssigned(m_pInstrument)) {
    InstrMgrBeep();
    if (!InstrMgrAsk("Instrument is being used by one or more port/channels!\n\nDelete anyway?", TRUE)) return;
  }
  CInstrument* inst = m_pInstrument;
  Remove();
  SeqRemoveInstrument(SeqGetInstruments(), inst);
  delete inst;
}

void CNodeInstr::AppendMenuItems(CMenu* pMenu, UINT nFirstId) {
  // Without an export procedure the separator is left out as well, so the menu does not end in an
  // empty group.
  if (!g_pExport) return;
  pMenu->AppendMenu(MF_SEPARATOR);
  pMenu->AppendMenu(MF_STRING, nFirstId, "Export...");
}

void CNodeInstr::OnMenuCommand(UINT nId, UINT nFirstId) {
  if (nId == nFirstId && g_pExport) g_pExport(m_pInstrument);
}

// ---- banks

BOOL CNodeInstrBankRoot::InsertChildren() {
  // The any-bank node comes first even when the instrument has no entry for it, and an entry for
  // -1 is skipped below so that it does not appear twice. Entries 5, -1 and 2 give the nodes -1, 5
  // and 2.
  std::vector<int> banks{-1};
  for (int i = 0; i < m_pInstrument->GetPatchEntryCount(); ++i) {
    int b = -1;
    CNameList* list = nullptr;
    if (m_pInstrument->GetPatchEntry(i, &b, &list) && b != -1) banks.push_back(b);
  }
  for (int b : banks) {
    auto* node = new CNodeInstrBank(m_pTree, m_pInstrument, b);
    if (!node->Insert(m_hItem, TVI_LAST)) {
      delete node;
      return FALSE;
    }
  }
  return TRUE;
}

void CNodeInstrBankRoot::GetText(LPSTR pszBuf, int nSize) { InstrMgrCopyText(pszBuf, nSize, "Patch Names for Banks"); }
int CNodeInstrBankRoot::GetImage(UINT nState) { return kImgFolder; }
void CNodeInstrBankRoot::OnSelect() { InstrMgrSetPath(m_pTree, m_pInstrument->GetName()); }

void CNodeInstrBankRoot::Add() {
  // The folder offers a first bank only while the instrument has no patch entries. Later ones come
  // from New on a bank node or from a dropped list.
  if (m_pInstrument->GetPatchEntryCount() > 0) {
    InstrMgrBeep();
    Expand();
    return;
  }
  InsertForEdit(new CNodeInstrBank(m_pTree, m_pInstrument, 0), m_hItem, TVI_FIRST, &InstrMgrShared().bNewBank);
}

BOOL CNodeInstrBankRoot::CanDrop(CTreeViewNode* pDragged) {
  auto* list = dynamic_cast<CNodeNameList*>(pDragged);
  return list && list->m_nSet == kSetPatch;
}

void CNodeInstrBankRoot::Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) {
  // The unchecked cast relies on CanDrop having accepted the node first. The -1 is just the number
  // the dialog starts with.
  HTREEITEM item = AssignList(-1, static_cast<CNodeNameList*>(pDragged)->m_pList, TRUE);
  if (item && pSelect) *pSelect = item;
}

// Serves drops, which ask for the number, and label edits, which already have it. Returns null
// with nothing changed when the dialog is cancelled; a null after that means the node could not be
// inserted although the assignment was made.
HTREEITEM CNodeInstrBankRoot::AssignList(int nBank, CNameList* pList, BOOL bAsk) {
  if (bAsk) {
    CBankNumberDlg dlg(m_pTree->GetParent());
    dlg.m_nBank.m_nValue = nBank;
    if (dlg.DoModal() != IDOK) return nullptr;
    nBank = dlg.m_nBank.m_nValue;
  }
  // Written before the node is sought, so that the repainted or newly inserted node shows the new
  // list at once.
  m_pInstrument->SetPatchNames(nBank, pList);
  return FindOrInsertNumbered(this, nBank, &CNodeInstrBank::m_nBank,
                              [&] { return new CNodeInstrBank(m_pTree, m_pInstrument, nBank); });
}

BOOL CNodeInstrBank::InsertChildren() {
  auto* node = new CNodeInstrPatchRoot(m_pTree, m_pInstrument, m_nBank);
  if (node->Insert(m_hItem, TVI_LAST)) return TRUE;
  delete node;
  return FALSE;
}

void CNodeInstrBank::GetText(LPSTR pszBuf, int nSize) {
  // Bank -1 with a list named Piano reads "* = Piano", the form InstrMgrParseNumberLabel takes
  // apart again after an edit.
  const std::string text = NumberText(m_nBank) + " = " + ListName(m_pInstrument->GetPatchNames(m_nBank));
  InstrMgrCopyText(pszBuf, nSize, text.c_str());
}

void CNodeInstrBank::OnSelect() { InstrMgrSetPath(m_pTree, m_pInstrument->GetName()); }

void CNodeInstrBank::OnEndLabelEdit(LPCSTR pszText) {
  CInstrMgrShared& s = InstrMgrShared();
  int bank = 0;
  std::string name;
  CNameList* list = nullptr;
  // The name is looked up only after the number has parsed, and must be that of an existing
  // patch-name list; typing cannot create a list. Null text fails here too.
  if (!InstrMgrParseNumberLabel(pszText, -1, 16383, &bank, &name) ||
      !(list = FindList(SeqGetPatchNameLists(), name))) {
    InstrMgrBeep();
    OnCancelLabelEdit();
    s.bNewBank = FALSE;
    return;
  }
  s.bNewBank = FALSE;
  auto* root = dynamic_cast<CNodeInstrBankRoot*>(GetParentNode());
  if (!root) return;
  // Copied since Remove below destroys this node.
  const int old = m_nBank;
  CInstrument* inst = m_pInstrument;
  // Relabelling bank 3 as "7 = Piano" writes bank 7 and finds or inserts its node; then entry 3
  // and this node go and 7 is selected. With the number unchanged, the search finds this same node
  // and it stays.
  HTREEITEM item = root->AssignList(bank, list, FALSE);
  // The any-bank node is never removed: relabelled with another number, it stays and the other
  // bank is added beside it.
  if (old != -1 && old != bank) {
    // Renumbered: the old bank's entry goes with this node.
    if (OwnPatchList(inst, old)) inst->SetPatchNames(old, nullptr);
    Remove();
  }
  // Reached through the root, because this node and its m_pTree may be gone by now.
  if (item) root->GetTree()->SelectItem(item);
}

void CNodeInstrBank::OnCancelLabelEdit() {
  CInstrMgrShared& s = InstrMgrShared();
  // Only a node whose label was never accepted is removed; it has no entry in the instrument yet,
  // so there is nothing else to undo.
  if (!s.bNewBank) return;
  s.bNewBank = FALSE;
  Remove();
}

// The next number must exist and be free. On the any-bank node that is bank 0; on bank 16383 there
// is none.
BOOL CNodeInstrBank::CanNew() { return m_nBank < 16383 && !OwnPatchList(m_pInstrument, m_nBank + 1); }

void CNodeInstrBank::New() {
  InsertForEdit(new CNodeInstrBank(m_pTree, m_pInstrument, m_nBank + 1), m_pTree->GetParentItem(m_hItem), m_hItem,
                &InstrMgrShared().bNewBank);
}

void CNodeInstrBank::Delete() {
  if (m_nBank == -1) {
    // Any bank is the default names again; its node stays.
    m_pInstrument->SetPatchNames(-1, SeqGetDefaultPatchNames());
    Invalidate();
    return;
  }
  m_pInstrument->SetPatchNames(m_nBank, nullptr);
  Remove();
}

void CNodeInstrBank::AppendMenuItems(CMenu* pMenu, UINT nFirstId) {
  // Patch -1 addresses the flag of the bank as a whole, apart from those of its single patches.
  AppendDrums(pMenu, nFirstId, DrumFlag(m_pInstrument, m_nBank, -1));
}

void CNodeInstrBank::OnMenuCommand(UINT nId, UINT nFirstId) {
  if (nId == nFirstId) m_pInstrument->SetDrumPatch(m_nBank, -1, !DrumFlag(m_pInstrument, m_nBank, -1));
}

BOOL CNodeInstrBank::CanDrop(CTreeViewNode* pDragged) {
  auto* list = dynamic_cast<CNodeNameList*>(pDragged);
  return list && list->m_nSet == kSetPatch;
}

void CNodeInstrBank::Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) {
  auto* root = dynamic_cast<CNodeInstrBankRoot*>(GetParentNode());
  // The dialog opens with this bank's number, but the user may change it, so the item handed back
  // for selection can be another bank's.
  HTREEITEM item = root ? root->AssignList(m_nBank, static_cast<CNodeNameList*>(pDragged)->m_pList, TRUE) : nullptr;
  if (item && pSelect) *pSelect = item;
}

// ---- patches

BOOL CNodeInstrPatchRoot::InsertChildren() {
  std::vector<int> patches{-1};
  for (int i = 0; i < m_pInstrument->GetNoteEntryCount(); ++i) {
    int b = -1, p = -1;
    CNameList* list = nullptr;
    if (m_pInstrument->GetNoteEntry(i, &b, &p, &list) && b == m_nBank && p != -1) patches.push_back(p);
  }
  // The leading -1 stays out of the sort. Note entries for patches 40 and 12 of this bank give the
  // nodes -1, 12 and 40.
  std::sort(patches.begin() + 1, patches.end());
  for (int p : patches) {
    auto* node = new CNodeInstrPatch(m_pTree, m_pInstrument, m_nBank, p);
    if (!node->Insert(m_hItem, TVI_LAST)) {
      delete node;
      return FALSE;
    }
  }
  return TRUE;
}

void CNodeInstrPatchRoot::GetText(LPSTR pszBuf, int nSize) { InstrMgrCopyText(pszBuf, nSize, "Note Names for Patches"); }
int CNodeInstrPatchRoot::GetImage(UINT nState) { return kImgFolder; }
void CNodeInstrPatchRoot::OnSelect() { InstrMgrSetPath(m_pTree, m_pInstrument->GetName()); }

void CNodeInstrPatchRoot::Add() {
  if (m_pInstrument->GetNoteEntryCount() > 0) {
    InstrMgrBeep();
    Expand();
    return;
  }
  InsertForEdit(new CNodeInstrPatch(m_pTree, m_pInstrument, m_nBank, 0), m_hItem, TVI_FIRST,
                &InstrMgrShared().bNewPatch);
}

BOOL CNodeInstrPatchRoot::CanDrop(CTreeViewNode* pDragged) {
  auto* list = dynamic_cast<CNodeNameList*>(pDragged);
  return list && list->m_nSet == kSetNote;
}

void CNodeInstrPatchRoot::Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) {
  HTREEITEM item = AssignList(-1, static_cast<CNodeNameList*>(pDragged)->m_pList, TRUE);
  if (item && pSelect) *pSelect = item;
}

// The bank is fixed by the folder, so only the patch is asked for. As with banks, a cancel changes
// nothing, and the instrument is written before the node is sought.
HTREEITEM CNodeInstrPatchRoot::AssignList(int nPatch, CNameList* pList, BOOL bAsk) {
  if (bAsk) {
    CPatchNumberDlg dlg(m_pTree->GetParent());
    dlg.m_nPatch.m_nValue = nPatch;
    if (dlg.DoModal() != IDOK) return nullptr;
    nPatch = dlg.m_nPatch.m_nValue;
  }
  m_pInstrument->SetNoteNames(m_nBank, nPatch, pList);
  return FindOrInsertNumbered(this, nPatch, &CNodeInstrPatch::m_nPatch,
                              [&] { return new CNodeInstrPatch(m_pTree, m_pInstrument, m_nBank, nPatch); });
}

void CNodeInstrPatch::GetText(LPSTR pszBuf, int nSize) {
  const std::string text =
      NumberText(m_nPatch) + " = " + ListName(m_pInstrument->GetNoteNames(m_nBank, m_nPatch));
  InstrMgrCopyText(pszBuf, nSize, text.c_str());
}

void CNodeInstrPatch::OnSelect() { InstrMgrSetPath(m_pTree, m_pInstrument->GetName()); }

void CNodeInstrPatch::OnEndLabelEdit(LPCSTR pszText) {
  CInstrMgrShared& s = InstrMgrShared();
  int patch = 0;
  std::string name;
  CNameList* list = nullptr;
  // Follows the same steps as a bank's label, with patches up to 127 and the note-name lists.
  if (!InstrMgrParseNumberLabel(pszText, -1, 127, &patch, &name) || !(list = FindList(SeqGetNoteNameLists(), name))) {
    InstrMgrBeep();
    OnCancelLabelEdit();
    s.bNewPatch = FALSE;
    return;
  }
  s.bNewPatch = FALSE;
  auto* root = dynamic_cast<CNodeInstrPatchRoot*>(GetParentNode());
  if (!root) return;
  const int old = m_nPatch, bank = m_nBank;
  CInstrument* inst = m_pInstrument;
  HTREEITEM item = root->AssignList(patch, list, FALSE);
  if (old != -1 && old != patch) {
    // A node just created with New or Add has no entry of its own yet, so the entry is cleared
    // only if there is one.
    if (OwnNoteList(inst, bank, old)) inst->SetNoteNames(bank, old, nullptr);
    Remove();
  }
  if (item) root->GetTree()->SelectItem(item);
}

void CNodeInstrPatch::OnCancelLabelEdit() {
  CInstrMgrShared& s = InstrMgrShared();
  if (!s.bNewPatch) return;
  s.bNewPatch = FALSE;
  Remove();
}

// Patch 126 is the last that can offer a successor, and the any-patch node offers patch 0.
BOOL CNodeInstrPatch::CanNew() { return m_nPatch < 127 && !OwnNoteList(m_pInstrument, m_nBank, m_nPatch + 1); }

void CNodeInstrPatch::New() {
  InsertForEdit(new CNodeInstrPatch(m_pTree, m_pInstrument, m_nBank, m_nPatch + 1), m_pTree->GetParentItem(m_hItem),
                m_hItem, &InstrMgrShared().bNewPatch);
}

void CNodeInstrPatch::Delete() {
  // The any-patch node is kept and falls back to the default note names for this bank; a numbered
  // patch loses its entry and its node.
  if (m_nPatch == -1) {
    m_pInstrument->SetNoteNames(m_nBank, -1, SeqGetDefaultNoteNames());
    Invalidate();
    return;
  }
  m_pInstrument->SetNoteNames(m_nBank, m_nPatch, nullptr);
  Remove();
}

void CNodeInstrPatch::AppendMenuItems(CMenu* pMenu, UINT nFirstId) {
  AppendDrums(pMenu, nFirstId, DrumFlag(m_pInstrument, m_nBank, m_nPatch));
}

void CNodeInstrPatch::OnMenuCommand(UINT nId, UINT nFirstId) {
  // The current state is read from the instrument at the moment of the command, and only the flag
  // of this bank and patch is flipped.
  if (nId == nFirstId) m_pInstrument->SetDrumPatch(m_nBank, m_nPatch, !DrumFlag(m_pInstrument, m_nBank, m_nPatch));
}

BOOL CNodeInstrPatch::CanDrop(CTreeViewNode* pDragged) {
  auto* list = dynamic_cast<CNodeNameList*>(pDragged);
  return list && list->m_nSet == kSetNote;
}

void CNodeInstrPatch::Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) {
  auto* root = dynamic_cast<CNodeInstrPatchRoot*>(GetParentNode());
  // The parent folder does the work, as the number chosen in the dialog may call for a new sibling
  // of this node.
  HTREEITEM item = root ? root->AssignList(m_nPatch, static_cast<CNodeNameList*>(pDragged)->m_pList, TRUE) : nullptr;
  if (item && pSelect) *pSelect = item;
}

// ---- references

void CNodeInstrRef::GetText(LPSTR pszBuf, int nSize) {
  // Indexed by m_nSet, so the order must follow the kSet values; a change to that numbering has to
  // be repeated here. The first two places have no wording.
  static const char* const kWords[] = {"", "", "Controller Names = ", "RPN Names = ", "NRPN Names = "};
  const CNameList* list = m_nSet == kSetCtrl  ? m_pInstrument->GetControllerNames()
                          : m_nSet == kSetRpn ? m_pInstrument->GetRpnNames()
                                              : m_pInstrument->GetNrpnNames();
  const std::string text = std::string(kWords[m_nSet]) + ListName(list);
  InstrMgrCopyText(pszBuf, nSize, text.c_str());
}

void CNodeInstrRef::OnSelect() { InstrMgrSetPath(m_pTree, m_pInstrument->GetName()); }

BOOL CNodeInstrRef::CanDrop(CTreeViewNode* pDragged) {
  auto* list = dynamic_cast<CNodeNameList*>(pDragged);
  // The dragged list must be of this node's own kind, so controller names cannot land on an RPN
  // node.
  return list && list->m_nSet == m_nSet;
}

void CNodeInstrRef::Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) {
  CNameList* list = static_cast<CNodeNameList*>(pDragged)->m_pList;
  // The reference is replaced in place and no node is added, so pSelect is left alone and a
  // repaint is enough.
  if (m_nSet == kSetCtrl) m_pInstrument->SetControllerNames(list);
  else if (m_nSet == kSetRpn) m_pInstrument->SetRpnNames(list);
  else m_pInstrument->SetNrpnNames(list);
  Invalidate();
}

void CNodeInstrBankSel::GetText(LPSTR pszBuf, int nSize) {
  const std::string text =
      std::string("Bank Select Method = ") + SeqGetBankSelMethodName((int)m_pInstrument->GetBankSelMethod());
  InstrMgrCopyText(pszBuf, nSize, text.c_str());
}

void CNodeInstrBankSel::OnSelect() { InstrMgrSetPath(m_pTree, m_pInstrument->GetName()); }

BOOL CNodeInstrBankSel::CanDrop(CTreeViewNode* pDragged) { return dynamic_cast<CNodeBankSelMethod*>(pDragged) != nullptr; }

void CNodeInstrBankSel::Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) {
  // The dragged node's number is cast straight to the enum, so the numbering of the method nodes
  // must agree with CInstrument::BankSelMethod.
  m_pInstrument->SetBankSelMethod((CInstrument::BankSelMethod) static_cast<CNodeBankSelMethod*>(pDragged)->m_nMethod);
  Invalidate();
}
