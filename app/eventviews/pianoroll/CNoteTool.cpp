#include "CNoteTool.h"

#include "CPianoRollView.h"

void CNoteTool::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CTool::OnMouseMove(pView, nFlags, p);
  if (auto* grid = dynamic_cast<CPianoRollView*>(pView))
    grid->ShowReadout(grid->m_nLeft + grid->XToTime(p.x), grid->YToPitch(p.y), FALSE);
}
