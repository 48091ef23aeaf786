// "Define Instruments and Names": the engine's instrument definitions in two
// trees, instruments on the left, the name lists and bank-select methods on
// the right, edited in place through their nodes. Close writes every
// definition to MASTER.INS in the settings folder and tells the program
// that instruments changed; Escape closes keeping the changes in memory,
// writing and telling nothing. Only one manager is open at a time.
#pragma once

#include <string>

#include "CGenDialog.h"
#include "CImageList.h"
#include "CTreeCtrl.h"

class CInstrument;
class CTreeViewNode;

class CInstrumentTreeDlg : public CGenDialog {
 public:
  // Command ids of the context menu; a node's own items follow from
  // kCmdNodeFirst (up to 51).
  enum {
    kCmdNew = 0x8101,
    kCmdAdd,
    kCmdDelete,
    kCmdEdit,
    kCmdExpand,
    kCmdExpandAll,
    kCmdCollapse,
    kCmdCollapseAll,
    kCmdNodeFirst = 0x8200,
    kCmdNodeLast = kCmdNodeFirst + 50
  };

  explicit CInstrumentTreeDlg(CInstrument* pSelect = nullptr, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Imports from a definition file what the user picks of it and rebuilds
  // the trees. FALSE (trees untouched) when the file cannot be read, lists
  // no instrument or the choice was cancelled.
  BOOL ImportFile(LPCSTR pszPath);
  // The context menu of the item under the screen point (none on empty
  // space).
  void ShowContextMenu(CPoint ptScreen);

  CTreeCtrl m_instrTree;
  CTreeCtrl m_namesTree;

  // The pointer a drag shows over its target: the arrow (a move), the copy
  // cursor (Ctrl held), the no-drop sign; -1 while no drag runs.
  enum { kDragMove = 0, kDragCopy = 1, kDragRefused = 2 };
  BOOL IsDragging() const { return m_bDragging; }
  int GetDragCursor() const { return m_bDragging ? m_nDragCursor : -1; }

  // The folder import and export start in: the song's until one was used.
  static std::string s_strLastFolder;

 private:
  void BuildTrees();
  void ClearTrees();
  CTreeCtrl* FocusTree();
  CTreeViewNode* SelectedNode(CTreeCtrl* pTree);
  void OnTreeKey(CTreeCtrl* pTree, WORD vk);
  void RunNodeCommand(CTreeViewNode* pNode, UINT nId);
  void OnImport();
  static void Export(CInstrument* pInstrument);
  // The drag of a node with the mouse, within a tree or to the other.
  void BeginNodeDrag(CTreeCtrl* pTree, HTREEITEM item, CPoint ptClient);
  void DragTo(CPoint ptDialog);
  void ChooseDragCursor();
  void DropDragged();
  void CancelDrag();
  void EndDragImage();
  // The item under a point of the dialog, in the tree it lies in (the source
  // tree first).
  HTREEITEM DragHit(CPoint ptDialog, CTreeCtrl** ppTree);

  CInstrument* m_pSelect;
  CImageList m_images;
  CWnd m_instrPath;
  CWnd m_namesPath;

  BOOL m_bDragging = FALSE;
  CTreeViewNode* m_pDragNode = nullptr;
  CTreeCtrl* m_pDragTree = nullptr;
  CTreeCtrl* m_pOtherTree = nullptr;
  int m_nDragRowHeight = 0;
  int m_nDragCursor = kDragMove;
  CImageList* m_pDragImage = nullptr;   // the tree's picture of the item, ours
  CImageList m_dragCursors;             // move, copy, no-drop
};

// Runs the manager on the instrument (null: none selected), as the engine's
// Assign Instruments dialog's "De&fine..." does.
void RunInstrumentManager(CInstrument* pFirst, CWnd* pParent);
// Makes it the Assign Instruments dialog's define procedure.
void InstallInstrumentManager();
// Where import and export start until a folder was used: the folder of the
// song the program has open, asked as the manager opens.
typedef std::string (*InstrMgrSongFolderSource)();
void InstrMgrSetSongFolderSource(InstrMgrSongFolderSource source);
