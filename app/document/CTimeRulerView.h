// The time ruler: the thin pane at the top of the time column of every
// editing frame (row 0, column 1 of the frame's splitter). It owns the
// frame's horizontal geometry: the zoom (pixels per quarter note), the
// scroll origin (the song time at pixel column 0 of the time panes), the
// history of zoom steps and the frame's snap grid. Every time pane of the
// column converts through TimeToX and XToTime, scrolls through
// ComputeHScroll and snaps through m_snapGrid.
//
// It shows the markers, the loop and punch points (row 0), the measure
// numbers with the selected range (row 1) and the Now line, and lets the
// user move Now, select a range, add, copy, move, edit and delete markers
// and drag the loop and punch points.
#pragma once

#include <vector>

#include "CMarkerList.h"
#include "CSnapGrid.h"
#include "CView.h"

class CToolBar;

class CSplitterWnd;
class CTarvelinDoc;

class CSeq;

// The region a plain click on a ruler's empty marker row selects, in
// ticks: from the marker at or before t to the tick before the next one
// (from 0 before the first, to the song's end after the last), replaced by
// the loop (bLoop) and then the punch region (bPunch) that holds t and lies
// within it. FALSE when nothing offers a region (no markers, t outside loop
// and punch).
BOOL RulerRegionAt(const CSeq* s, LONG t, BOOL bLoop, BOOL bPunch, LONG* pFrom, LONG* pThru);

class CTimeRulerView : public CView {
  DECLARE_DYNCREATE(CTimeRulerView)
 public:
  struct CZoomHistoryStep {
    int nZoom;
    LONG nOrigin;  // ticks
  };
  // Mouse states (m_nDragMode).
  enum {
    ModeIdle = 0,
    ModeSelecting = 1,
    ModeMarkerPressed = 2,
    ModeMarkerDragged = 3,
    ModeLoopPressed = 4,
    ModeLoopDragged = 5,
    ModePunchPressed = 6,
    ModePunchDragged = 7,
  };

  CTimeRulerView();
  ~CTimeRulerView() override;
  CTarvelinDoc* GetDocument() const;

  // --- coordinates, shared by every time pane of the column ---
  // Ticks (relative to the origin) to a pixel column, clamped to a 16-bit
  // coordinate; pixels to ticks, truncated toward zero, not clamped.
  int TimeToX(LONG t) const;
  LONG XToTime(int x) const;
  // One pane width in ticks at the current zoom.
  LONG GetPaneSpan() const;
  // The horizontal part of a scroll request for a pane's own origin (a bar
  // code of SB_LINELEFT .. SB_ENDSCROLL): TRUE when something would change;
  // with bDoScroll the origin is moved.
  BOOL ComputeHScroll(UINT nCode, LONG nPos, BOOL bDoScroll, LONG& nOrigin);
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  void UpdateScrollBar();
  // Scrolls every pane of the column to the origin t (thumb position).
  void ScrollColumnTo(LONG t);

  // --- zoom ---
  void SetZoom(int nZoom);
  void ZoomBack();
  void ZoomToRange(LONG nFrom, LONG nTo);
  void CenterOnTime(LONG t);
  // The Snap dialog on the frame's grid (at a screen point when given);
  // confirmed turns snapping on. TRUE when confirmed.
  BOOL EditSnap(const POINT* pAt = nullptr);
  // A frame's WM_CONTEXTMENU (w, l) over its tool bar's snap button opens
  // the snap settings at the pointer: TRUE when it did.
  BOOL EditSnapFromToolBar(CToolBar& bar, UINT nSnapId, WPARAM w, LPARAM l);

  // --- the pane's geometry: row height H and flag width W ---
  int GetRowHeight() const;
  int GetFlagWidth() const;

  // --- the view ---
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnContextMenu(CWnd* pWnd, CPoint p) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  // Escape, the capture lost, and every button release end here.
  void OnCancelMode();

  // The commands (Zoom In and Out come with notification code 2 from the
  // panes' keyboard handlers).
  void OnZoomIn();
  void OnZoomOut();
  void OnSnapToGrid();

  CSnapGrid m_snapGrid;
  LONG m_nOrigin = 0;
  LONG m_nNow = 0;
  BOOL m_bSnapMoveTo = TRUE;
  int m_nTimebase = 120;
  int m_nLineBeats = 1;
  BOOL m_bAutoScrolled = FALSE;
  int m_nZoom = 10;
  int m_nMaxZoom = 1000;
  std::vector<CZoomHistoryStep> m_zoomHistory;  // newest first
  int m_nDragMode = ModeIdle;
  CRect m_rcBand;  // left: the anchor column, right: the current column
  int m_xLine = 0;
  int m_xPress = 0;
  int m_iMarker = -1;
  int m_nHandle = 0;
  HCURSOR m_hTableTop = nullptr, m_hMarkerDrag = nullptr, m_hMarkerCopy = nullptr, m_hMarkerMove = nullptr;

 private:
  CSplitterWnd* Splitter() const;
  int Column() const;
  CScrollBar* HorzBar() const;
  void SetOrigin(LONG t);
  // The frame's zoom fader (a child of the splitter) shows the zoom.
  void ShowZoomOnFader();
  void PushZoomStep();
  BOOL NowVisible(LONG nNow) const;
  int ClientWidth() const;
  CRect ClientRect() const;
  // Inverted drawing outside the paint handler.
  // Inverts the Now line at each of the two times that is not negative.
  void InvertNowLine(LONG nNow, LONG nNew = -1);
  void InvertDragLine(int x);
  void InvertBand();
  void InvertRange(CDC* pDC, LONG nFrom, LONG nThru);
  void RepaintBelowMarkerRow();
  // Hit tests of row 0 at a song time.
  int HitMarker(LONG t) const;
  int HitLoop(LONG t) const;
  int HitPunch(LONG t) const;
  BOOL LoopShown() const;
  BOOL PunchOn() const;
  LONG Snap(LONG t) const { return m_snapGrid.SnapTime(t); }
  LONG TimeAtX(int x) const { return XToTime(x) + m_nOrigin; }
  int SnappedX(int x) const;
  void SelectEmptyRowRegion(LONG t);
  void SelectOneViewTrack();
  void SetSelectionRange(LONG nFrom, LONG nThru);
  void AddMarkerAt(LONG t, BOOL bCtrl);
  void MoveMarkerTo(LONG t);
  void SetLoopPoint(LONG t);
  void SetPunchPoint(LONG t);
  void SetDragCursor(BOOL bCtrl);
  // Ctrl pressed or released while a marker is held: the copy cursor or not.
  BOOL SwitchCopyCursor(UINT ch, BOOL bCtrl);
  void AutoScroll(CPoint p);
};
