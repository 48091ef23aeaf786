/*
 * Insets the client area by the margins, without a minimum size.
 */
#include "CMFC_Graph.h"

CRect CMFC_Graph::PlotRect() const {
  CRect r;
  GetClientRect(&r);
  return CRect(r.left + m_nMarginLeft, r.top + m_nMarginTop, r.right - m_nMarginRight, r.bottom - m_nMarginBottom);
}
