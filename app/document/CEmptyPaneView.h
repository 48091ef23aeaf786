// A pane that split frames put where no view belongs: it shows its window
// text (lines split at '\n') centred from the top on the button face, in a
// raised 3-D frame. It follows no document change; activated, it hands the
// keyboard focus to the window its splitter lives in.
#pragma once

#include "CView.h"

class CEmptyPaneView : public CView {
  DECLARE_DYNCREATE(CEmptyPaneView)
 public:
  void OnDraw(CDC* pDC) override;
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  // OnDraw paints every pixel.
  BOOL OnEraseBkgnd(CDC*) override { return FALSE; }
};
