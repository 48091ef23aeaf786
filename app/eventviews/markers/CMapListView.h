// The common window of the markers view and the meter/key view: a tool bar
// it puts on its plain song frame, its accelerators translated first, a
// background in the button-face colour with the list placed by the view,
// the focus passed to the list, and a layout record that is the frame's
// placement alone (44 bytes).
#pragma once

#include "AfxAccel.h"
#include "CAppView.h"
#include "CMapListBox.h"
#include "CToolBar.h"

class CMapListView : public CAppView {
  DECLARE_DYNAMIC(CMapListView)

 public:
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSetFocus(CWnd* pOld) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnDestroy() override;

  CToolBar m_toolBar;
  HACCEL m_hAccel = nullptr;

 protected:
  // The accelerators, the tool bar on the frame (its resource, else the
  // buttons given) and the list; FALSE when the list cannot be made.
  BOOL CreateBarAndList(UINT nAccel, UINT nBar, const UINT* pButtons, int nButtons, CMapListBox& list, UINT nListId,
                        BOOL bStrings);
  // Unless the frame is maximised, it takes this size without moving.
  void SizeFrame(int cx, int cy);
  // The frame lays its bars out and this view below them; then the list
  // goes to its place (not while minimised).
  void PlaceList(UINT type, int x, int y, int cxLess, int cyLess);
  // "%s - %s": the document's title and a string of the view's kind.
  void FormatTitle(CString& strTitle, UINT nKindString);

  CMapListBox* m_pList = nullptr;
};
