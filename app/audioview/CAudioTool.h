// A tool of the audio view: the one object that gets the view's mouse
// presses, releases, movements, timer ticks and some keys. The view owns
// its current tool; coordinates are client pixels of the pane that got
// the message (the view's pane code says which one), key flags the mouse
// key flags (1 left, 2 right, 4 Shift, 8 Ctrl).
#pragma once

#include "AfxGdi.h"
#include "win32/Win32Types.h"

class CAudioView;

class CAudioTool {
 public:
  enum { ToolSelect = 9, ToolScissors = 10, ToolLine = 11, ToolScrub = 12 };

  explicit CAudioTool(int nId) : m_nId(nId) {}
  virtual ~CAudioTool() = default;
  CAudioTool(const CAudioTool&) = delete;
  CAudioTool& operator=(const CAudioTool&) = delete;

  virtual BOOL Attach(CAudioView* pView) {
    m_pView = pView;
    return TRUE;
  }
  // Delete while the mouse is captured abandons the gesture; TRUE when the
  // key was used.
  virtual BOOL OnKeyDown(UINT nKey, BOOL bDown, UINT nRepeat, UINT nFlags);
  virtual void OnTimer(UINT_PTR nId) {}
  virtual void Cancel() {}
  virtual void OnLButtonUp(int x, int y, UINT nFlags) {}
  virtual void OnLButtonDown(int nReserved, int x, int y, UINT nFlags) {}
  virtual void OnRButtonDown(int nReserved, int x, int y, UINT nFlags) {}
  virtual void OnMouseMove(int x, int y, UINT nFlags) { SetToolCursor(); }
  virtual void Detach() {}
  virtual void SetToolCursor();

  int GetId() const { return m_nId; }

  CAudioView* m_pView = nullptr;
  int m_nId;
  HCURSOR m_hCursor = nullptr;  // null: the cursor is left alone
};
