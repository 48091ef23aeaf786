/*
 * Lets the user edit instruments in one tree and name lists in another, turning keys, menu
 * commands and drags into calls on the CTreeViewNode behind the item. RunInstrumentManager opens
 * the dialog; OnInitDialog attaches the controls, fills the record behind InstrMgrShared and
 * builds both trees, and OnDestroy undoes this. The menu works through the selection and the
 * focus: ShowContextMenu sets both, and OnCommand reads them back to find the node. A drag runs
 * from BeginNodeDrag through DragTo to DropDragged or CancelDrag, with the highlighted row as the
 * only record of the target. OnOK writes the definitions to the user's file.
 */
#include "CInstrumentTreeDlg.h"

#include <vector>

#include "AfxCtrl.h"
#include "AfxCursor.h"
#include "AfxMsgBox.h"
#include "CAssignInstrumentsDlg.h"
#include "CFileDialog.h"
#include "CImportInstrumentsDlg.h"
#include "CInstrument.h"
#include "CInstrumentNodes.h"
#include "CMenu.h"
#include "CNameNodes.h"
#include "CWaitCursor.h"
#include "InstrMgrRes.h"
#include "InstrumentFile.h"
#include "VnxDraw.h"

// Set only after an import or export has succeeded. Being static, it is shared by both and
// outlives the dialog.
std::string CInstrumentTreeDlg::s_strLastFolder;

namespace {

// Refreshed at each RunInstrumentManager; it counts only while s_strLastFolder is empty.
std::string g_songFolder;
InstrMgrSongFolderSource g_pSongFolderSource = nullptr;

const char kFilter[] = "Instrument Files (*.ins)|*.ins||";

// The slash itself is dropped: "songs/gm.ins" gives "songs", and a bare "gm.ins" gives an empty
// string.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Empty when neither folder is known; the callers then leave lpstrInitialDir unset and the file
// dialog picks its own start.
std::string StartFolder() {
  return !CInstrumentTreeDlg::s_strLastFolder.empty() ? CInstrumentTreeDlg::s_strLastFolder : g_songFolder;
}

}  // namespace

// Only stores the function. It is called each time the manager opens, so the folder is the one
// current at that moment; null means no song folder.
void InstrMgrSetSongFolderSource(InstrMgrSongFolderSource source) { g_pSongFolderSource = source; }

// pSelect may be null; OnInitDialog then leaves the selection alone.
CInstrumentTreeDlg::CInstrumentTreeDlg(CInstrument* pSelect, CWnd* pParent)
    : CGenDialog(IDD_INSTRUMENT_TREE, pParent), m_pSelect(pSelect) {}

// A node belongs to its tree once Insert succeeds; until then it belongs to this method, which
// deletes it when Insert fails. The instruments root is the only top-level item of its tree, and
// OnInitDialog relies on that when it takes GetRootItem as the instruments node.
void CInstrumentTreeDlg::BuildTrees() {
  auto* root = new CNodeRootInstruments(&m_instrTree);
  if (root->Insert(TVI_ROOT, TVI_LAST)) root->Expand();
  else delete root;
  CTreeViewNode* names[] = {new CNodeRootPatchNames(&m_namesTree), new CNodeRootNoteNames(&m_namesTree),
                            new CNodeRootCtrlNames(&m_namesTree),  new CNodeRootRpnNames(&m_namesTree),
                            new CNodeRootNrpnNames(&m_namesTree),  new CNodeRootBankSel(&m_namesTree)};
  for (CTreeViewNode* n : names)
    if (!n->Insert(TVI_ROOT, TVI_LAST)) delete n;
}

// Used both for closing and for the rebuild after an import. The handle tests skip a tree whose
// control was never attached.
void CInstrumentTreeDlg::ClearTrees() {
  // Deleting the items destroys their nodes.
  if (m_instrTree.m_hWnd) m_instrTree.DeleteAllItems();
  if (m_namesTree.m_hWnd) m_namesTree.DeleteAllItems();
}

// The order matters: the base call comes first so that the controls exist to be subclassed, and
// the trees need their windows before BuildTrees can insert anything.
BOOL CInstrumentTreeDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  // The manager's help pages are not written yet.
  if (CWnd* help = GetDlgItem(IDC_INSTRTREE_HELP)) help->EnableWindow(FALSE);
  m_instrTree.SubclassDlgItem(IDC_INSTRTREE_INSTRUMENTS, this);
  m_namesTree.SubclassDlgItem(IDC_INSTRTREE_NAMES, this);
  m_instrPath.SubclassDlgItem(IDC_INSTRTREE_INSTR_PATH, this);
  m_namesPath.SubclassDlgItem(IDC_INSTRTREE_NAMES_PATH, this);
  m_instrPath.SetWindowText("");
  m_namesPath.SetWindowText("");
  CInstrMgrShared& s = InstrMgrShared();
  // Starts from a fresh record, so that nothing such as a set bEditing carries over from an
  // earlier run.
  s = CInstrMgrShared{};
  s.pInstrTree = &m_instrTree;
  s.pNamesTree = &m_namesTree;
  s.pInstrPath = &m_instrPath;
  s.pNamesPath = &m_namesPath;
  if (m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, kImgCount, 0))
    m_images.AddResourceBitmap(IDB_INSTRTREE_IMAGES, RGB(255, 0, 255), FALSE);
  // The tree controls only borrow the list and do not destroy it, so m_images must live as long as
  // they show items; OnDestroy deletes it after the trees are emptied.
  m_instrTree.SetImageList(&m_images, TVSIL_NORMAL);
  m_namesTree.SetImageList(&m_images, TVSIL_NORMAL);
  InstrMgrSetExportProc(&CInstrumentTreeDlg::Export);
  BuildTrees();
  if (m_pSelect) {
    auto* root = dynamic_cast<CNodeRootInstruments*>(CTreeViewNode::FromItem(&m_instrTree, m_instrTree.GetRootItem()));
    if (CTreeViewNode* n = root ? root->FindInstrument(m_pSelect) : nullptr) n->Select();
  }
  return TRUE;
}

// The drag ends first because CancelDrag still clears highlights in both trees. The items go next,
// while the shared pointers are still set, and only then are the record, the export function and
// the images dropped.
void CInstrumentTreeDlg::OnDestroy() {
  if (m_bDragging) CancelDrag();
  CWaitCursor wait;
  ClearTrees();
  InstrMgrShared() = CInstrMgrShared{};
  InstrMgrSetExportProc(nullptr);
  m_images.DeleteImageList();
  CGenDialog::OnDestroy();
}

// Walks up from the focused window, so that a label's edit box, a child of its tree, counts as
// that tree. Handles are compared too, since GetFocus may hand back another object for the same
// window. With the focus elsewhere the instruments tree is taken.
CTreeCtrl* CInstrumentTreeDlg::FocusTree() {
  CWnd* focus = CWnd::GetFocus();
  for (CWnd* w = focus; w; w = w->GetParent()) {
    if (w == &m_namesTree || (w->m_hWnd && w->m_hWnd == m_namesTree.m_hWnd)) return &m_namesTree;
    if (w == &m_instrTree || (w->m_hWnd && w->m_hWnd == m_instrTree.m_hWnd)) return &m_instrTree;
  }
  return &m_instrTree;
}

CTreeViewNode* CInstrumentTreeDlg::SelectedNode(CTreeCtrl* pTree) {
  return CTreeViewNode::FromItem(pTree, pTree->GetSelectedItem());
}

// Ins asks the node for New and Shift+Ins for Add. A key the node cannot serve beeps, where the
// menu greys or omits the command instead.
void CInstrumentTreeDlg::OnTreeKey(CTreeCtrl* pTree, WORD vk) {
  CTreeViewNode* node = SelectedNode(pTree);
  if (!node) return;
  const BOOL shift = GetKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case VK_INSERT:
      if (shift) {
        if (node->CanAdd()) node->Add();
        else InstrMgrBeep();
      } else if (node->CanNew()) {
        node->New();
      } else {
        InstrMgrBeep();
      }
      break;
    case VK_DELETE:
      if (node->CanDelete()) node->Delete();
      else InstrMgrBeep();
      break;
    case VK_F2:
      if (node->CanEditLabel()) node->EditLabel();
      else InstrMgrBeep();
      break;
    default: break;
  }
}

// Takes only notifications from the two trees; the rest go to the base class, as do those
// InstrTreeNotify declines.
BOOL CInstrumentTreeDlg::OnNotify(WPARAM w, LPARAM l, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(l);
  const bool ours = hdr && (hdr->hwndFrom == m_instrTree.m_hWnd || hdr->hwndFrom == m_namesTree.m_hWnd);
  if (!ours) return CGenDialog::OnNotify(w, l, result);
  CTreeCtrl* tree = hdr->hwndFrom == m_instrTree.m_hWnd ? &m_instrTree : &m_namesTree;
  if (hdr->code == TVN_KEYDOWN) {
    const WORD vk = reinterpret_cast<NMTVKEYDOWN*>(hdr)->wVKey;
    // During a drag every key stops here, so Del cannot remove the node that m_pDragNode points
    // to.
    if (m_bDragging) {
      if (vk == VK_CONTROL) ChooseDragCursor();
      else if (vk == VK_ESCAPE) CancelDrag();
      return TRUE;
    }
    OnTreeKey(tree, vk);
    return TRUE;
  }
  if (hdr->code == TVN_BEGINDRAG) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
    BeginNodeDrag(tree, nm->itemNew.hItem, CPoint(nm->ptDrag));
    return TRUE;
  }
  if (hdr->code == NM_RCLICK) {
    // NM_RCLICK carries no position, so the pointer is asked for it.
    POINT pt{};
    GetCursorPos(&pt);
    ShowContextMenu(CPoint(pt));
    *result = TRUE;
    return TRUE;
  }
  LRESULT r = 0;
  if (InstrTreeNotify(hdr, &r)) {
    *result = r;
    return TRUE;
  }
  return CGenDialog::OnNotify(w, l, result);
}

// Opens the menu for the row under the point, in whichever tree it lies; a point on no row gives
// no menu. The choice comes back as a WM_COMMAND to OnCommand.
void CInstrumentTreeDlg::ShowContextMenu(CPoint ptScreen) {
  CTreeCtrl* tree = nullptr;
  HTREEITEM item = nullptr;
  for (CTreeCtrl* t : {&m_instrTree, &m_namesTree}) {
    CPoint client = ptScreen;
    t->ScreenToClient(&client);
    UINT flags = 0;
    HTREEITEM h = t->HitTest(client, &flags);
    if (h && (flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT))) {
      tree = t;
      item = h;
      break;
    }
  }
  if (!item) return;
  // A right click does not by itself move a tree's selection. The command is later run on
  // SelectedNode(FocusTree()), so without both calls it could reach a different node.
  tree->SelectItem(item);
  tree->SetFocus();
  CTreeViewNode* node = CTreeViewNode::FromItem(tree, item);
  if (!node) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  CString text;
  text.Format("New %s\tIns", node->GetNewKindName());
  menu.AppendMenu(MF_STRING | (node->CanNew() ? 0 : MF_GRAYED), kCmdNew, text);
  // Add is left out when the node does not offer it, while New, Delete and Edit stay in the menu
  // greyed.
  if (node->CanAdd()) {
    text.Format("Add %s\tShift+Ins", node->GetAddKindName());
    menu.AppendMenu(MF_STRING, kCmdAdd, text);
  }
  menu.AppendMenu(MF_STRING | (node->CanDelete() ? 0 : MF_GRAYED), kCmdDelete, "Delete\tDel");
  menu.AppendMenu(MF_STRING | (node->CanEditLabel() ? 0 : MF_GRAYED), kCmdEdit, "Edit...\tF2");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kCmdExpand, "Expand\tRight");
  menu.AppendMenu(MF_STRING, kCmdExpandAll, "Expand All");
  menu.AppendMenu(MF_STRING, kCmdCollapse, "Collapse\tLeft");
  menu.AppendMenu(MF_STRING, kCmdCollapseAll, "Collapse All");
  // The node numbers its own items from kCmdNodeFirst. RunNodeCommand passes the same base to
  // OnMenuCommand, so the node can tell its items by their offset; they must not go beyond
  // kCmdNodeLast.
  node->AppendMenuItems(&menu, kCmdNodeFirst);
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

// Tests the node's abilities again, so a command that does not apply does nothing. Numbers outside
// the listed commands and the node range are ignored.
void CInstrumentTreeDlg::RunNodeCommand(CTreeViewNode* node, UINT nId) {
  switch (nId) {
    case kCmdNew:
      if (node->CanNew()) node->New();
      break;
    case kCmdAdd:
      if (node->CanAdd()) {
        node->Expand();
        node->Add();
      }
      break;
    case kCmdDelete:
      if (node->CanDelete()) node->Delete();
      break;
    case kCmdEdit:
      if (node->CanEditLabel()) node->EditLabel();
      break;
    case kCmdExpand: node->Expand(); break;
    case kCmdExpandAll: node->ExpandAll(); break;
    case kCmdCollapse: node->Collapse(); break;
    case kCmdCollapseAll: node->CollapseAll(); break;
    default:
      if (nId >= kCmdNodeFirst && nId <= kCmdNodeLast) node->OnMenuCommand(nId, kCmdNodeFirst);
      break;
  }
}

BOOL CInstrumentTreeDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  if (id == IDC_INSTRTREE_IMPORT && HIWORD(w) == BN_CLICKED) {
    OnImport();
    return TRUE;
  }
  // A menu command has a zero lParam while a control passes its window handle, so a control whose
  // number falls in this range is not taken for a command.
  if (id >= kCmdNew && id <= kCmdNodeLast && l == 0) {
    if (CTreeViewNode* node = SelectedNode(FocusTree())) RunNodeCommand(node, id);
    return TRUE;
  }
  return CGenDialog::OnCommand(w, l);
}

// Has two outcomes before closing: an open label edit is ended and the dialog stays, or a failed
// write reports the path and stays. The host, which may be null, hears InstrumentsChanged only
// after the file is written.
void CInstrumentTreeDlg::OnOK() {
  CInstrMgrShared& s = InstrMgrShared();
  if (s.bEditing) {
    // Enter ends the edit, keeping the text; the dialog stays.
    m_instrTree.EndEditLabelNow(FALSE);
    m_namesTree.EndEditLabelNow(FALSE);
    s.bEditing = FALSE;
    return;
  }
  const std::string path = SeqGetUserInstrumentFile();
  IInstrMgrHostApp* host = SeqGetInstrumentChangeSink();
  if (host) host->SetStatusText("Writing %s...", path.c_str());
  const BOOL written = SeqWriteInstrumentFile(path.c_str());
  if (host) host->SetStatusText(nullptr);
  if (!written) {
    // Nothing is lost: the definitions stay in memory and the dialog open.
    CString text;
    text.Format("The instrument definitions could not be written to\n%s", path.c_str());
    InstrMgrShowMessage(text);
    return;
  }
  if (host) host->InstrumentsChanged();
  CGenDialog::OnOK();
}

// Cancels one thing per call: a running drag, else an open label edit, else the dialog. Edits
// already made are not rolled back here; closing this way only skips writing the file.
void CInstrumentTreeDlg::OnCancel() {
  if (m_bDragging) {
    CancelDrag();
    return;
  }
  CInstrMgrShared& s = InstrMgrShared();
  if (s.bEditing) {
    m_instrTree.EndEditLabelNow(TRUE);
    m_namesTree.EndEditLabelNow(TRUE);
    s.bEditing = FALSE;
    return;
  }
  CGenDialog::OnCancel();
}

// ---- dragging nodes

namespace {
// Counts the ancestors: 0 for a top-level item, 1 for its child, 2 for a grandchild.
int Depth(CTreeCtrl* tree, HTREEITEM item) {
  int depth = 0;
  for (HTREEITEM h = tree->GetParentItem(item); h; h = tree->GetParentItem(h)) ++depth;
  return depth;
}
}  // namespace

// Every check that can refuse the drag comes before the pointer is hidden and the mouse captured,
// so an early return leaves nothing to undo.
void CInstrumentTreeDlg::BeginNodeDrag(CTreeCtrl* pTree, HTREEITEM item, CPoint ptClient) {
  CTreeViewNode* node = CTreeViewNode::FromItem(pTree, item);
  if (m_bDragging || !node || !node->CanDrag()) return;
  CRect text;
  if (!pTree->GetItemRect(item, &text, TRUE)) return;
  m_pDragImage = pTree->CreateDragImage(item);
  if (!m_pDragImage) return;
  // ShowCursor keeps a count, so this call must be matched by exactly one ShowCursor(TRUE), the
  // one in EndDragImage.
  ShowCursor(FALSE);
  // With the capture held, mouse moves and the button release reach this dialog even over the
  // trees, in dialog coordinates.
  SetCapture();
  // The picture keeps the pressed point of its row under the pointer.
  const CPoint hot(ptClient.x - text.left + (int)pTree->GetIndent() * Depth(pTree, item), ptClient.y - text.top);
  // With the label starting at x 60, an indent of 19 and a depth of 2, a press at x 70 gives a hot
  // spot at x 70 - 60 + 38 = 48.
  m_pDragImage->BeginDrag(0, hot);
  const int cx = GetSystemMetrics(SM_CXCURSOR), cy = GetSystemMetrics(SM_CYCURSOR);
  m_dragCursors.DeleteImageList();
  // m_nDragCursor is used as an index into this list, so the pictures must be added in the order
  // of kDragMove, kDragCopy and kDragRefused.
  if (m_dragCursors.Create(cx, cy, ILC_MASK, 3, 0)) {
    m_dragCursors.Add(::LoadCursor(nullptr, IDC_ARROW));
    HCURSOR copy = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(INM_DRAGCOPY));
    // If the copy pointer cannot be loaded or added, an arrow takes its place; otherwise the
    // refusal pointer would slip into the second slot.
    if (m_dragCursors.Add(copy ? copy : ::LoadCursor(nullptr, IDC_ARROW)) < 0) m_dragCursors.Add(::LoadCursor(nullptr, IDC_ARROW));
    if (copy) DestroyCursor(copy);
    m_dragCursors.Add(::LoadCursor(nullptr, IDC_NO));
  }
  CPoint at = ptClient;
  pTree->ClientToScreen(&at);
  ScreenToClient(&at);
  CImageList::DragEnter(this, at);
  // Must be set before ChooseDragCursor, which returns at once when no drag is running.
  m_bDragging = TRUE;
  m_pDragNode = node;
  m_pDragTree = pTree;
  m_pOtherTree = pTree == &m_instrTree ? &m_namesTree : &m_instrTree;
  // Serves as the height of the scrolling zones in DragTo; at least 1, so the zones never vanish.
  m_nDragRowHeight = std::max<int>(1, text.Height());
  m_nDragCursor = kDragMove;
  ChooseDragCursor();
}

// Finds the row under a dialog point, trying the drag's own tree first. A tree is asked only if
// the point is inside its client area. On null, *ppTree is left as it was.
HTREEITEM CInstrumentTreeDlg::DragHit(CPoint ptDialog, CTreeCtrl** ppTree) {
  for (CTreeCtrl* t : {m_pDragTree, m_pOtherTree}) {
    CPoint p = ptDialog;
    ClientToScreen(&p);
    t->ScreenToClient(&p);
    CRect client;
    t->GetClientRect(&client);
    if (!client.PtInRect(p)) continue;
    UINT flags = 0;
    HTREEITEM h = t->HitTest(p, &flags);
    if (h && (flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON))) {
      *ppTree = t;
      return h;
    }
  }
  return nullptr;
}

// Moves the picture, picks the row under the pointer or the one to scroll to, and highlights it.
// The picture is taken down and put back only when the highlight changes.
void CInstrumentTreeDlg::DragTo(CPoint ptDialog) {
  CImageList::DragMove(ptDialog);
  CTreeCtrl* tree = nullptr;
  HTREEITEM item = DragHit(ptDialog, &tree);
  // Away from any row the last highlight stays, and DropDragged goes by the highlight rather than
  // by the pointer.
  if (!item) return;
  CPoint p = ptDialog;
  ClientToScreen(&p);
  tree->ScreenToClient(&p);
  CRect client;
  tree->GetClientRect(&client);
  // Near the top or the bottom the tree scrolls, one item at a time.
  HTREEITEM scrollTo = nullptr;
  // With rows 18 high and a client area of 200, y below 18 scrolls up and y from 182 on scrolls
  // down. Going up takes the previous sibling, or the parent for a first child.
  if (p.y < client.top + m_nDragRowHeight) {
    scrollTo = tree->GetPrevSiblingItem(item);
    if (!scrollTo) scrollTo = tree->GetParentItem(item);
  } else if (p.y >= client.bottom - m_nDragRowHeight) {
    // A row cut by the bottom edge comes into view first: one row a step.
    CRect rowRect;
    UINT below = 0;
    // Tests the last pixel line of the row: if that lies below the client area the row is cut off
    // and is itself scrolled to. Otherwise the next row down is an expanded item's first child.
    if (tree->GetItemRect(item, &rowRect, FALSE)) tree->HitTest(CPoint(p.x, rowRect.bottom - 1), &below);
    if (below & TVHT_BELOW) scrollTo = item;
    else if (tree->GetChildItem(item) && (tree->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED))
      scrollTo = tree->GetChildItem(item);
    // Climbs until some level has a next sibling: from the last child of an item this gives the
    // item after its parent. At the very end of the tree scrollTo stays null and nothing scrolls.
    for (HTREEITEM h = item; !scrollTo && h; h = tree->GetParentItem(h)) scrollTo = tree->GetNextSiblingItem(h);
  }
  if (scrollTo) item = scrollTo;
  const bool highlighted = tree->GetDropHilightItem() == item;
  if (!highlighted) {
    // The picture must be off the screen while the trees scroll and repaint, or it would leave
    // traces behind.
    CImageList::DragLeave(this);
    if (scrollTo) tree->EnsureVisible(scrollTo);
    // The highlight is set in one tree and cleared in the other, so at most one row has it;
    // ChooseDragCursor and DropDragged take the first they find.
    tree->SelectDropTarget(item);
    (tree == m_pDragTree ? m_pOtherTree : m_pDragTree)->SelectDropTarget(nullptr);
    ChooseDragCursor();
    CImageList::DragEnter(this, ptDialog);
  }
  if (scrollTo) AutoRepeatMouse(m_hWnd, tree->m_hWnd, 100);
}

// Called when the drag starts, when the highlight moves and when Ctrl changes. With no highlighted
// row, as at the start, the pointer shows a refusal.
void CInstrumentTreeDlg::ChooseDragCursor() {
  if (!m_bDragging) return;
  CTreeViewNode* target = nullptr;
  for (CTreeCtrl* t : {m_pDragTree, m_pOtherTree})
    if (HTREEITEM h = t->GetDropHilightItem()) {
      target = CTreeViewNode::FromItem(t, h);
      break;
    }
  // Ctrl only changes the pointer: what a drop does is the two nodes' to say.
  if (!target || !target->CanDrop(m_pDragNode)) m_nDragCursor = kDragRefused;
  else m_nDragCursor = GetKeyState(VK_CONTROL) < 0 ? kDragCopy : kDragMove;
  POINT hot{0, 0};
  if (m_nDragCursor == kDragRefused) hot = POINT{10, 10};
  else if (m_nDragCursor == kDragCopy) {
    // Loaded only to read its hot spot; if it is missing, the spot stays at 0,0, which suits the
    // arrow that took its slot.
    HCURSOR copy = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(INM_DRAGCOPY));
    if (copy) {
      AfxGetCursorInfo(copy, &hot, nullptr);
      DestroyCursor(copy);
    }
  }
  m_dragCursors.SetDragCursorImage(m_nDragCursor, CPoint(hot));
}

// Shared ending of a drop and a cancel. It must run once per started drag, which the callers
// ensure through m_bDragging.
void CInstrumentTreeDlg::EndDragImage() {
  CImageList::DragLeave(this);
  CImageList::EndDrag();
  delete m_pDragImage;
  m_pDragImage = nullptr;
  m_dragCursors.DeleteImageList();
  // The capture may already have passed to another window, and then it is not ours to release.
  if (CWnd::GetCapture() == this) ReleaseCapture();
  ShowCursor(TRUE);
}

// Ends the drag fully before calling Drop, so that messages handled while Drop runs are treated as
// ordinary ones. The tree pointers are copied to locals for use after that.
void CInstrumentTreeDlg::DropDragged() {
  CTreeViewNode* dragged = m_pDragNode;
  CTreeCtrl* source = m_pDragTree;
  CTreeCtrl* other = m_pOtherTree;
  m_bDragging = FALSE;
  EndDragImage();
  CTreeCtrl* tree = nullptr;
  HTREEITEM item = nullptr;
  for (CTreeCtrl* t : {source, other})
    if ((item = t->GetDropHilightItem()) != nullptr) {
      tree = t;
      break;
    }
  if (item) {
    CTreeViewNode* target = CTreeViewNode::FromItem(tree, item);
    // The target is selected afterwards unless Drop puts another item here; a null from Drop
    // leaves the selection alone.
    HTREEITEM select = item;
    if (target && target->CanDrop(dragged)) target->Drop(dragged, &select);
    else InstrMgrBeep();
    // The drop may have rebuilt the items: the highlight goes from both.
    source->SelectDropTarget(nullptr);
    other->SelectDropTarget(nullptr);
    if (select) {
      if (select != item) tree->EnsureVisible(select);
      tree->SelectItem(select);
    }
    tree->SetFocus();
  }
  m_pDragNode = nullptr;
  m_pDragTree = m_pOtherTree = nullptr;
}

// Ends the drag without calling Drop. Does nothing when no drag is running, so callers need not
// test first.
void CInstrumentTreeDlg::CancelDrag() {
  if (!m_bDragging) return;
  m_bDragging = FALSE;
  EndDragImage();
  m_pDragTree->SelectDropTarget(nullptr);
  m_pOtherTree->SelectDropTarget(nullptr);
  m_pDragNode = nullptr;
  m_pDragTree = m_pOtherTree = nullptr;
}

void CInstrumentTreeDlg::OnMouseMove(UINT flags, CPoint p) {
  if (m_bDragging) DragTo(p);
  else CGenDialog::OnMouseMove(flags, p);
}

void CInstrumentTreeDlg::OnLButtonUp(UINT flags, CPoint p) {
  if (m_bDragging) DropDragged();
  else CGenDialog::OnLButtonUp(flags, p);
}

BOOL CInstrumentTreeDlg::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  // Windows sends this when another window, such as a message box, takes over. Without the cancel
  // the drag would go on without the capture and with the pointer hidden.
  if (msg == WM_CANCELMODE && m_bDragging) {
    CancelDrag();
    *result = 0;
    return TRUE;
  }
  return CGenDialog::OnWndMsg(msg, w, l, result);
}

// Sees keys before the dialog's own handling, which would take Escape as Cancel. Ctrl counts on
// release as well as on press, so the pointer changes back.
BOOL CInstrumentTreeDlg::PreTranslateMessage(MSG* msg) {
  // While a drag runs, Ctrl changes its pointer and Escape ends it.
  if (m_bDragging && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
    if (msg->wParam == VK_CONTROL) {
      ChooseDragCursor();
      return TRUE;
    }
    if (msg->wParam == VK_ESCAPE && msg->message == WM_KEYDOWN) {
      CancelDrag();
      return TRUE;
    }
  }
  return CGenDialog::PreTranslateMessage(msg);
}

// Lists the instruments in the file, lets the user pick, imports and rebuilds both trees. The same
// array goes to the dialog and then to the import, so the choice travels in it. Each FALSE return
// comes before the trees are touched.
BOOL CInstrumentTreeDlg::ImportFile(LPCSTR pszPath) {
  CNameStringArray names;
  if (!SeqListInstrumentsInFile(pszPath, &names)) return FALSE;
  if (names.GetSize() == 0) {
    InstrMgrShowMessage("File does not contain any instrument definitions");
    return FALSE;
  }
  CImportInstrumentsDlg pick(&names, this);
  if (pick.DoModal() != IDOK) return FALSE;
  CInstrumentFileReport report;
  {
    CWaitCursor wait;
    // The engine's reader checks every line against what is left of it.
    if (!SeqImportInstruments(pszPath, &names, &report)) return FALSE;
  }
  s_strLastFolder = FolderOf(pszPath);
  // Drawing is off during the rebuild so that the emptying and refilling do not flicker; the
  // Invalidate calls below then repaint everything.
  m_instrTree.SetRedraw(FALSE);
  m_namesTree.SetRedraw(FALSE);
  // Nodes hold plain CInstrument pointers, so the trees are built anew from the engine's
  // definitions after the import rather than patched.
  ClearTrees();
  BuildTrees();
  m_instrTree.SetRedraw(TRUE);
  m_namesTree.SetRedraw(TRUE);
  m_instrTree.Invalidate();
  m_namesTree.Invalidate();
  if (report.GetCount() > 0) {
    std::string text = "Some lines of the file were passed over:";
    // Shows at most ten lines: of 25 reported, the first ten appear. The import still counts as
    // done.
    for (int i = 0; i < report.GetCount() && i < 10; ++i) text += std::string("\n") + report.GetAt(i);
    InstrMgrShowMessage(text.c_str());
  }
  return TRUE;
}

void CInstrumentTreeDlg::OnImport() {
  m_instrTree.SetFocus();
  CFileDialog dlg(TRUE, "INS", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter, this);
  dlg.m_ofn.lpstrTitle = "Import Instrument Definitions";
  // lpstrInitialDir only points into this string, so it must stay alive until DoModal returns.
  const std::string start = StartFolder();
  if (!start.empty()) dlg.m_ofn.lpstrInitialDir = start.c_str();
  if (dlg.DoModal() != IDOK) return;
  ImportFile(dlg.GetPathName().c_str());
}

// Static, so that it can be handed out as a plain function by InstrMgrSetExportProc; having no
// dialog object, it gives the file dialog no parent. The instrument is passed to the writer by
// name, and the folder is remembered only if the write succeeds.
void CInstrumentTreeDlg::Export(CInstrument* pInstrument) {
  if (!pInstrument) return;
  CFileDialog dlg(FALSE, "INS", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, kFilter, nullptr);
  dlg.m_ofn.lpstrTitle = "Export Instrument Definition";
  const std::string start = StartFolder();
  if (!start.empty()) dlg.m_ofn.lpstrInitialDir = start.c_str();
  if (dlg.DoModal() != IDOK) return;
  CWaitCursor wait;
  if (!SeqExportInstrument(dlg.GetPathName().c_str(), pInstrument->GetName())) {
    CString text;
    text.Format("The instrument definition could not be written to\n%s", dlg.GetPathName().c_str());
    InstrMgrShowMessage(text);
    return;
  }
  s_strLastFolder = FolderOf(dlg.GetPathName());
}

// Runs modally and returns when the dialog closes. pFirst is the instrument to select at the
// start.
void RunInstrumentManager(CInstrument* pFirst, CWnd* pParent) {
  g_songFolder = g_pSongFolderSource ? g_pSongFolderSource() : std::string();
  CInstrumentTreeDlg dlg(pFirst, pParent);
  dlg.DoModal();
}

// Hands the manager to the assign dialog as a function, which is how that dialog can open it.
void InstallInstrumentManager() { CAssignInstrumentsDlg::SetDefineProc(&RunInstrumentManager); }
