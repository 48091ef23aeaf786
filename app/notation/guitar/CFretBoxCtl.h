// A miniature neck of 24 frets and six strings in a dialog, with the hand
// window (lowest fret .. lowest fret + finger span) drawn over it: bright
// while the method uses the window, in the shadow colour while it does not.
#pragma once

#include "CWnd.h"

class CDC;

class CFretBoxCtl : public CWnd {
 public:
  enum { Columns = 24, Rows = 5 };

  CFretBoxCtl(int nFingerSpan, int nLowestFret);

  // Takes the place (and id) of the dialog's control nId, which goes.
  BOOL Create(CWnd* pDialog, UINT nId);
  // Negative values leave their part as it is.
  void SetWindow(int nFingerSpan, int nLowestFret);
  void SetWindowActive(BOOL bActive);

  int GetFingerSpan() const { return m_nFingerSpan; }
  int GetLowestFret() const { return m_nLowestFret; }
  BOOL IsWindowActive() const { return m_bActive; }
  int GetCellWidth() const { return m_nCellWidth; }
  const RECT& GetGrid() const { return m_rcGrid; }
  // The hand window's frame, in client coordinates.
  RECT GetHandRect() const;

  // Fits the grid into a client area of that size.
  void FitGrid(int cx, int cy);
  void Draw(CDC* pDC);
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;

 private:
  int m_nFingerSpan, m_nLowestFret;
  int m_nCellWidth = 0, m_nCellHeight = 0;
  RECT m_rcGrid{};
  BOOL m_bActive = TRUE;
};
