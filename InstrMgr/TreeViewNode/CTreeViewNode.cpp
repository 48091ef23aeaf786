/*
 * Links tree items to the nodes behind them and turns the tree's notifications into calls on those
 * nodes. Each item carries its node's pointer as item data and asks for text and pictures when it
 * is drawn, so a changed name needs only a repaint. Deleting an item sends back a notification
 * that destroys the node, which makes the tree the owner once Insert has succeeded. One shared
 * state names the two trees and their path labels and marks edits and expansions in progress.
 */
#include "CTreeViewNode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "AfxCtrl.h"
#include "win32/Win32Beep.h"

CInstrMgrShared& InstrMgrShared() {
  static CInstrMgrShared shared;
  return shared;
}

void InstrMgrBeep() { MessageBeep(MB_ICONEXCLAMATION); }

void InstrMgrSetPath(CTreeCtrl* pTree, LPCSTR pszText) {
  CInstrMgrShared& s = InstrMgrShared();
  // A tree that is neither of the manager's two has no label, and the call does nothing.
  CWnd* label = pTree == s.pInstrTree ? s.pInstrPath : pTree == s.pNamesTree ? s.pNamesPath : nullptr;
  if (label && label->m_hWnd) label->SetWindowText(pszText ? pszText : "");
}

void InstrMgrCopyText(LPSTR pszBuf, int nSize, LPCSTR pszText) {
  if (!pszBuf || nSize <= 0) return;
  // Labels are at most 255 characters.
  const size_t n = std::min({std::strlen(pszText ? pszText : ""), (size_t)nSize - 1, (size_t)255});
  std::memcpy(pszBuf, pszText ? pszText : "", n);
  pszBuf[n] = '\0';
}

// On success the item owns the node. On null the caller still owns it and must delete it, because
// no deletion notification will come for it.
HTREEITEM CTreeViewNode::Insert(HTREEITEM hParent, HTREEITEM hAfter) {
  if (!m_pTree) return nullptr;
  TVINSERTSTRUCT ins{};
  ins.hParent = hParent;
  ins.hInsertAfter = hAfter;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  ins.item.pszText = LPSTR_TEXTCALLBACK;
  ins.item.iImage = I_IMAGECALLBACK;
  ins.item.iSelectedImage = I_IMAGECALLBACK;
  ins.item.lParam = (LPARAM)this;
  if (HasChildrenOnInsert()) {
    ins.item.mask |= TVIF_CHILDREN;
    ins.item.cChildren = I_CHILDRENCALLBACK;
  }
  // Stored before InsertChildren runs, since the children take m_hItem as their parent.
  m_hItem = m_pTree->InsertItem(&ins);
  if (!m_hItem) return nullptr;
  InsertChildren();
  return m_hItem;
}

void CTreeViewNode::Remove() {
  // The tree destroys the node as it deletes the item.
  if (m_pTree && m_hItem) m_pTree->DeleteItem(m_hItem);
}

void CTreeViewNode::RemoveChildren() {
  if (!m_pTree || !m_hItem) return;
  while (HTREEITEM child = m_pTree->GetChildItem(m_hItem)) m_pTree->DeleteItem(child);
}

// A top-level item has depth 0.
int CTreeViewNode::Depth() const {
  int depth = 0;
  for (HTREEITEM p = m_pTree->GetParentItem(m_hItem); p; p = m_pTree->GetParentItem(p)) depth++;
  return depth;
}

void CTreeViewNode::Invalidate() {
  CRect r;
  // No rectangle comes back for an item hidden in a collapsed branch, and then there is nothing to
  // repaint.
  if (m_pTree && m_pTree->GetItemRect(m_hItem, &r, FALSE)) m_pTree->InvalidateRect(&r);
}

void CTreeViewNode::Expand() {
  if (!OnExpanding()) return;
  CInstrMgrShared& s = InstrMgrShared();
  // While this is set, InstrTreeNotify answers from bExpandAllowed and skips the node's hooks, so
  // OnExpanding and OnExpanded are not run a second time.
  s.bExpanding = TRUE;
  s.bExpandAllowed = TRUE;
  m_pTree->Expand(m_hItem, TVE_EXPAND);
  OnExpanded();
  s.bExpanding = FALSE;
}

void CTreeViewNode::Collapse() {
  if (!OnCollapsing()) return;
  CInstrMgrShared& s = InstrMgrShared();
  s.bExpanding = TRUE;
  s.bExpandAllowed = TRUE;
  m_pTree->Expand(m_hItem, TVE_COLLAPSE);
  OnCollapsed();
  s.bExpanding = FALSE;
}

namespace {
// Lists the item before its descendants; ExpandAll walks the result forwards and CollapseAll
// backwards.
void Subtree(CTreeCtrl* tree, HTREEITEM item, std::vector<CTreeViewNode*>& out) {
  if (CTreeViewNode* n = CTreeViewNode::FromItem(tree, item)) out.push_back(n);
  for (HTREEITEM c = tree->GetChildItem(item); c; c = tree->GetNextSiblingItem(c)) Subtree(tree, c, out);
}
}  // namespace

void CTreeViewNode::ExpandAll() {
  std::vector<CTreeViewNode*> nodes;
  Subtree(m_pTree, m_hItem, nodes);
  // Drawing is off during the loop, so the tree repaints once and not for every node.
  m_pTree->SetRedraw(FALSE);
  for (CTreeViewNode* n : nodes) n->Expand();  // parents before children
  m_pTree->SetRedraw(TRUE);
  m_pTree->UpdateWindow();
  Select();
  m_pTree->EnsureVisible(m_hItem);
}

void CTreeViewNode::CollapseAll() {
  std::vector<CTreeViewNode*> nodes;
  Subtree(m_pTree, m_hItem, nodes);
  m_pTree->SetRedraw(FALSE);
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) (*it)->Collapse();  // children first
  m_pTree->SetRedraw(TRUE);
  m_pTree->UpdateWindow();
  Select();
  m_pTree->EnsureVisible(m_hItem);
}

CTreeViewNode* CTreeViewNode::FromItem(CTreeCtrl* pTree, HTREEITEM hItem) {
  return pTree && hItem ? reinterpret_cast<CTreeViewNode*>(pTree->GetItemData(hItem)) : nullptr;
}

// Null for a top-level item.
CTreeViewNode* CTreeViewNode::GetParentNode() const { return FromItem(m_pTree, m_pTree->GetParentItem(m_hItem)); }

void CTreeViewNode::Select() {
  if (m_pTree && m_hItem) m_pTree->SelectItem(m_hItem);
}

void CTreeViewNode::EditLabel() {
  if (m_pTree && m_hItem) m_pTree->EditLabel(m_hItem);
}

BOOL InstrTreeNotify(NMHDR* pHdr, LRESULT* pResult) {
  CInstrMgrShared& s = InstrMgrShared();
  auto* tree = (CTreeCtrl*)CWnd::FromHandle(pHdr->hwndFrom);
  *pResult = 0;
  switch (pHdr->code) {
    case TVN_DELETEITEM:
      // The only place where a node that has an item is destroyed. Remove therefore ends the life
      // of the node it is called on, before it returns.
      delete reinterpret_cast<CTreeViewNode*>(reinterpret_cast<NMTREEVIEW*>(pHdr)->itemOld.lParam);
      return TRUE;
    case TVN_GETDISPINFO: {
      auto* d = reinterpret_cast<NMTVDISPINFO*>(pHdr);
      auto* node = reinterpret_cast<CTreeViewNode*>(d->item.lParam);
      if (!node) return TRUE;
      if (d->item.mask & TVIF_TEXT) node->GetText(d->item.pszText, d->item.cchTextMax);
      if (d->item.mask & TVIF_IMAGE) d->item.iImage = node->GetImage(d->item.state);
      if (d->item.mask & TVIF_SELECTEDIMAGE) d->item.iSelectedImage = node->GetSelectedImage(d->item.state);
      if (d->item.mask & TVIF_CHILDREN) d->item.cChildren = node->HasChildren() ? 1 : 0;
      return TRUE;
    }
    case TVN_ITEMEXPANDING: {
      auto* nm = reinterpret_cast<NMTREEVIEW*>(pHdr);
      auto* node = reinterpret_cast<CTreeViewNode*>(nm->itemNew.lParam);
      BOOL allow = TRUE;
      // The manager's own Expand or Collapse has already asked the node. For a click of the user
      // the node is asked here, and a result of TRUE stops the tree.
      if (s.bExpanding) allow = s.bExpandAllowed;
      else if (node) allow = nm->action == TVE_EXPAND ? node->OnExpanding() : node->OnCollapsing();
      *pResult = allow ? FALSE : TRUE;
      return TRUE;
    }
    case TVN_ITEMEXPANDED: {
      auto* nm = reinterpret_cast<NMTREEVIEW*>(pHdr);
      auto* node = reinterpret_cast<CTreeViewNode*>(nm->itemNew.lParam);
      // Expand and Collapse call these hooks themselves.
      if (!node || s.bExpanding) return TRUE;
      if (nm->action == TVE_EXPAND) {
        node->OnExpanded();
        node->Select();
      } else {
        node->OnCollapsed();
      }
      return TRUE;
    }
    case TVN_SELCHANGED: {
      auto* node = reinterpret_cast<CTreeViewNode*>(reinterpret_cast<NMTREEVIEW*>(pHdr)->itemNew.lParam);
      if (node) node->OnSelect();
      return TRUE;
    }
    case TVN_BEGINLABELEDIT: {
      auto* d = reinterpret_cast<NMTVDISPINFO*>(pHdr);
      auto* node = reinterpret_cast<CTreeViewNode*>(d->item.lParam);
      if (!node || !node->CanEditLabel()) {
        *pResult = TRUE;
        return TRUE;
      }
      s.bEditing = TRUE;
      node->OnBeginLabelEdit(d->item.pszText);
      return TRUE;
    }
    case TVN_ENDLABELEDIT: {
      auto* d = reinterpret_cast<NMTVDISPINFO*>(pHdr);
      auto* node = reinterpret_cast<CTreeViewNode*>(d->item.lParam);
      // Cleared before the node is called, because its handler may remove the row and destroy the
      // node. Nothing below touches the node after that call.
      s.bEditing = FALSE;
      // The tree keeps nothing: the labels come from the nodes.
      if (node) {
        // Null text means that the edit was cancelled; an empty string is a real edit and goes to
        // the node.
        if (d->item.pszText) node->OnEndLabelEdit(d->item.pszText);
        else node->OnCancelLabelEdit();
      }
      (void)tree;
      return TRUE;
    }
    default: break;
  }
  return FALSE;
}
