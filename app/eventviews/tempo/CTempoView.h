// The tempo graph: the song's tempo map as a staircase over time. A tempo t
// (hundredths of a BPM) lies at row (T - t) / S, T the top tempo (the tempo
// at row 0, at most 25000) and S the vertical scale (hundredths a row,
// 1..100); row y stands for T - S x y. Ticks map to columns through the
// frame's time ruler relative to the graph's scroll origin. Tempos below
// 8.00 BPM are out of range and their band is greyed. The current tool
// (select, free draw, line, erase) gets the mouse; the vertical zoom has a
// history that Zoom Back (U) unwinds together with the ruler's.
#pragma once

#include <memory>
#include <vector>

#include "CView.h"

class CTarvelinDoc;
class CTempoLabelView;
class CTempoViewFrame;
class CTimeRulerView;
class CTool;

class CTempoView : public CView {
  DECLARE_DYNCREATE(CTempoView)
 public:
  static constexpr int kTopTempo = 25000, kLowTempo = 800, kMaxScale = 100;
  // Tool kinds (the lasso keeps the one it replaced).
  enum { TOOL_SELECT = 5, TOOL_DRAW = 6, TOOL_ERASE = 7, TOOL_LINE = 8 };
  struct CZoomStep {
    int nTopTempo;
    int nScale;
  };

  CTempoView();
  ~CTempoView() override;
  CTarvelinDoc* GetDocument() const;

  // --- geometry ---
  int TempoToRow(int nTempo) const { return (m_nTopTempo - nTempo) / m_nScale; }
  int RowToTempo(int y) const { return m_nTopTempo - m_nScale * y; }
  int TimeToX(LONG t) const;
  LONG XToTime(int x) const;
  LONG TickAtX(int x) const { return m_nOrigin + XToTime(x); }
  int TickToX(LONG t) const;
  LONG RightTick() const { return m_nOrigin + XToTime(ClientWidth()); }
  int ClientWidth() const;
  int ClientHeight() const;

  // --- vertical scrolling and zoom ---
  // The vertical scroll rule for one top tempo; TRUE when it changed.
  static BOOL ComputeVScroll(UINT nCode, int nPos, int nClientHeight, int nScale, int& nTop);
  void SetTopTempo(int nTop);
  void UpdateVScrollBar();
  // Refused unless 1 <= s <= 100; the middle row keeps its tempo.
  BOOL SetVerticalScale(int nScale);
  void ZoomInVertical(BOOL bShift);
  void ZoomOutVertical(BOOL bShift);
  void ZoomBack();
  void ZoomToTempoBand(int nHigh, int nLow);
  void CenterOnTempo(int nTempo);
  int GetScale() const { return m_nScale; }
  int GetTopTempo() const { return m_nTopTempo; }

  // --- tools ---
  void SelectTool(int nKind);
  int GetToolKind() const { return m_nToolKind; }
  CTool* GetTool() const { return m_pTool.get(); }
  void ToggleLasso();
  void ShowCornerText(CPoint p);
  // The selection range the graph inverts while the select tool drags.
  void SetDragRange(LONG nFrom, LONG nThru);

  // --- drawing ---
  void OnDraw(CDC* pDC) override;
  void InvertNowLine(LONG t);

  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  // Scrolls with the panes that share the graph's row (vertical) or column
  // (horizontal), as the scroll keys do; TRUE when something scrolled.
  BOOL ScrollPanes(UINT nScrollCode);
  void OnSize(UINT type, int cx, int cy) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnRButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;

  CTempoViewFrame* m_pFrame = nullptr;
  CTimeRulerView* m_pRuler = nullptr;
  CTempoLabelView* m_pLabels = nullptr;
  LONG m_nOrigin = 0;       // the tick at the left edge
  LONG m_nNow = 0;          // where the Now line stands
  int m_nTopTempo = kTopTempo;
  int m_nScale = 1;
  int m_nTimebase = 120;
  std::vector<CZoomStep> m_zoomHistory;  // oldest first
  CRect m_rcLasso;
  int m_nLassoToolKind = TOOL_SELECT;
  HCURSOR m_hLassoCursor = nullptr;
  BOOL m_bLasso = FALSE, m_bButtonDown = FALSE, m_bZHeld = FALSE;
  int m_nLassoShape = 0;  // 0 rectangle, 1 tempo band, 2 time band
  BOOL m_bStretchAudio = FALSE;
  BOOL m_bSelecting = FALSE;
  LONG m_nDragFrom = 0, m_nDragThru = 0;
  // How often the graph has been painted.
  int m_nDraws = 0;

 private:
  void SetTool(CTool* pTool, int nKind);
  void Repaint();
  void AfterVerticalChange();
  void InstallCommands();
  std::unique_ptr<CTool> m_pTool;
  // A polyline's runs of points in one column, each down to its first
  // point, its two extreme rows and its last point (the same pixels).
  static void CompressColumns(std::vector<POINT>& pts);
  std::vector<POINT> m_points;  // the staircase of the last paint, kept for its room
  std::vector<RECT> m_rules, m_majorRules;  // the same
  int m_nToolKind = TOOL_SELECT;
  LONG m_nCornerTick = 0x7FFFFFFF;
  int m_nCornerTempo = -1;
};
