/*
 * Drags an inverted rectangle over the lanes and, on release, splits the events of the lanes it
 * touches at its two times. The press and the moves keep the corners in pixels for drawing and in
 * samples and lane units for the cut. From the press until the capture ends the rectangle is on
 * the screen, and another DrawBand with the same corners removes it, so a move changes the corners
 * between two calls. The document's selection carries the events to the split command and then
 * holds the resulting pieces.
 */
#include "CAudioToolScissors.h"

#include <algorithm>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "AudioViewRes.h"
#include "CAudEvent.h"
#include "CAudioView.h"
#include "CCommand.h"
#include "CCommandFactory.h"
#include "CDC.h"
#include "CSelectionHolder.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "IAudioSplitCommand.h"
#include "VnxDraw.h"

namespace {
constexpr LONG kLane = CAudioView::kLaneUnits;
}  // namespace

CAudioToolScissors::CAudioToolScissors() : CAudioTool(ToolScissors) {
  m_hCursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_AUDV_SCISSORS));
}

CAudioToolScissors::~CAudioToolScissors() {
  if (m_hCursor) DestroyCursor(m_hCursor);
}

void CAudioToolScissors::DrawBand() {
  CAudioView* v = m_pView;
  CClientDC dc(&v->m_pane);
  const int rop = dc.SetROP2(R2_NOT);
  CPen pen(PS_DOT, 1, RGB(0, 0, 0));
  CPen* op = dc.SelectObject(&pen);
  dc.SelectStockObject(NULL_BRUSH);
  // The -1 keeps a left or top edge beyond the pane just out of view.
  dc.Rectangle(std::max(std::min(m_x0, m_x1), -1), std::max(std::min(m_y0, m_y1), -1), std::max(m_x0, m_x1),
               std::max(m_y0, m_y1));
  dc.SelectObject(op);
  dc.SetROP2(rop);
}

// The snap works in samples from the event's start: for s = 5000 and an event at 4000 it gets
// 1000, and 4000 is added to its answer.
LONG CAudioToolScissors::ZeroCrossingInHit(LONG s) const {
  const CAudioView::HitResult& hit = m_pView->m_hit;
  if (!hit.bHit || !hit.pEvent) return s;
  return m_pView->m_snap.SnapToZeroCrossing(hit.pEvent, s - hit.nStart) + hit.nStart;
}

void CAudioToolScissors::OnLButtonDown(int, int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v || (GetAsyncKeyState(VK_RBUTTON) & 0x8000 && GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  if (v->m_nPaneCode == CAudioView::PaneRuler) {
    v->SetNowFromPixel(x, TRUE);
    return;
  }
  if (v->m_nPaneCode != CAudioView::PaneLanes) return;
  m_x0 = x;
  m_y0 = y;
  m_s0 = v->SnapSamples(std::max<LONG>(v->m_horz.FromPixel(std::max(x, 0)), 0), 0);
  m_u0 = v->m_vert.FromPixel(y);
  if (v->m_snap.m_bZeroCrossing) {
    v->HitTest(x, y, TRUE);
    m_s0 = ZeroCrossingInHit(m_s0);
  }
  // Drawn from the snapped sample, the band's start shows where the cut will fall.
  m_x0 = v->m_horz.ToPixel(m_s0);
  m_x1 = m_x0;
  m_y1 = m_y0;
  m_s1 = m_s0;
  m_u1 = m_u0;
  DrawBand();
  v->m_pane.SetCapture();
}

void CAudioToolScissors::OnMouseMove(int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v || CWnd::GetCapture() != &v->m_pane) {
    SetToolCursor();
    return;
  }
  DrawBand();
  // The band is already off the screen here, because scrolling would carry its inverted pixels
  // along.
  const BOOL scrolled = v->AutoScroll(&x, &y);
  m_u1 = v->m_vert.FromPixel(y);
  m_x1 = x;
  m_y1 = y;
  m_s1 = v->SnapSamples(std::max<LONG>(v->m_horz.FromPixel(std::max(x, 0)), 0), 0);
  DrawBand();
  if (scrolled) AutoRepeatMouse(v->m_pane.m_hWnd, v->m_pane.m_hWnd, 100);
}

void CAudioToolScissors::OnLButtonUp(int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v || CWnd::GetCapture() != &v->m_pane) return;
  ClipCursor(nullptr);
  ReleaseCapture();
  DrawBand();
  if (v->m_snap.m_bZeroCrossing) {
    v->HitTest(x, y, TRUE);
    if (v->m_hit.bHit) m_s1 = ZeroCrossingInHit(v->SnapSamples(m_s1, 0));
  }
  const LONG s0 = std::min(m_s0, m_s1), s1 = std::max(m_s0, m_s1);
  const LONG u0 = std::min(m_u0, m_u1), u1 = std::max(m_u0, m_u1);
  const int first = (int)std::max<LONG>(u0 / kLane, 0);
  // last is exclusive: a drag from lane 1 to lane 2 gives first 1 and last 3.
  const int last = (int)std::min<LONG>(u1 / kLane + 1, v->GetLaneCount());
  CTrkEvtSelection* sel = v->GetSelection();
  CTarvelinDoc* doc = v->GetDoc();
  if (!sel || !doc) return;
  auto eachEvent = [&](auto fn) {
    for (int lane = first; lane < last; lane++) {
      CAudViewTrk* trk = v->GetLane(lane);
      for (int i = 0; i < trk->GetCount(); i++) fn(trk->GetAt(i));
    }
  };
  sel->SelectNone();
  eachEvent([&](const CAudViewTrk::Ref& e) { sel->SelectEvent(e.pClip, e.nIndex); });
  CCommand* cmd = CCommandFactory::Get().Create(ID_AUDV_SPLIT_EVENTS);
  auto* split = dynamic_cast<IAudioSplitCommand*>(cmd);
  // A null cmd after this means the undo history has taken it, so the delete below does nothing; a
  // failed split is deleted.
  if (split && split->SplitAt(sel, s0, s1) && cmd->CanUndo() && doc->GetUndoHistory().Add(cmd)) cmd = nullptr;
  delete cmd;
  // The lanes now hold the pieces: those between the cuts are selected.
  v->UpdateLayout(-1);
  sel->SelectNone();
  // Only events wholly between the cuts count; with both cuts on one sample, none of any length
  // qualifies.
  eachEvent([&](const CAudViewTrk::Ref& e) {
    if (e.nStart >= s0 && e.nEnd <= s1) sel->SelectEvent(e.pClip, e.nIndex);
  });
  v->InvalidateSelection();
  v->InvalidateLabels();
  v->InvalidateRuler();
  if (v->m_pane.m_hWnd) v->m_pane.Invalidate(FALSE);
  doc->GetSelectionHolder().NotifyRangeChanged(v);
}

void CAudioToolScissors::Cancel() {
  CAudioView* v = m_pView;
  ClipCursor(nullptr);
  if (v && CWnd::GetCapture() == &v->m_pane) {
    ReleaseCapture();
    DrawBand();
  }
  SetToolCursor();
}
