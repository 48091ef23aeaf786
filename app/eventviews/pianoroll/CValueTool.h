// The controller pane's mouse tools. The pane hands each its mouse with
// the pane's client points. Select picks value events by click or band;
// Draw draws values freehand (a stroke started with Shift is a straight
// line), Line draws a straight line, Erase removes the values a stroke
// sweeps over, Scrub draws as Draw does. Each drawn edit is one undo step;
// a left-button-up with CTool::kCancelFlags or kDeleteFlags (and cancel
// mode) ends the stroke with the song unchanged.
#pragma once

#include <vector>

#include "CTool.h"

class CControllerView;

class CValueTool : public CTool {
 protected:
  static CControllerView* Pane(CView* pView);
  // The tick and value under the mouse in the frame's corner.
  static void Readout(CControllerView* pPane, CPoint p);
};

class CValueToolSelect : public CValueTool {
 public:
  CValueToolSelect();
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;
  void OnCancelMode(CView* pView) override;
  CPoint m_anchor, m_point;

 private:
  void InvertBand(CControllerView* pPane);
  BOOL m_bBand = FALSE;
};

class CValueToolDraw : public CValueTool {
 public:
  CValueToolDraw();
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;
  void OnCancelMode(CView* pView) override;

  // One entry a pixel column: 0 untouched, else the row + 1.
  std::vector<int> m_columns;
  int m_nLeftmost = 0, m_nRightmost = 0;
  int m_nLowestRow = 0;
  CPoint m_start, m_last;
  BOOL m_bHasLast = FALSE;
  BOOL m_bLine = FALSE;

 private:
  void InvertLine(CControllerView* pPane);
};

class CValueToolLine : public CValueTool {
 public:
  CValueToolLine();
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;
  void OnCancelMode(CView* pView) override;
  CPoint m_start, m_last;
  BOOL m_bHasLast = FALSE;
  int m_nLowestRow = 0;
};

class CValueToolErase : public CValueTool {
 public:
  CValueToolErase();
  ~CValueToolErase() override;
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;
  void OnCancelMode(CView* pView) override;
  int m_nLeftmost = 0, m_nRightmost = 0, m_nLast = -1;
  HCURSOR m_hNoDrop = nullptr;
};

class CValueToolScrub : public CValueTool {
 public:
  CValueToolScrub();
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override { m_draw.OnLButtonDown(pView, nFlags, p); }
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override { m_draw.OnMouseMove(pView, nFlags, p); }
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override { m_draw.OnLButtonUp(pView, nFlags, p); }
  void OnCancelMode(CView* pView) override { m_draw.OnCancelMode(pView); }
  CValueToolDraw m_draw;
};
