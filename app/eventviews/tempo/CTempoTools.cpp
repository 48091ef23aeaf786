/*
 * Mouse tools of the tempo graph: one that selects time or zooms with a lasso, and three that draw
 * freely, draw a line or erase. A press that starts a drag captures the mouse, moves are followed
 * only while the capture lasts, and the release finishes or cancels. The drawing tools collect
 * pixel positions during the drag and paint straight onto the window; on release Commit turns them
 * into ticks and tempos, and CommitTempos replaces that stretch of the map as one undo step. The
 * repaint after each release wipes the painted feedback.
 */
#include "CTempoTools.h"

#include <algorithm>
#include <climits>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CTempoView.h"
#include "CTempoViewFrame.h"
#include "CTimeRulerView.h"
#include "CTrkEvtSelection.h"
#include "CUndoDupeAndSwap.h"
#include "CWaitCursor.h"
#include "ScreenColors.h"
#include "TempoCommands.h"
#include "TempoRes.h"
#include "TransportRes.h"

namespace {
constexpr int kDrawing = 5, kErasing = 6;

CTempoView* Graph(CView* p) { return dynamic_cast<CTempoView*>(p); }
// A release also serves as the cancel path: OnCancelMode calls OnLButtonUp with kCancelFlags in
// place of the mouse key state.
BOOL Cancelled(UINT nFlags) { return nFlags == CTool::kCancelFlags || nFlags == CTool::kDeleteFlags; }
BOOL Captured(CView* p) { return p && CWnd::GetCapture() == p; }
HCURSOR ToolCursor(UINT nId) { return LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nId)); }

void Announce(CTempoView* v, LONG nFrom, LONG nThru) {
  CTarvelinDoc* doc = v->GetDocument();
  if (!doc) return;
  // The range is stored before the notification, so that whoever reacts to it reads the new one.
  if (CTrkEvtSelection* sel = doc->GetSelection()) sel->SetTimeRange(nFrom, nThru);
  doc->GetSelectionHolder().NotifyRangeChanged(v);
}
}  // namespace

// --- select ---

void CGridToolSelect::InvertFeedback(CTempoView* v) {
  if (!v->m_hWnd) return;
  CClientDC dc(v);
  CPen pen(PS_DOT, 2, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  const int oldRop = dc.SetROP2(R2_NOT);
  // A drag may run left or up, so the corners are put in order here while m_rcLasso keeps press
  // point and pointer.
  const CRect r(std::min(v->m_rcLasso.left, v->m_rcLasso.right), std::min(v->m_rcLasso.top, v->m_rcLasso.bottom),
                std::max(v->m_rcLasso.left, v->m_rcLasso.right), std::max(v->m_rcLasso.top, v->m_rcLasso.bottom));
  const int W = v->ClientWidth(), H = v->ClientHeight();
  auto line = [&](int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
  };
  // Shape 0, and selecting without the lasso, draws a rectangle, with short marks at the pane's
  // edges for the lasso. Shape 1 draws two lines across the full width, shape 2 two lines down the
  // full height.
  if (!v->m_bLasso || v->m_nLassoShape == 0) {
    line(r.left, r.top, r.right, r.top);
    line(r.right, r.top, r.right, r.bottom);
    line(r.right, r.bottom, r.left, r.bottom);
    line(r.left, r.bottom, r.left, r.top);
    if (v->m_bLasso) {
      line(0, r.top, 10, r.top);
      line(0, r.bottom, 10, r.bottom);
      line(r.left, 0, r.left, 10);
      line(r.right, 0, r.right, 10);
    }
  } else if (v->m_nLassoShape == 1) {
    line(0, r.top, W, r.top);
    line(0, r.bottom, W, r.bottom);
  } else {
    line(r.left, 0, r.left, H);
    line(r.right, 0, r.right, H);
  }
  dc.SetROP2(oldRop);
  // The pen must be out of the device context before it is destroyed at the end of the function.
  dc.SelectObject(oldPen);
  m_bFeedbackShown = !m_bFeedbackShown;
}

void CGridToolSelect::OnLButtonDown(CView* pView, UINT nFlags, CPoint p) {
  CTempoView* v = Graph(pView);
  if (!v) return;
  m_press = p;
  v->m_rcLasso = CRect(p, p);
  m_bFeedbackShown = FALSE;
  CTarvelinDoc* doc = v->GetDocument();
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  LONG lo = sel ? sel->GetFrom() : 0, hi = sel ? sel->GetThru() : 0;
  if (lo > hi) std::swap(lo, hi);
  m_nStart = lo;
  m_nEnd = hi;
  const LONG tick = v->TickAtX(p.x);
  if (v->m_bLasso) {
    InvertFeedback(v);
    if (doc) doc->GetSelectionHolder().NotifyRangeChanged(v);
  } else if (nFlags & (MK_SHIFT | MK_CONTROL)) {
    // With a selection of 100 to 500, a click at 200 gives 200 to 500, one at 400 gives 100 to
    // 400, and one at 700 gives 100 to 700.
    if (lo < tick && tick < hi) {
      // The nearer edge moves; exactly midway, the end.
      if (tick - lo < hi - tick) lo = tick;
      else hi = tick;
    } else {
      lo = std::min(tick, lo);
      hi = std::max(tick, hi);
    }
    Announce(v, lo, hi);
    // Returns without capturing the mouse, so no drag follows and the release does nothing.
    return;
  }
  v->SetCapture();
  // The press counts as a click until the pointer has moved 3 pixels sideways; until then the drag
  // range stays the old selection.
  m_bPressPending = TRUE;
  v->SetDragRange(m_nStart, m_nEnd);
  v->m_bSelecting = TRUE;
}

void CGridToolSelect::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CTempoView* v = Graph(pView);
  if (!v) return;
  if (v->m_bLasso && !GetToolCursor()) SetToolCursor(ToolCursor(IDC_TEMPO_LASSOZOOM));
  CTool::OnMouseMove(pView, nFlags, p);
  if (!Captured(pView)) return;
  // Needs the raw position, as a pointer outside the pane is what triggers scrolling. It is
  // clamped only afterwards.
  const BOOL scrolled = AutoScroll(v, p);
  p.x = std::clamp<LONG>(p.x, 0, std::max(0, v->ClientWidth() - 1));
  p.y = std::clamp<LONG>(p.y, 0, std::max(0, v->ClientHeight() - 1));
  // Only sideways movement is measured, so a purely vertical one does not start a drag.
  if (m_bPressPending && std::abs(p.x - m_press.x) < 3) return;
  const LONG tick = v->TickAtX(p.x);
  if (m_bPressPending) {
    m_bPressPending = FALSE;
    m_nAnchor = m_nLast = m_nStart = m_nEnd = v->TickAtX(m_press.x);
  } else if (tick == m_nLast && !v->m_bLasso && !scrolled) {
    return;
  }
  // The old feedback is taken off while m_rcLasso still holds the corners it was drawn with.
  if (m_bFeedbackShown) InvertFeedback(v);
  v->m_rcLasso.right = p.x;
  v->m_rcLasso.bottom = p.y;
  m_nLast = tick;
  m_nStart = std::min(m_nAnchor, tick);
  m_nEnd = std::max(m_nAnchor, tick);
  v->SetDragRange(m_nStart, m_nEnd);
  InvertFeedback(v);
}

BOOL CGridToolSelect::AutoScroll(CTempoView* v, CPoint p) {
  const int W = v->ClientWidth(), H = v->ClientHeight();
  // 0xFF stands for no scrolling in that direction; 0 cannot, being the value of SB_LINELEFT and
  // SB_LINEUP. ScrollPanes gets the horizontal code in the low byte and the vertical one in the
  // high byte.
  const UINT h = p.x < 0 ? SB_LINELEFT : p.x >= W ? SB_LINERIGHT : 0xFF;
  const UINT vert = p.y < 0 ? SB_LINEUP : p.y >= H ? SB_LINEDOWN : 0xFF;
  if (h == 0xFF && vert == 0xFF) return FALSE;
  // The press point stays on its tick and tempo while the pane moves under
  // it; the feedback comes off first, as the scroll repaints the pane.
  const LONG pressTick = v->TickAtX(m_press.x);
  const int pressTempo = v->RowToTempo(m_press.y);
  if (m_bFeedbackShown) InvertFeedback(v);
  if (!v->ScrollPanes(MAKEWORD(h, vert))) return FALSE;
  if (h != 0xFF) m_press.x = v->TickToX(pressTick);
  if (vert != 0xFF) m_press.y = v->TempoToRow(pressTempo);
  v->m_rcLasso.left = m_press.x;
  v->m_rcLasso.top = m_press.y;
  return TRUE;
}

void CGridToolSelect::OnRButtonDown(CView* pView, UINT, CPoint p) {
  CTempoView* v = Graph(pView);
  if (!v || !v->m_bLasso) return;
  // InvertFeedback chooses its lines by m_nLassoShape, so the old shape has to be erased before
  // the right button moves on to the next, in the order 0, 1, 2 and back to 0.
  if (m_bFeedbackShown) InvertFeedback(v);
  v->m_nLassoShape = (v->m_nLassoShape + 1) % 3;
  v->m_rcLasso.right = p.x;
  v->m_rcLasso.bottom = p.y;
  InvertFeedback(v);
}

void CGridToolSelect::OnCancelMode(CView* pView) { OnLButtonUp(pView, kCancelFlags, CPoint(0, 0)); }

void CGridToolSelect::OnLButtonUp(CView* pView, UINT nFlags, CPoint) {
  CTempoView* v = Graph(pView);
  if (!v || !Captured(pView)) return;
  ReleaseCapture();
  v->m_bSelecting = FALSE;
  // A cancelled drag is not announced, so the document's selection stays as it was.
  if (Cancelled(nFlags)) {
    if (m_bFeedbackShown) InvertFeedback(v);
    m_bPressPending = FALSE;
    v->Invalidate(TRUE);
    v->UpdateWindow();
    return;
  }
  if (m_bFeedbackShown) InvertFeedback(v);
  if (v->m_bLasso) {
    LassoZoom(v, nFlags);
  } else if (!m_bPressPending) {
    Announce(v, m_nStart, m_nEnd);
  } else {
    // A click without a drag selects an empty range at its tick. The press point can lie left of
    // the pane after automatic scrolling, hence the lower bound of 0.
    m_nStart = m_nEnd = v->TickAtX(std::max<LONG>(0, m_press.x));
    Announce(v, m_nStart, m_nEnd);
  }
  m_bPressPending = FALSE;
  v->Invalidate(TRUE);
  v->UpdateWindow();
}

void CGridToolSelect::LassoZoom(CTempoView* v, UINT) {
  CTempoViewFrame* frame = v->m_pFrame;
  const CRect r(std::min(v->m_rcLasso.left, v->m_rcLasso.right), std::min(v->m_rcLasso.top, v->m_rcLasso.bottom),
                std::max(v->m_rcLasso.left, v->m_rcLasso.right), std::max(v->m_rcLasso.top, v->m_rcLasso.bottom));
  // A lasso without width or height is taken as a click: it zooms in by command, or out with Alt
  // held. The commands are posted, so they run after this handler has returned.
  if (r.Width() == 0 || r.Height() == 0) {
    const BOOL alt = GetKeyState(VK_MENU) < 0;
    if (frame) {
      frame->PostMessage(WM_COMMAND, MAKEWPARAM(alt ? ID_TEMPO_ZOOM_OUT_VERT : ID_TEMPO_ZOOM_IN_VERT, 2), (LPARAM)v->m_hWnd);
      frame->PostMessage(WM_COMMAND, MAKEWPARAM(alt ? ID_TEMPO_ZOOM_OUT_HORZ : ID_TEMPO_ZOOM_IN_HORZ, 2), (LPARAM)v->m_hWnd);
    }
    v->CenterOnTempo(v->RowToTempo(r.bottom) + 1);
    if (v->m_pRuler) v->m_pRuler->CenterOnTime(m_nStart);
    v->m_nNow = m_nStart;
  } else {
    // Shape 1 spans the full width and so zooms only the tempo axis; shape 2 spans the full height
    // and zooms only time; shape 0 does both.
    if (v->m_nLassoShape != 1 && v->m_pRuler) v->m_pRuler->ZoomToRange(m_nStart, m_nEnd);
    if (v->m_nLassoShape != 2) {
      const int high = v->RowToTempo(r.top), low = std::max(8, v->RowToTempo(r.bottom));
      v->ZoomToTempoBand(high, low);
      // Centres the pane on the middle of the band: for 10000 to 14000 that is 12000.
      v->CenterOnTempo((low + high) / 2);
    }
  }
  // The lasso lasts for one zoom unless it is being held; otherwise the button is released and the
  // frame gets the lasso command.
  if (!v->m_bZHeld && frame && !frame->IsLassoHeld()) {
    frame->SetLassoButton(FALSE);
    frame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_LASSO, 0), 0);
  }
  v->UpdateVScrollBar();
}

// --- the drawing tools' commit ---

int CGridTool::BottomLimit(const CTempoView* pView) {
  // The lowest row a drawing tool accepts: where the scale reaches tempo 0 when its top is
  // kTopTempo, or the pane's height if that comes first. The scale is kept at 1 or more to avoid a
  // division by zero.
  return std::min(CTempoView::kTopTempo / std::max(1, pView->GetScale()), pView->ClientHeight());
}

int CGridTool::RowTempo(const CTempoView* pView, int nRow) {
  // Rows beyond either end of the range take the nearest permitted tempo.
  return std::clamp(pView->RowToTempo(nRow), CTempoView::kLowTempo, CTempoView::kTopTempo);
}

template <class F>
void CGridTool::CommitTempos(CTempoView* pView, LONG nFrom, LONG nThru, F&& insert) {
  CTarvelinDoc* doc = pView->GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CTempoMap* map = seq ? seq->GetTempoMap() : nullptr;
  if (!map) return;
  CTempoMap* dup = nullptr;
  CUndoDupeAndSwap* snap = CUndoDupeAndSwap::CreateForTempoMap(IDS_DRAW_TEMPOS, doc->GetSelection(), map, &dup);
  if (!snap) return;
  CWaitCursor wait;
  // The old tempos must be copied before Commit, since stretching audio needs the map from before
  // and after the change. Without a copy the stretching is skipped.
  CTempoMap* copy = pView->m_bStretchAudio ? map->Clone(seq) : nullptr;
  // Clearing the range first makes the new entries replace the old ones instead of mixing with
  // them.
  dup->CutRange(nullptr, nFrom, nThru, FALSE, nullptr);
  if (!insert(dup)) {
    if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_OUT_OF_MEMORY, 0);
    delete snap;
    if (copy) CTempoMap::Destroy(copy);
    return;
  }
  if (!snap->Commit()) delete snap;
  if (copy) {
    // The map is asked for again here, so that the call gets the one in force after Commit.
    StretchAudioToTempoMap(doc, copy, seq->GetTempoMap());
    CTempoMap::Destroy(copy);
  }
}

// --- free draw ---

void CGridToolFreeDraw::OnLButtonDown(CView* pView, UINT nFlags, CPoint p) {
  CTempoView* v = Graph(pView);
  if (!v) return;
  const int w = std::max(1, v->ClientWidth());
  // One slot per pixel column, where 0 means that the pointer never touched it.
  m_rows.assign((size_t)w, 0);
  m_nLow = w - 1;
  m_nHigh = 0;
  m_prev = CPoint(-1, -1);
  m_nBottom = BottomLimit(v);
  v->SetCapture();
  // Records the press itself, so a click without any movement still draws one column.
  OnMouseMove(pView, nFlags, p);
}

void CGridToolFreeDraw::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CTool::OnMouseMove(pView, nFlags, p);
  CTempoView* v = Graph(pView);
  if (!v || !Captured(pView) || m_rows.empty()) return;
  const int x = std::clamp<int>(p.x, 0, (int)m_rows.size() - 1), y = std::clamp<int>(p.y, 0, m_nBottom);
  // Stored one higher than the row, so that row 0 differs from an untouched column; Commit takes
  // the 1 off again.
  m_rows[(size_t)x] = y + 1;
  m_nLow = std::min(m_nLow, x);
  m_nHigh = std::max(m_nHigh, x);
  CClientDC dc(v);
  // The fill bridges the columns that a fast pointer jumped over, but m_rows gets only the column
  // actually reported. Commit skips the gaps, so the tempo before a gap simply carries on through
  // it.
  const int from = m_prev.x < 0 ? x : m_prev.x;
  dc.FillSolidRect(std::min(from, x), y, std::abs(x - from) + 1, std::max(1, m_nBottom - y), GetScreenColor(kDrawing));
  m_prev = CPoint(x, y);
}

void CGridToolFreeDraw::OnLButtonUp(CView* pView, UINT nFlags, CPoint) {
  CTempoView* v = Graph(pView);
  if (!v || !Captured(pView)) return;
  ReleaseCapture();
  if (!Cancelled(nFlags) && m_nHigh >= m_nLow && !m_rows.empty())
    Commit(v, v->TickAtX(m_nLow), v->TickAtX(m_nHigh));
  // Must come after Commit, which reads the rows.
  m_rows.clear();
  v->Invalidate(TRUE);
  v->UpdateWindow();
}

CTempoToolFreeDraw::CTempoToolFreeDraw() { SetToolCursor(ToolCursor(IDC_TEMPO_PENCIL)); }

void CTempoToolFreeDraw::Commit(CTempoView* pView, LONG nFrom, LONG nThru) {
  CTimeRulerView* ruler = pView->m_pRuler;
  CommitTempos(pView, nFrom, nThru, [&](CTempoMap* dup) {
    int previous = 0;
    for (int col = m_nLow; col <= m_nHigh; ++col) {
      const int entry = m_rows[(size_t)col];
      // A run of equal rows needs one entry only: columns 10, 11 and 12 holding 41, 41 and 45 give
      // entries at column 10 for row 40 and at column 12 for row 44.
      if (entry == 0 || entry == previous) continue;
      previous = entry;
      LONG tick = pView->TickAtX(col);
      // Snapping happens after the columns are read, so neighbouring columns can land on the same
      // tick.
      if (ruler && ruler->m_snapGrid.IsActive()) tick = ruler->m_snapGrid.SnapTime(tick);
      if (!dup->Insert(CTempoEntry{tick, (DWORD)RowTempo(pView, entry - 1), 0})) return FALSE;
    }
    return TRUE;
  });
}

// --- line ---

void CGridToolLineDraw::OnLButtonDown(CView* pView, UINT, CPoint p) {
  CTempoView* v = Graph(pView);
  if (!v) return;
  m_anchor = p;
  m_prev = CPoint(-1, -1);
  m_nBottom = BottomLimit(v);
  v->SetCapture();
}

void CGridToolLineDraw::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CTool::OnMouseMove(pView, nFlags, p);
  CTempoView* v = Graph(pView);
  if (!v || !Captured(pView)) return;
  CClientDC dc(v);
  CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&pen);
  const int rop = dc.SetROP2(R2_NOT);
  // Inverting the previous line a second time removes it; on the first move there is none yet.
  if (m_prev.x >= 0) {
    dc.MoveTo(m_anchor.x, m_anchor.y);
    dc.LineTo(m_prev.x, m_prev.y);
  }
  dc.MoveTo(m_anchor.x, m_anchor.y);
  dc.LineTo(p.x, p.y);
  dc.SetROP2(rop);
  dc.SelectObject(old);
  m_prev = p;
}

void CGridToolLineDraw::OnLButtonUp(CView* pView, UINT nFlags, CPoint p) {
  CTempoView* v = Graph(pView);
  if (!v || !Captured(pView)) return;
  ReleaseCapture();
  if (!Cancelled(nFlags)) {
    // The end point is brought inside the pane and above the bottom limit, as a captured mouse can
    // be released anywhere.
    m_end = CPoint(std::clamp<int>(p.x, 0, std::max(0, v->ClientWidth() - 1)), std::clamp<int>(p.y, 0, m_nBottom));
    m_nLow = std::min<int>(m_anchor.x, m_end.x);
    m_nHigh = std::max<int>(m_anchor.x, m_end.x);
    Commit(v, v->TickAtX(m_nLow), v->TickAtX(m_nHigh));
  }
  m_prev = CPoint(-1, -1);
  v->Invalidate(TRUE);
  v->UpdateWindow();
}

CTempoToolLineDraw::CTempoToolLineDraw() { SetToolCursor(LoadCursor(nullptr, IDC_CROSS)); }

void CTempoToolLineDraw::Commit(CTempoView* pView, LONG nFrom, LONG nThru) {
  CommitTempos(pView, nFrom, nThru, [&](CTempoMap* dup) {
    // A vertical line would divide by zero below, so it takes the anchor's row, as a level one
    // does.
    const BOOL flat = m_anchor.x == m_end.x || m_anchor.y == m_end.y;
    int previous = INT_MIN;
    for (int x = m_nLow; x <= m_nHigh; ++x) {
      // Interpolates the row for each column: from (10, 100) to (14, 90) the rows are 100, 98, 95,
      // 93 and 90. The differences keep their signs, so a line drawn from right to left works too,
      // and the wide type keeps the product from overflowing.
      const int row = flat ? (int)m_anchor.y
                           : (int)(m_anchor.y + (long long)(x - m_anchor.x) * (m_end.y - m_anchor.y) / (m_end.x - m_anchor.x));
      if (row == previous) continue;
      previous = row;
      if (!dup->Insert(CTempoEntry{pView->TickAtX(x), (DWORD)RowTempo(pView, row), 0})) return FALSE;
    }
    return TRUE;
  });
}

// --- erase ---

void CGridToolErase::OnLButtonDown(CView* pView, UINT, CPoint p) {
  CTempoView* v = Graph(pView);
  if (!v) return;
  // Low starts above high, marking an empty range that the first move then sets.
  m_nLow = v->ClientWidth();
  m_nHigh = 0;
  m_nPrev = -1;
  v->SetCapture();
  OnMouseMove(pView, 1, p);
}

void CGridToolErase::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CTool::OnMouseMove(pView, nFlags, p);
  CTempoView* v = Graph(pView);
  if (!v || !Captured(pView)) return;
  // There is no limit on the right, so dragging past that edge extends the erased time beyond what
  // the pane shows.
  const int x = std::max<int>(0, p.x), y = std::max<int>(0, p.y);
  m_nLow = std::min(m_nLow, x);
  m_nHigh = std::max(m_nHigh, x);
  CClientDC dc(v);
  const int from = m_nPrev < 0 ? x : m_nPrev;
  dc.FillSolidRect(std::min(from, x), y, std::abs(x - from) + 1, std::max(1, v->ClientHeight() - y),
                   GetScreenColor(kErasing));
  m_nPrev = x;
}

void CGridToolErase::OnLButtonUp(CView* pView, UINT nFlags, CPoint) {
  CTempoView* v = Graph(pView);
  if (!v || !Captured(pView)) return;
  ReleaseCapture();
  if (!Cancelled(nFlags) && m_nHigh >= m_nLow) Commit(v, v->TickAtX(m_nLow), v->TickAtX(m_nHigh));
  v->Invalidate(TRUE);
  v->UpdateWindow();
}

CTempoToolErase::CTempoToolErase() { SetToolCursor(ToolCursor(IDC_TEMPO_ERASER)); }

void CTempoToolErase::Commit(CTempoView* pView, LONG nFrom, LONG nThru) {
  // Nothing is inserted: the cut that CommitTempos makes first is the whole edit.
  CommitTempos(pView, nFrom, nThru, [](CTempoMap*) { return TRUE; });
}
