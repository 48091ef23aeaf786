// The drop target of a Mixbridge effects bin: it takes "FXINFO" drags whose
// payload names a live bin of this process and an effect there that has
// property pages; a move, or a copy while Ctrl is held.
#pragma once

#include "COleDropTarget.h"

class CPatchPointCtrlEx;

class CPatchPointDropTargetEx : public COleDropTarget {
public:
  explicit CPatchPointDropTargetEx(CPatchPointCtrlEx* pBin);
  // The format, registered once per process.
  static CLIPFORMAT Format();

  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

private:
  CPatchPointCtrlEx* m_pBin;
  BOOL m_bAccepted = FALSE;
};
