// A section of a console strip: a layout object that owns no window but
// knows a few child controls of the strip, a rectangle in the strip's client
// coordinates, a width rule and a fixed height, and places its controls
// inside that rectangle. The strip moves a layout cursor down the strip,
// hands each section the top-left of its slot (MoveTo) and advances by the
// height GetRect reports. A hidden section reports a bottom of 0.
#pragma once

#include "Afx.h"

class CBaseSection {
public:
  CBaseSection(int nWidth, int nMinWidth) : m_nWidth(nWidth), m_nMinWidth(nMinWidth) {}
  virtual ~CBaseSection() = default;
  CBaseSection(const CBaseSection&) = delete;
  CBaseSection& operator=(const CBaseSection&) = delete;

  // Within the minimum (none while it is -1), then Reposition.
  virtual void SetWidth(int cx);
  virtual void Refresh() = 0;
  // Keeps the size and takes pt (relative to the anchor when one is set)
  // as the new top-left, then lays the controls out again.
  virtual void MoveTo(const CPoint* pt);
  // Visible: the rectangle; hidden: (left, top, right, 0).
  virtual void GetRect(CRect* out);
  virtual void Show() { m_bVisible = TRUE; }
  virtual void Hide() { m_bVisible = FALSE; }
  virtual BOOL IsVisible() { return m_bVisible; }
  virtual BOOL HasControls() = 0;
  virtual int GetWidth() { return m_nWidth; }
  virtual int GetMinWidth() { return m_nMinWidth; }
  // Recomputes the right and bottom edges from the width rule and the
  // kind's height and moves each control to its place; never moves the
  // top-left.
  virtual void Reposition() = 0;

  void SetAnchor(CBaseSection* anchor) { m_pAnchor = anchor; }

  int m_nWidth;      // requested width; -1 = the minimum
  int m_nMinWidth;   // -1 = none (most kinds compute their own)
  BOOL m_bVisible = FALSE;
  CRect m_rc{0, 0, 0, 0};
  CBaseSection* m_pAnchor = nullptr;

protected:
  // The width rule every kind applies after setting m_nMinWidth: a width
  // below the minimum becomes the minimum; -1 means the minimum.
  void ApplyWidthRule();
  // The kinds that keep -1 as "no minimum" first make it 0 (and a negative
  // width other than -1 also 0).
  void ZeroMissingMinimum();
  // Moves a control relative to the strip without changing the z-order
  // (and, unless told, without activating it).
  static void Place(CWnd* ctl, int x, int y, int cx, int cy, BOOL activate = FALSE);
  static void ShowCtl(CWnd* ctl, BOOL show);
};
