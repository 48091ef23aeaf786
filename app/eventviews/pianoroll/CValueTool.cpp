/*
 * Turns mouse strokes in the controller pane into selection changes and value edits. A stroke is
 * in progress exactly while the pane holds the mouse capture: moves without it edit nothing, and a
 * button-up without it returns at once. During a stroke the tools paint straight onto the window
 * as rough feedback and only record points or columns. Button-up releases the capture, has the
 * pane repainted or the band removed, and only then applies the recorded result. Cancel mode goes
 * through the same button-up code with cancel flags, so there is one cleanup path.
 */
#include "CValueTool.h"

#include <algorithm>

#include "AfxCursor.h"
#include "CControllerView.h"
#include "CDC.h"
#include "CEvtSel.h"
#include "CGdiObject.h"
#include "CSelectionHolder.h"
#include "CSplitterWndEx.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "PianoRollRes.h"
#include "PianoRollShared.h"
#include "ScreenColors.h"
#include "VnxDraw.h"

namespace {
// Indexes for GetScreenColor: the fill of a drawn stroke and that of an erasing one.
constexpr int kDrawing = 5, kErasing = 6;

// Compares the whole flag word instead of testing bits, so an ordinary button-up with Shift or
// Ctrl held counts as cancelled only if it equals one of the two values.
BOOL Cancelled(UINT nFlags) { return nFlags == CTool::kCancelFlags || nFlags == CTool::kDeleteFlags; }

HCURSOR ProgramCursor(UINT nId) { return LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nId)); }

CTarvelinDoc* DocOf(CControllerView* v) { return dynamic_cast<CTarvelinDoc*>(v->GetDocument()); }

// Fills exclude the right and bottom edges, hence the + 1: a stroke that stays in one column still
// paints a bar one pixel wide. The fill exists on screen only and goes away with the repaint at
// the end of the stroke.
void Feedback(CControllerView* v, int x0, int x1, int top, int bottom, int nColor) {
  if (!v->m_hWnd) return;
  CClientDC dc(v);
  CRect r(std::min(x0, x1), std::min(top, bottom), std::max(x0, x1) + 1, std::max(top, bottom) + 1);
  dc.FillSolidRect(&r, GetScreenColor(nColor));
}

void InvertSolidLine(CControllerView* v, CPoint a, CPoint b) {
  if (!v->m_hWnd) return;
  CClientDC dc(v);
  InvertLine(dc, a.x, a.y, b.x, b.y, PS_SOLID, 2);
}

// Clamps a stroke's point to the pane's columns and the usable rows.
CPoint ClampToArea(CControllerView* v, CPoint p, int nLowestRow) {
  // The inner max keeps the upper bound from falling below 0 in a pane without width, which
  // std::clamp does not allow. In a pane 300 wide, x = 350 becomes 299.
  return CPoint(std::clamp<int>(p.x, 0, std::max(0, (int)v->m_rcClient.Width() - 1)), std::clamp<int>(p.y, 0, nLowestRow));
}

void Repaint(CControllerView* v) {
  if (v->m_hWnd) v->Invalidate(TRUE);
}
}  // namespace

// Gives nullptr for a view of another class; the handlers then do nothing.
CControllerView* CValueTool::Pane(CView* pView) { return dynamic_cast<CControllerView*>(pView); }

void CValueTool::Readout(CControllerView* v, CPoint p) { v->ShowReadout(v->TickAt(p.x), v->YToValue(p.y)); }

// --- Select ---

CValueToolSelect::CValueToolSelect() { SetToolCursor(LoadCursor(nullptr, IDC_ARROW)); }

// Inverting twice restores the pixels, so the same call draws and removes the band. That works
// only if m_anchor and m_point are unchanged between the two calls.
void CValueToolSelect::InvertBand(CControllerView* v) {
  if (!v->m_hWnd) return;
  CClientDC dc(v);
  CRect r(m_anchor, m_point);
  r.NormalizeRect();
  InvertOutline(dc, r, PS_DOT, 1);
}

void CValueToolSelect::OnLButtonDown(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  CTarvelinDoc* doc = v ? DocOf(v) : nullptr;
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  if (!sel) return;
  CStream* clip = nullptr;
  int index = -1;
  // A hit on an event is handled completely here. No capture is taken, so the button-up that
  // follows does nothing.
  if (v->HitTest(p.x, p.y, &clip, &index, nullptr)) {
    CEvtSel* es = sel->FindEvtSel(clip);
    const BOOL on = es && es->Contains(index);
    // Shift or Ctrl toggles the clicked event and keeps the others; a plain click makes it the
    // only selected one.
    if (nFlags & (MK_SHIFT | MK_CONTROL)) {
      if (on) sel->DeselectEvent(clip, index);
      else sel->SelectEvent(clip, index);
    } else {
      sel->DeselectAllEvents();
      // The events just deselected may lie anywhere in the pane, so all of it is repainted. With a
      // modifier key, the clicked event's rectangle is enough.
      Repaint(v);
      sel->SelectEvent(clip, index);
    }
    CRect r = v->GetEventRect(clip, index);
    if (v->m_hWnd) v->InvalidateRect(&r, TRUE);
    doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
    return;
  }
  v->SetCapture();
  m_anchor = m_point = p;
  // No band is on screen yet, so the first move must not try to remove one.
  m_bBand = FALSE;
}

void CValueToolSelect::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  if (!v) return;
  if (CWnd::GetCapture() != v) {
    CTool::OnMouseMove(pView, nFlags, p);
    Readout(v, p);
    return;
  }
  // The old band has to go before the pane scrolls or the anchor shifts, since inverting at other
  // pixels would leave traces of it.
  if (m_bBand) InvertBand(v);
  BOOL scrolled = FALSE;
  const CRect& rc = v->m_rcClient;
  if (p.x < 0 || p.x >= rc.right) {
    const BOOL left = p.x < 0;
    // Compared after the scroll: if the pane could not move any further, the anchor must stay
    // where it is.
    const LONG before = v->m_nOrigin;
    CSplitterWndEx::ScrollPane(v, left ? SB_LINELEFT : SB_LINERIGHT, 0, TRUE);
    // The anchor moves with the content.
    if (v->m_nOrigin != before) m_anchor.x += left ? v->TimeToX(v->m_nTimebase) : -v->TimeToX(v->m_nTimebase);
    p.x = left ? 0 : std::max(0, (int)rc.right - 1);
    scrolled = TRUE;
  }
  if (p.y < 0 || p.y >= rc.bottom) {
    const BOOL up = p.y < 0;
    const int before = v->m_nTop;
    CSplitterWndEx::ScrollPane(v, up ? SB_LINEUP : SB_LINEDOWN, 0, FALSE);
    if (v->m_nTop != before && !CControllerView::Is14Bit(v->m_nKind)) m_anchor.y += up ? 1 : -1;
    p.y = up ? 0 : std::max(0, (int)rc.bottom - 1);
    scrolled = TRUE;
  }
  m_point = p;
  InvertBand(v);
  m_bBand = TRUE;
  if (scrolled) AutoRepeatMouse(v->m_hWnd, v->m_hWnd, 100);
}

void CValueToolSelect::OnLButtonUp(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  if (!v || CWnd::GetCapture() != v) return;
  ReleaseCapture();
  // Uses the last m_point, where the band was drawn, and not p, which may differ.
  if (m_bBand) InvertBand(v);
  m_bBand = FALSE;
  if (Cancelled(nFlags)) {
    Repaint(v);
    return;
  }
  CTarvelinDoc* doc = DocOf(v);
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  CTrack* track = v->m_pTrack;
  if (!sel) return;
  const BOOL ctrl = (nFlags & MK_CONTROL) != 0, shift = (nFlags & MK_SHIFT) != 0;
  // A plain band replaces the selection; with Shift or Ctrl it builds on the existing one.
  if (!ctrl && !shift) {
    sel->DeselectAllEvents();
    Repaint(v);
  }
  p.x = std::max<int>(0, p.x);
  p.y = std::max<int>(0, p.y);
  CRect r(m_anchor, p);
  r.NormalizeRect();
  // The band's edges become ticks, and the scan below includes events that lie exactly on either
  // of them.
  const LONG t1 = v->TickAt(r.left), t2 = v->TickAt(r.right);
  // Rows count downwards while values grow upwards, so the band's bottom gives the lowest value.
  // With m_nTop 127 and m_nScale 1, rows 20 to 60 select the values 67 to 107.
  const int v1 = std::clamp(v->m_nTop - v->m_nScale * r.bottom, 0, v->m_nTop);
  const int v2 = std::clamp(v->m_nTop - v->m_nScale * r.top, 0, v->m_nTop);
  for (int c = 0; track && c < track->GetClipCount(); ++c) {
    CStream* clip = track->GetClip(c);
    for (int i = clip->FindFirstAtOrAfter(t1); i < clip->GetEventCount(); ++i) {
      LONG t = 0;
      const CEvent* e = clip->GetEventRef(i, &t);
      // Ending the scan here relies on the clip's events being in time order.
      if (t > t2) break;
      int value = 0;
      if (!v->GetEventValue(*e, &value) || value < v1 || value > v2) continue;
      CEvtSel* es = sel->FindEvtSel(clip);
      const BOOL on = es && es->Contains(i);
      // Ctrl flips each event in the band, while Shift only adds, leaving events that are already
      // selected alone.
      if (on && ctrl) sel->DeselectEvent(clip, i);
      else if (!on) sel->SelectEvent(clip, i);
      CRect er = v->GetEventRect(clip, i);
      if (v->m_hWnd) v->InvalidateRect(&er, TRUE);
    }
  }
  // Sent once, after the whole band has been processed. doc cannot be null here, because sel was
  // obtained from it.
  doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}

// The point is a dummy: with cancel flags the button-up returns before it reads p.
void CValueToolSelect::OnCancelMode(CView* pView) { OnLButtonUp(pView, kCancelFlags, CPoint(0, 0)); }

// --- Draw ---

CValueToolDraw::CValueToolDraw() { SetToolCursor(ProgramCursor(IDC_PROLL_PENCIL)); }

void CValueToolDraw::InvertLine(CControllerView* v) {
  if (m_bHasLast) InvertSolidLine(v, m_start, m_last);
}

void CValueToolDraw::OnLButtonDown(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  if (!v) return;
  // At least one column, so m_columns is never empty during a stroke and the index limits in
  // OnMouseMove stay valid.
  const int width = std::max(1, (int)v->m_rcClient.Width());
  m_columns.assign(width, 0);
  // The range starts inside out, so the first point sets both ends: in a pane 300 wide it goes
  // from 299..0 to 40..40 for a click at column 40.
  m_nLeftmost = width - 1;
  m_nRightmost = 0;
  m_nLowestRow = v->LowestUsableRow();
  // Shift is read only here; pressing or releasing it later does not change the kind of stroke.
  m_bLine = (nFlags & MK_SHIFT) != 0;
  m_start = p;
  m_bHasLast = FALSE;
  v->SetCapture();
  // Handles the click itself as the first point, so a click without movement still draws. It needs
  // the capture, which is therefore taken first.
  OnMouseMove(pView, nFlags, p);
}

void CValueToolDraw::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  if (!v) return;
  CTool::OnMouseMove(pView, nFlags, p);
  Readout(v, p);
  if (CWnd::GetCapture() != v || m_columns.empty()) return;
  if (m_bLine) {
    // Removes the line to the old m_last before that point changes, then the second call draws the
    // new one.
    InvertLine(v);
    m_last = p;
    m_bHasLast = TRUE;
    InvertLine(v);
    return;
  }
  const CPoint q = ClampToArea(v, p, m_nLowestRow);
  const int x = std::min<int>(q.x, (int)m_columns.size() - 1);
  // The first point has no predecessor and counts as its own, which makes the feedback one column
  // wide.
  const int lastX = m_bHasLast ? std::min<int>(m_last.x, (int)m_columns.size() - 1) : x;
  m_columns[x] = q.y + 1;
  m_nLeftmost = std::min(m_nLeftmost, x);
  m_nRightmost = std::max(m_nRightmost, x);
  // Velocities have no gaps: the skipped columns take the value of the
  // column the mouse came from (moving right) or reached (moving left).
  if (v->m_nKind == CControllerView::KindVelocity && m_bHasLast && lastX != x) {
    const int from = std::min(lastX, x), to = std::max(lastX, x);
    // Going right from column 10 at row 30 to column 14 stores 31 in columns 11 to 13. Going left
    // from 14 to 10, they take what was just stored in column 10.
    const int fill = lastX < x ? m_columns[lastX] : m_columns[x];
    for (int c = from + 1; c < to; ++c) m_columns[c] = fill;
  }
  Feedback(v, lastX, x, q.y, m_nLowestRow, kDrawing);
  m_last = q;
  m_bHasLast = TRUE;
}

void CValueToolDraw::OnLButtonUp(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  if (!v || CWnd::GetCapture() != v) return;
  ReleaseCapture();
  if (m_bLine) InvertLine(v);
  Repaint(v);
  if (!Cancelled(nFlags) && !m_columns.empty()) {
    if (m_bLine) {
      const CPoint end = ClampToArea(v, p, m_nLowestRow);
      // The line's start was kept as clicked, so its column is brought into the pane only now.
      const int x0 = std::clamp<int>(m_start.x, 0, std::max(0, (int)v->m_rcClient.Width() - 1));
      v->ApplyValueLine(x0, m_start.y, end.x, end.y);
    } else if (m_nLeftmost <= m_nRightmost) {
      const std::vector<int>& cols = m_columns;
      // Undoes the + 1 of the stored rows: 1 becomes row 0, and an untouched 0 becomes -1, as does
      // a column outside the vector.
      v->ApplyRows(m_nLeftmost, m_nRightmost, [&cols](int x) {
        return x >= 0 && x < (int)cols.size() ? cols[x] - 1 : -1;
      });
    }
  }
  // An empty vector keeps later moves from drawing until the next button-down sizes it again.
  m_columns.clear();
  m_bHasLast = FALSE;
}

void CValueToolDraw::OnCancelMode(CView* pView) { OnLButtonUp(pView, kCancelFlags, CPoint(0, 0)); }

// --- Line ---

CValueToolLine::CValueToolLine() { SetToolCursor(LoadCursor(nullptr, IDC_CROSS)); }

// No point is recorded beyond the start; a click without movement reaches ApplyValueLine with both
// ends at the click.
void CValueToolLine::OnLButtonDown(CView* pView, UINT, CPoint p) {
  CControllerView* v = Pane(pView);
  if (!v) return;
  m_start = p;
  m_bHasLast = FALSE;
  m_nLowestRow = v->LowestUsableRow();
  v->SetCapture();
}

void CValueToolLine::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  if (!v) return;
  CTool::OnMouseMove(pView, nFlags, p);
  Readout(v, p);
  if (CWnd::GetCapture() != v) return;
  // On the first move there is no line on screen to take away.
  if (m_bHasLast) InvertSolidLine(v, m_start, m_last);
  m_last = p;
  m_bHasLast = TRUE;
  InvertSolidLine(v, m_start, m_last);
}

void CValueToolLine::OnLButtonUp(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  if (!v || CWnd::GetCapture() != v) return;
  ReleaseCapture();
  if (m_bHasLast) InvertSolidLine(v, m_start, m_last);
  m_bHasLast = FALSE;
  Repaint(v);
  if (Cancelled(nFlags)) return;
  const CPoint end = ClampToArea(v, p, m_nLowestRow);
  const int x0 = std::clamp<int>(m_start.x, 0, std::max(0, (int)v->m_rcClient.Width() - 1));
  v->ApplyValueLine(x0, m_start.y, end.x, end.y);
}

void CValueToolLine::OnCancelMode(CView* pView) { OnLButtonUp(pView, kCancelFlags, CPoint(0, 0)); }

// --- Erase ---

CValueToolErase::CValueToolErase() {
  SetToolCursor(ProgramCursor(IDC_PROLL_ERASER));
  m_hNoDrop = LoadCursor(nullptr, IDC_NO);
}

CValueToolErase::~CValueToolErase() = default;

void CValueToolErase::OnLButtonDown(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  // Without the capture no erasing stroke can begin, so velocities stay untouched.
  if (!v || v->m_nKind == CControllerView::KindVelocity) return;
  m_nLeftmost = v->m_rcClient.Width();
  m_nRightmost = 0;
  // -1 marks that no column has been swept yet. OnMouseMove raises x to at least 0, so a real
  // column cannot be mistaken for it.
  m_nLast = -1;
  v->SetCapture();
  OnMouseMove(pView, nFlags, p);
}

void CValueToolErase::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CControllerView* v = Pane(pView);
  if (!v) return;
  // Velocities cannot be erased.
  if (v->m_nKind == CControllerView::KindVelocity) {
    SetCursor(m_hNoDrop);
    return;
  }
  CTool::OnMouseMove(pView, nFlags, p);
  Readout(v, p);
  if (CWnd::GetCapture() != v) return;
  p.x = std::max<int>(0, p.x);
  p.y = std::max<int>(0, p.y);
  // The range only grows; moving back over swept columns does not bring their values back.
  m_nLeftmost = std::min<int>(m_nLeftmost, p.x);
  m_nRightmost = std::max<int>(m_nRightmost, p.x);
  Feedback(v, m_nLast < 0 ? p.x : m_nLast, p.x, p.y, v->m_rcClient.bottom, kErasing);
  m_nLast = p.x;
}

void CValueToolErase::OnLButtonUp(CView* pView, UINT nFlags, CPoint) {
  CControllerView* v = Pane(pView);
  if (!v || CWnd::GetCapture() != v) return;
  ReleaseCapture();
  Repaint(v);
  if (Cancelled(nFlags) || m_nLeftmost > m_nRightmost) return;
  // Only columns are passed on: the height of the stroke has no influence on what is erased.
  v->EraseColumns(m_nLeftmost, m_nRightmost);
}

void CValueToolErase::OnCancelMode(CView* pView) { OnLButtonUp(pView, kCancelFlags, CPoint(0, 0)); }

// --- Scrub: in the controller pane it draws ---

CValueToolScrub::CValueToolScrub() { SetToolCursor(ProgramCursor(IDC_PROLL_PENCIL)); }
