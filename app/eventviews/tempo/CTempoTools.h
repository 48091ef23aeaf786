// The mouse tools of the tempo graph. The grid tools know only the pane's
// pixel columns and rows; the tempo subclass of each drawing tool turns the
// finished gesture into one "Draw Tempos" undo step on the tempo map: the
// changes in the touched time range go (never the song's first), then the
// tool's own tempos go in. A gesture lives while the pane holds the mouse;
// Escape, Delete during the drag and cancel mode drop it.
#pragma once

#include <vector>

#include "CTool.h"

class CTempoMap;
class CTempoView;

class CGridToolSelect : public CTool {
 public:
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnRButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;
  void OnCancelMode(CView* pView) override;

  BOOL m_bPressPending = FALSE;
  LONG m_nAnchor = 0, m_nLast = 0, m_nStart = 0, m_nEnd = 0;
  CPoint m_press;

 private:
  void InvertFeedback(CTempoView* v);
  // A point past the pane's edge scrolls one line that way (both ways at a
  // corner); TRUE when the pane moved.
  BOOL AutoScroll(CTempoView* v, CPoint p);
  void LassoZoom(CTempoView* v, UINT nFlags);
  BOOL m_bFeedbackShown = FALSE;
};

// The drawing tools' base: the bottom row limit min(25000 / scale, client
// height); the commit that the tempo subclass implements gets the ticks of
// the lowest and highest column touched.
class CGridTool : public CTool {
 public:
  virtual void Commit(CTempoView* pView, LONG nFrom, LONG nThru) = 0;
  static int BottomLimit(const CTempoView* pView);
  void OnCancelMode(CView* pView) override { OnLButtonUp(pView, kCancelFlags, CPoint(0, 0)); }

 protected:
  // The shared commit frame: the snapshot, the range cleared, the tool's
  // own insertions (FALSE when one fails: "Out of memory.", nothing kept).
  template <class F>
  void CommitTempos(CTempoView* pView, LONG nFrom, LONG nThru, F&& insert);
  // A row's tempo, kept within 8.00..250.00.
  static int RowTempo(const CTempoView* pView, int nRow);
};

class CGridToolFreeDraw : public CGridTool {
 public:
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;

  int m_nLow = 0, m_nHigh = 0, m_nBottom = 0;
  CPoint m_prev{-1, -1};
  std::vector<int> m_rows;  // per client column: 0 not drawn, else row + 1
};

class CTempoToolFreeDraw : public CGridToolFreeDraw {
 public:
  CTempoToolFreeDraw();
  void Commit(CTempoView* pView, LONG nFrom, LONG nThru) override;
};

class CGridToolLineDraw : public CGridTool {
 public:
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;

  int m_nLow = 0, m_nHigh = 0, m_nBottom = 0;
  CPoint m_prev{-1, -1};
  CPoint m_anchor;
  CPoint m_end;
};

class CTempoToolLineDraw : public CGridToolLineDraw {
 public:
  CTempoToolLineDraw();
  void Commit(CTempoView* pView, LONG nFrom, LONG nThru) override;
};

class CGridToolErase : public CGridTool {
 public:
  void OnLButtonDown(CView* pView, UINT nFlags, CPoint p) override;
  void OnMouseMove(CView* pView, UINT nFlags, CPoint p) override;
  void OnLButtonUp(CView* pView, UINT nFlags, CPoint p) override;

  int m_nLow = 0, m_nHigh = 0;
  int m_nPrev = -1;
};

class CTempoToolErase : public CGridToolErase {
 public:
  CTempoToolErase();
  void Commit(CTempoView* pView, LONG nFrom, LONG nThru) override;
};
