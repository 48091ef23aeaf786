/*
 * Paints the tempo labels for the graph, which it finds as pane (1, 1) of the parent splitter. The
 * graph supplies the scale and the scroll arithmetic, while the top tempo is this view's own, so
 * both must be scrolled alike for the labels to match.
 */
#include "CTempoLabelView.h"

#include <algorithm>

#include "CBaseApp.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CSplitterWnd.h"
#include "CTempoView.h"

IMPLEMENT_DYNCREATE(CTempoLabelView, CView)

void CTempoLabelView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent())) {
    m_pGraph = dynamic_cast<CTempoView*>(splitter->GetPane(1, 1));
    if (CScrollBar* bar = splitter->GetSharedScrollBar(SB_HORZ, 0)) bar->EnableWindow(FALSE);
  }
}

void CTempoLabelView::OnSetFocus(CWnd*) {
  if (CWnd* splitter = GetParent())
    if (CWnd* owner = splitter->GetParent()) owner->SetFocus();
}

BOOL CTempoLabelView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // The high byte carries the vertical code; 0xFF there means no vertical movement.
  const UINT v = HIBYTE(nScrollCode);
  if (v == 0xFF || !m_pGraph) return FALSE;
  int top = m_nTopTempo;
  CRect r;
  GetClientRect(&r);
  // Works on a copy, so a call with bDoScroll FALSE only tests whether a scroll is possible.
  if (!CTempoView::ComputeVScroll(v, (int)nPos, r.Height(), m_pGraph->GetScale(), top)) return FALSE;
  if (!bDoScroll) return TRUE;
  m_nTopTempo = top;
  Invalidate(TRUE);
  UpdateWindow();
  return TRUE;
}

void CTempoLabelView::OnDraw(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  if (clip.IsRectEmpty()) GetClientRect(&clip);
  pDC->FillSolidRect(&clip, GetSysColor(COLOR_BTNFACE));
  pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  pDC->SetBkMode(TRANSPARENT);
  if (g_fontNormal.GetSafeHandle()) pDC->SelectObject(&g_fontNormal);
  const int scale = m_pGraph ? m_pGraph->GetScale() : 1, step = 20 * scale;
  const int zeroRow = m_nTopTempo / scale;
  auto label = [&](int y, int tempo) {
    pDC->MoveTo(clip.left, y);
    pDC->LineTo(clip.right, y);
    CString s;
    s.Format("%3d.%02d", tempo / 100, tempo % 100);
    pDC->TextOut(0, y + 1, s, s.GetLength());
  };
  // Starts at the highest multiple of step not above the top. With top 25000 and scale 100, step
  // is 2000: 24000 lands on row 10, 22000 on row 30, and the zero row is 250.
  for (int tempo = (m_nTopTempo / step) * step; tempo >= 0; tempo -= step) {
    const int y = (m_nTopTempo - tempo) / scale;
    // Stops short of the zero row, which is drawn once below.
    if (y >= clip.bottom || y >= zeroRow) break;
    label(y, tempo);
  }
  if (zeroRow >= clip.top && zeroRow < clip.bottom) label(zeroRow, 0);
}
