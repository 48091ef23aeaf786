// A window's drop target: once registered, every drag over the window
// (the program's own, or the desktop's from another program) asks it
// through enter, over, leave and drop, with the key state (MK_LBUTTON,
// MK_CONTROL, MK_SHIFT, MK_ALT) and the point in client coordinates. The
// base class hands each call to the window when it answers drags itself
// (a view deriving from COleDropView).
//
// A window that also accepts files (DragAcceptFiles) still gets the
// desktop's file drags as WM_DROPFILES when its target refuses them.
#pragma once

#include <string>

#include "CCmdTarget.h"
#include "COleDataObject.h"
#include "CRect.h"

class CWnd;
typedef struct HWND__* HWND;
class QEvent;
class QMimeData;
class QUrl;
struct AfxWindow;

// In the key state of drag and drop only.
constexpr DWORD MK_ALT = 0x0020;

// The drag handlers of a view (or any window) that takes drops: the
// effect a drop would have here (none by default); OnDropEx answers
// (DROPEFFECT)-1 to leave the drop to OnDrop.
class COleDropView {
public:
  virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    return DROPEFFECT_NONE;
  }
  virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    return DROPEFFECT_NONE;
  }
  virtual void OnDragLeave() {}
  virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) { return FALSE; }
  virtual DROPEFFECT OnDropEx(COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                              CPoint point) {
    return (DROPEFFECT)-1;
  }

protected:
  ~COleDropView() = default;
};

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
// The layer's: a file: URL of this machine (no host, or localhost); a file
// URL naming another host is not a local file, whatever path it would give.
bool AfxIsLocalFileUrl(const QUrl& u);
// The path of such a URL ("file://localhost/a" is "/a"); empty for others.
std::string AfxLocalFilePath(const QUrl& u);
// The drag carries at least one local file (other URLs are never taken as
// files).
bool AfxHasLocalFiles(const QMimeData* m);
