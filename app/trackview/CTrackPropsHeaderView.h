// The pane above the track grid: the titles of the grid's columns. Dragging
// a column's right edge resizes it, dragging its title moves it, a click on
// the number column's title selects all tracks, the next one none. It owns
// no layout: it edits the grid's column table (CTrackView::m_columns).
#pragma once

#include "CView.h"

class CTrackView;

class CTrackPropsHeaderView : public CView {
  DECLARE_DYNCREATE(CTrackPropsHeaderView)
 public:
  CTrackPropsHeaderView();
  ~CTrackPropsHeaderView() override;

  // The column whose right edge lies within 2 pixels of x; -1 when none or
  // when that column cannot be resized (number, mute, solo, arm).
  int HitTestEdge(int x) const;
  // The visible column whose span reaches beyond x; -1 past the last.
  int ColumnAt(int x) const;

  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {}
  void OnDraw(CDC* pDC) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  CTrackView* m_pTrackView = nullptr;
  int m_nFirstColumn = 0;
  BOOL m_bSelectAll = TRUE;
  int m_iSizeColumn = -1;
  int m_xSizeLine = -1;
  int m_iMoveColumn = -1;
  CRect m_rcMove;
  int m_xGrab = 0;
  HCURSOR m_hSizeBar = nullptr;  // "SIZEBARH", over a column's edge

 private:
  void DrawSizeLine(int x);
  void DrawMoveOutline();
  void EndTracking();
  void RepaintBoth();
  // The cursor for the point while nothing is dragged.
  HCURSOR CursorAt(int x) const;
};
