// A dock bar: the strip along one side of a frame (or inside a mini frame)
// that holds docked control bars in rows. m_arrBars lists the bars row by
// row, a null entry ending each row.
#pragma once

#include <vector>

#include "CControlBar.h"

class CDockBar : public CControlBar {
public:
  explicit CDockBar(BOOL floating = FALSE);
  ~CDockBar() override;
  BOOL m_bAutoDelete = FALSE;   // made by the frame: deleted with its window

  BOOL m_bFloating;
  std::vector<CControlBar*> m_arrBars;
  // The length the frame offers this dock bar along its side (client pixels).
  int m_nAvailable = 32767;

  BOOL Create(CWnd* parent, DWORD style, UINT id);
  // Docks the bar; rect (screen coordinates) picks the row and the place in
  // it, null appends a new row.
  void DockControlBar(CControlBar* bar, LPCRECT rect = nullptr);
  BOOL RemoveControlBar(CControlBar* bar);
  int GetDockedCount() const;
  int GetDockedVisibleCount() const;
  // The row of a bar (0 first), -1 when it is not here.
  int RowOf(const CControlBar* bar) const;
  BOOL IsDockBar() const override { return TRUE; }

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;

protected:
  // Lays the rows out. With fitToLength a bar running past the available
  // length is shifted back and one starting beyond it wraps onto a new row.
  CSize LayoutRows(BOOL stretch, BOOL horz, bool fitToLength);
  void PostNcDestroy() override {
    if (m_bAutoDelete) delete this;
  }
};
