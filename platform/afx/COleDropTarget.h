// A window's drop target: once registered, every drag over the window
// (the program's own, or the desktop's from another program) asks it
// through enter, over, leave and drop, with the key state (MK_LBUTTON,
// MK_CONTROL, MK_SHIFT, MK_ALT) and the point in client coordinates. The
// base class hands each call to the window when it is a view (CView's
// OnDragEnter, OnDragOver, OnDragLeave, OnDropEx and OnDrop).
//
// A window that also accepts files (DragAcceptFiles) still gets the
// desktop's file drags as WM_DROPFILES when its target refuses them.
#pragma once

#include "CCmdTarget.h"
#include "COleDataObject.h"
#include "CRect.h"

class CWnd;
typedef struct HWND__* HWND;
class QEvent;
struct AfxWindow;

class COleDropTarget : public CCmdTarget {
public:
  COleDropTarget() = default;
  ~COleDropTarget() override;
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;

  // FALSE when the window has no window yet or already has a target.
  BOOL Register(CWnd* pWnd);
  virtual void Revoke();

  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // (DROPEFFECT)-1: not handled here, OnDrop is asked instead.
  virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                              DROPEFFECT dropList, CPoint point);

  CWnd* m_pWnd = nullptr;
  HWND m_hWnd = nullptr;
};

// The layer's: a drag event of Qt for the window; TRUE when its drop
// target took it (the event then answered), FALSE to go on as without one.
bool AfxOleDispatchDrag(AfxWindow* w, QEvent* e);
