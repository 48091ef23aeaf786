// The base of the framework's graphs: its colours and the margins of its
// plot inside the client area. A derived graph paints and handles the mouse.
#pragma once

#include "afx/CWnd.h"

class CMFC_Graph : public CWnd {
 public:
  CMFC_Graph() = default;

  void SetBkColor(COLORREF c) { m_crBackground = c; }
  COLORREF GetBkColor() const { return m_crBackground; }
  void SetFrameColor(COLORREF c) { m_crFrame = c; }
  COLORREF GetFrameColor() const { return m_crFrame; }
  void SetAxisColor(COLORREF c) { m_crAxis = c; }
  COLORREF GetAxisColor() const { return m_crAxis; }
  void SetPlotColor(COLORREF c) { m_crPlot = c; }
  COLORREF GetPlotColor() const { return m_crPlot; }
  // All four at once, in this order.
  void SetColors(COLORREF frame, COLORREF background, COLORREF axis, COLORREF plot) {
    m_crFrame = frame;
    m_crBackground = background;
    m_crAxis = axis;
    m_crPlot = plot;
  }
  bool IsDragging() const { return m_bDragging; }

  // The plot rectangle: the client area less the margins.
  CRect PlotRect() const;

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

  COLORREF m_crBackground = RGB(128, 192, 192);
  COLORREF m_crFrame = RGB(128, 0, 129);
  COLORREF m_crAxis = RGB(0, 0, 0);
  COLORREF m_crPlot = RGB(255, 255, 128);
  int m_nLineWidth = 2;
  bool m_bDragging = false;
  int m_nMarginLeft = 0, m_nMarginTop = 0, m_nMarginRight = 0, m_nMarginBottom = 0;
  float m_fPlotWidth = 0, m_fPlotHeight = 0;   // computed at each paint
};
