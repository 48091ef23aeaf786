// The nodes of the instruments tree: the root, one node per instrument and,
// under each, its patch-name lists per bank (with note-name lists per patch
// under those), its controller, RPN and NRPN lists and its bank-select
// method. Every edit changes the engine's instrument at once.
#pragma once

#include <string>

#include "CTreeViewNode.h"

class CInstrument;
class CNameList;

// "number = name" as bank, patch and entry labels are typed: the number
// within min..max ("*" for -1 when min is -1), the name after "=" with the
// blanks after "=" and at its end dropped. FALSE when the text is not so.
BOOL InstrMgrParseNumberLabel(LPCSTR pszText, int nMin, int nMax, int* pNumber, std::string* pName);
// Shown through the application (or a message box without one).
void InstrMgrShowMessage(LPCSTR pszText);
// An OK/Cancel question with the exclamation (or, bStop, the stop) icon;
// TRUE for OK.
BOOL InstrMgrAsk(LPCSTR pszText, BOOL bStop = FALSE);

class CNodeRootInstruments : public CTreeViewNode {
 public:
  using CTreeViewNode::CTreeViewNode;
  BOOL InsertChildren() override;
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override;
  void OnSelect() override;
  BOOL CanAdd() override { return TRUE; }
  LPCSTR GetAddKindName() override { return "Instrument"; }
  void Add() override;
  // The node of the instrument among the children, or null.
  CTreeViewNode* FindInstrument(const CInstrument* pInstrument);
};

class CNodeInstr : public CTreeViewNode {
 public:
  CNodeInstr(CTreeCtrl* pTree, CInstrument* pInstrument) : CTreeViewNode(pTree), m_pInstrument(pInstrument) {}
  BOOL InsertChildren() override;
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override { return kImgInstrument; }
  BOOL CanEditLabel() override { return TRUE; }
  void OnEndLabelEdit(LPCSTR pszText) override;
  void OnCancelLabelEdit() override;
  void OnSelect() override;
  BOOL CanNew() override { return TRUE; }
  LPCSTR GetNewKindName() override { return "Instrument"; }
  void New() override;
  BOOL CanDelete() override { return TRUE; }
  void Delete() override;
  void AppendMenuItems(CMenu* pMenu, UINT nFirstId) override;
  void OnMenuCommand(UINT nId, UINT nFirstId) override;

  CInstrument* m_pInstrument;
};

class CNodeInstrBankRoot : public CTreeViewNode {
 public:
  CNodeInstrBankRoot(CTreeCtrl* pTree, CInstrument* pInstrument) : CTreeViewNode(pTree), m_pInstrument(pInstrument) {}
  BOOL InsertChildren() override;
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override;
  void OnSelect() override;
  BOOL CanAdd() override { return TRUE; }
  LPCSTR GetAddKindName() override { return "Patch Names for New Bank"; }
  void Add() override;
  BOOL CanDrop(CTreeViewNode* pDragged) override;
  void Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) override;
  // Files the list under the bank (asking for the number first when bAsk)
  // and gives the bank's node, found or inserted in bank order; null when
  // the question was cancelled.
  HTREEITEM AssignList(int nBank, CNameList* pList, BOOL bAsk);

  CInstrument* m_pInstrument;
};

class CNodeInstrBank : public CTreeViewNode {
 public:
  CNodeInstrBank(CTreeCtrl* pTree, CInstrument* pInstrument, int nBank)
      : CTreeViewNode(pTree), m_pInstrument(pInstrument), m_nBank(nBank) {}
  BOOL InsertChildren() override;
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override { return SetRefImage(kSetPatch); }
  BOOL CanEditLabel() override { return TRUE; }
  void OnEndLabelEdit(LPCSTR pszText) override;
  void OnCancelLabelEdit() override;
  void OnSelect() override;
  BOOL CanNew() override;
  LPCSTR GetNewKindName() override { return "Patch Names for New Bank"; }
  void New() override;
  BOOL CanDelete() override { return TRUE; }
  void Delete() override;
  void AppendMenuItems(CMenu* pMenu, UINT nFirstId) override;
  void OnMenuCommand(UINT nId, UINT nFirstId) override;
  BOOL CanDrop(CTreeViewNode* pDragged) override;
  void Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) override;

  CInstrument* m_pInstrument;
  int m_nBank;
};

class CNodeInstrPatchRoot : public CTreeViewNode {
 public:
  CNodeInstrPatchRoot(CTreeCtrl* pTree, CInstrument* pInstrument, int nBank)
      : CTreeViewNode(pTree), m_pInstrument(pInstrument), m_nBank(nBank) {}
  BOOL InsertChildren() override;
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override;
  void OnSelect() override;
  BOOL CanAdd() override { return TRUE; }
  LPCSTR GetAddKindName() override { return "Note Names for New Patch"; }
  void Add() override;
  BOOL CanDrop(CTreeViewNode* pDragged) override;
  void Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) override;
  HTREEITEM AssignList(int nPatch, CNameList* pList, BOOL bAsk);

  CInstrument* m_pInstrument;
  int m_nBank;
};

class CNodeInstrPatch : public CTreeViewNode {
 public:
  CNodeInstrPatch(CTreeCtrl* pTree, CInstrument* pInstrument, int nBank, int nPatch)
      : CTreeViewNode(pTree), m_pInstrument(pInstrument), m_nBank(nBank), m_nPatch(nPatch) {}
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override { return SetRefImage(kSetNote); }
  BOOL CanEditLabel() override { return TRUE; }
  void OnEndLabelEdit(LPCSTR pszText) override;
  void OnCancelLabelEdit() override;
  void OnSelect() override;
  BOOL CanNew() override;
  LPCSTR GetNewKindName() override { return "Note Names for New Patch"; }
  void New() override;
  BOOL CanDelete() override { return TRUE; }
  void Delete() override;
  void AppendMenuItems(CMenu* pMenu, UINT nFirstId) override;
  void OnMenuCommand(UINT nId, UINT nFirstId) override;
  BOOL CanDrop(CTreeViewNode* pDragged) override;
  void Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) override;

  CInstrument* m_pInstrument;
  int m_nBank;
  int m_nPatch;
};

// The controller, RPN or NRPN list of an instrument, by the set it takes.
class CNodeInstrRef : public CTreeViewNode {
 public:
  CNodeInstrRef(CTreeCtrl* pTree, CInstrument* pInstrument, int nSet)
      : CTreeViewNode(pTree), m_pInstrument(pInstrument), m_nSet(nSet) {}
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override { return SetRefImage(m_nSet); }
  void OnSelect() override;
  BOOL CanDrop(CTreeViewNode* pDragged) override;
  void Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) override;

  CInstrument* m_pInstrument;
  int m_nSet;
};

class CNodeInstrCtrl : public CNodeInstrRef {
 public:
  CNodeInstrCtrl(CTreeCtrl* pTree, CInstrument* pInstrument) : CNodeInstrRef(pTree, pInstrument, kSetCtrl) {}
};
class CNodeInstrRpn : public CNodeInstrRef {
 public:
  CNodeInstrRpn(CTreeCtrl* pTree, CInstrument* pInstrument) : CNodeInstrRef(pTree, pInstrument, kSetRpn) {}
};
class CNodeInstrNrpn : public CNodeInstrRef {
 public:
  CNodeInstrNrpn(CTreeCtrl* pTree, CInstrument* pInstrument) : CNodeInstrRef(pTree, pInstrument, kSetNrpn) {}
};

class CNodeInstrBankSel : public CTreeViewNode {
 public:
  CNodeInstrBankSel(CTreeCtrl* pTree, CInstrument* pInstrument) : CTreeViewNode(pTree), m_pInstrument(pInstrument) {}
  void GetText(LPSTR pszBuf, int nSize) override;
  int GetImage(UINT nState) override { return kImgBankSel; }
  void OnSelect() override;
  BOOL CanDrop(CTreeViewNode* pDragged) override;
  void Drop(CTreeViewNode* pDragged, HTREEITEM* pSelect) override;

  CInstrument* m_pInstrument;
};

// The instrument manager's Export of one instrument, set by its dialog.
typedef void (*InstrMgrExportProc)(CInstrument* pInstrument);
void InstrMgrSetExportProc(InstrMgrExportProc proc);
