// A pane that split frames put where no view belongs: it shows its window
// text (lines split at '\n') on the button face.
#pragma once

#include "CView.h"

class CEmptyPaneView : public CView {
  DECLARE_DYNCREATE(CEmptyPaneView)
 public:
  void OnDraw(CDC* pDC) override;
  BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
};
