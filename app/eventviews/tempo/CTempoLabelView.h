// The tempo scale beside the graph: a rule and a "%3d.%02d" label every 20
// rows from the top tempo down to 0, at the graph's vertical scale. It
// keeps its own copy of the top tempo (the graph sets it) and never keeps
// the focus.
#pragma once

#include "CView.h"

class CTempoView;

class CTempoLabelView : public CView {
  DECLARE_DYNCREATE(CTempoLabelView)
 public:
  void OnDraw(CDC* pDC) override;
  BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  void OnInitialUpdate() override;
  void OnSetFocus(CWnd* pOld) override;

  CTempoView* m_pGraph = nullptr;
  int m_nTopTempo = 25000;
};
