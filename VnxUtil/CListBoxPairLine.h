// The connector a dialog draws from the selected item of a list box on the
// left to the selected item of a list box on the right, kept up to date while
// either list scrolls.
#pragma once

#include "Afx.h"

class CListBoxPairLine {
public:
  CListBoxPairLine(int penStyle, int penWidth, COLORREF color, COLORREF bkColor);
  virtual ~CListBoxPairLine();

  // Takes the gap between the two lists (in the dialog's client
  // coordinates) and subclasses both lists so that scrolling redraws it.
  void Attach(CWnd* dialog, CWnd* left, CWnd* right);
  // Draws the connector; the dialog calls it when it paints.
  void Draw(CDC* dc, CWnd* left, CWnd* right);
  // The vertical centre of the list's (first visible) selected item in the
  // dialog's client coordinates, held to the list's top or bottom edge when
  // the item is scrolled out of sight (visible FALSE). FALSE without a selection.
  BOOL GetSelectionY(CWnd* list, int* y, BOOL* visible);

  RECT m_rcGap;
  COLORREF m_crColor;
  COLORREF m_crBkColor;
  int m_nPenStyle;
  int m_nPenWidth;

  static ATOM s_atom;
  static WNDPROC s_oldProc;
  static LRESULT PairLineProc(HWND h, UINT msg, WPARAM w, LPARAM l);
};
