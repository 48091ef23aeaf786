// The base of an editing view's mouse tools. The view owns its current tool
// and hands it the mouse: every slot gets the view, the key flags and the
// point in the view's client coordinates. A left-button-up with the key
// flags 0xFFFE means the drag was cancelled (Escape, a tool change, a
// cancel-mode message), 0xFFFF that Delete was pressed during the drag.
// The tool owns its cursor: it is shown on every mouse move, and when the
// tool goes while that cursor shows, the arrow comes back.
#pragma once

#include "AfxGdi.h"
#include "CRect.h"
#include "win32/Win32Types.h"

class CView;

class CTool {
 public:
  static constexpr UINT kCancelFlags = 0xFFFE;
  static constexpr UINT kDeleteFlags = 0xFFFF;

  CTool() = default;
  explicit CTool(HCURSOR hCursor) : m_hCursor(hCursor) {}
  virtual ~CTool();
  CTool(const CTool&) = delete;
  CTool& operator=(const CTool&) = delete;

  virtual void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) {}
  virtual void OnRButtonDown(CView* pView, UINT nFlags, CPoint p) {}
  virtual void OnLButtonDblClk(CView* pView, UINT nFlags, CPoint p) {}
  virtual void OnMouseMove(CView* pView, UINT nFlags, CPoint p);
  virtual void OnLButtonUp(CView* pView, UINT nFlags, CPoint p);
  virtual void OnCancelMode(CView* pView);
  virtual void OnCtrlKey(CView* pView, BOOL bDown) {}
  virtual void OnTimer(CView* pView, UINT_PTR nId) {}

  // The tool takes the cursor over (destroying it when the tool goes).
  void SetToolCursor(HCURSOR hCursor);
  // Shows the tool's cursor, when it has one (after something else showed
  // another).
  void SetToolCursor();
  HCURSOR GetToolCursor() const { return m_hCursor; }

 private:
  HCURSOR m_hCursor = nullptr;
};
