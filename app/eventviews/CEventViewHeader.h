// The column titles above the event list: one raised box per column from the
// list's first visible column on, in the standard screen font.
#pragma once

#include "CWnd.h"

class CEventView;

class CEventViewHeader : public CWnd {
 public:
  CEventViewHeader() = default;
  BOOL Create(CWnd* pFrame, UINT nId);
  // The view whose columns it titles: the frame's list.
  CEventView* GetView() const;
  // The title of a column ("" for the mark column and the last two).
  static LPCSTR GetColumnTitle(int c);
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
};
