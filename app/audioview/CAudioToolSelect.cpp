/*
 * Turns presses, moves and releases in the audio view into selections, clip drags, time ranges and
 * zooms, with m_nState naming the gesture that runs. Press chooses the state and gives the capture
 * to the lanes pane, even for a press in the ruler; OnMouseMove and OnLButtonUp do nothing without
 * that capture. Feedback is inverted straight onto the window, so it is removed by drawing it
 * again from the same members, and those members may change only between the two drawings. Times
 * are held in samples and heights in lane units, which lets a gesture go on correctly after the
 * view has scrolled under it.
 */
#include "CAudioToolSelect.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AfxCursor.h"
#include "AppViews.h"
#include "AudioViewRes.h"
#include "CAudEvent.h"
#include "CAudioView.h"
#include "CAudioViewFrame.h"
#include "CDocCommandHooks.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CPlaybackSuspend.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "VnxDraw.h"

namespace {
constexpr UINT kStatusRulerSelects = 16894;
constexpr LONG kLane = CAudioView::kLaneUnits;

// The width of the whole desktop, at least 1, or 1920 without a screen. It limits drawn
// coordinates and serves as the right edge when the pointer is confined only vertically.
int ScreenWidth() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? std::max(s->virtualGeometry().width(), 1) : 1920;
}
BOOL AltDown() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }
BOOL CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

void ShowMainStatus(UINT id) {
  if (auto* f = dynamic_cast<CFrameWnd*>(GetThreadMainWnd())) f->SetMessageText(id);
}
}  // namespace

CAudioToolSelect::~CAudioToolSelect() = default;

// ------------------------------------------------------------- helpers

void CAudioToolSelect::EndConfinement() {
  // The capture is released only when the lanes pane holds it, so a capture that another window
  // has taken meanwhile stays where it is.
  ClipCursor(nullptr);
  if (m_pView && CWnd::GetCapture() == &m_pView->m_pane) ReleaseCapture();
}

// Repaints the selection as it is now. A caller that makes the selection smaller has to call
// InvalidateSelection before the change as well, or the part that was given up stays on the screen
// as selected.
void CAudioToolSelect::RefreshSelection() {
  CAudioView* v = m_pView;
  v->InvalidateSelection();
  v->InvalidateLabels();
  v->InvalidateRuler();
  if (CTarvelinDoc* doc = v->GetDoc()) doc->GetSelectionHolder().NotifyRangeChanged(v);
}

// Moves whichever end of the range is nearer to s. With a range of 1000 to 3000 the middle is
// 2000: s = 2500 gives 1000 to 2500, s = 1500 gives 1500 to 3000, and s = 2000 itself counts as
// the start. The sum is taken in 64 bits because two late positions can exceed a LONG.
void CAudioToolSelect::ExtendRange(LONG s) {
  CAudioView* v = m_pView;
  CTrkEvtSelection* sel = v->GetSelection();
  if (!sel) return;
  const LONG from = sel->GetFromSample(), thru = sel->GetThruSample();
  const BOOL after = ((LONGLONG)from + thru) / 2 < s;
  v->InvalidateSelection();
  sel->SetSampleRangeAndSelect(after ? from : s, after ? s : thru);
  v->InvalidateSelection();
  if (CTarvelinDoc* doc = v->GetDoc()) doc->GetSelectionHolder().NotifyRangeChanged(v);
}

// Snaps to the grid first and then to a zero crossing of the pressed clip. The crossing is looked
// up relative to the clip's start, so m_nHitStart is taken off before the call and added again
// after it. Without a pressed clip only the grid counts.
LONG CAudioToolSelect::SnapInEvent(LONG s) {
  CAudioView* v = m_pView;
  s = v->SnapSamples(s, 0);
  if (m_pHitEvent && v->m_snap.m_bZeroCrossing) s = v->m_snap.SnapToZeroCrossing(m_pHitEvent, s - m_nHitStart) + m_nHitStart;
  return s;
}

LONG CAudioToolSelect::GetSnappedBlockStart() {
  CAudioView* v = m_pView;
  LONG start = v->SnapSamples(m_nBlockStart, 0) + m_nSnapOffset;
  // When snapping to clip edges, the block's end may catch an edge as well as its start, and the
  // smaller movement wins. A block of 500 samples at 1000 with edges at 1100 and 1520 could start
  // at 1100 or, by its end, at 1020; 1020 is nearer and is taken.
  if (v->m_snap.m_bOn && v->m_snap.m_nLength == -1) {
    const LONG fromEnd = v->SnapSamples(m_nBlockStart + m_nBlockLength, 0) + m_nSnapOffset - m_nBlockLength;
    if (std::labs(fromEnd - m_nBlockStart) < std::labs(start - m_nBlockStart)) start = fromEnd;
  }
  return std::max<LONG>(start, 0);
}

// ------------------------------------------------------------- drawing

void CAudioToolSelect::DrawDragRect() {
  // Only the horizontal position is snapped; top and bottom come from m_rcDrag, which follows the
  // pointer freely. A second call with unchanged members takes the rectangle away again.
  CAudioView* v = m_pView;
  CClientDC dc(&v->m_pane);
  CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
  CPen* op = dc.SelectObject(&pen);
  dc.SelectStockObject(NULL_BRUSH);
  const int rop = dc.SetROP2(R2_NOT);
  const int w = ScreenWidth();
  const LONG start = GetSnappedBlockStart();
  // At a fine zoom the ends of a long block can lie far outside the window, so they are limited to
  // one desktop width on either side.
  const int l = std::clamp(v->m_horz.ToPixel(start), -w, w);
  const int r = std::clamp(v->m_horz.ToPixel(start + m_nBlockLength), -w, w);
  dc.Rectangle(l, m_rcDrag.top, r, m_rcDrag.bottom);
  dc.SetROP2(rop);
  dc.SelectObject(op);
}

// Top is rounded down and bottom up to whole lanes. A band from the middle of lane 1 to the middle
// of lane 2 becomes kLane to 3 * kLane. A bottom exactly on a lane's first unit still takes in
// that lane.
void CAudioToolSelect::AltExtent(LONG* pA, LONG* pB, LONG* pTop, LONG* pBottom) {
  LONG a = std::min(m_s0, m_s1), b = std::max(m_s0, m_s1);
  m_pView->SnapRange(&a, &b);
  LONG top = std::min(m_u0, m_u1), bottom = std::max(m_u0, m_u1);
  top = top / kLane * kLane;
  bottom = (bottom / kLane + 1) * kLane;
  *pA = a;
  *pB = b;
  *pTop = top;
  *pBottom = bottom;
}

// Draws or removes the band, whose shape depends on the lasso flag, m_nZoomKind and m_bAltBand.
// None of these may change while a band is on the screen, or the next call inverts other pixels
// than the last one did.
void CAudioToolSelect::DrawBand() {
  CAudioView* v = m_pView;
  CClientDC dc(&v->m_pane);
  CRect client;
  v->m_pane.GetClientRect(&client);
  const int xa = v->m_horz.ToPixel(m_s0), xb = v->m_horz.ToPixel(m_s1);
  const int ya = v->m_vert.ToPixel(m_u0), yb = v->m_vert.ToPixel(m_u1);
  const int rop = dc.SetROP2(R2_NOT);
  if (v->m_bLasso) {
    CPen pen(PS_DOT, 2, RGB(0, 0, 0));
    CPen* op = dc.SelectObject(&pen);
    // Kind 2 zooms time only and so shows just the two vertical lines; kind 1 zooms rows only and
    // shows the two horizontal ones. ReleaseLasso uses the same numbers.
    if (v->m_nZoomKind == 2) {
      for (int x : {xa, xb}) {
        dc.MoveTo(x, client.top);
        dc.LineTo(x, client.bottom);
      }
    } else if (v->m_nZoomKind == 1) {
      for (int y : {ya, yb}) {
        dc.MoveTo(client.left, y);
        dc.LineTo(client.right, y);
      }
    } else {
      dc.Rectangle(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb));
      for (int y : {ya, yb}) {
        dc.MoveTo(client.left, y);
        dc.LineTo(client.left + 10, y);
      }
      for (int x : {xa, xb}) {
        dc.MoveTo(x, client.top);
        dc.LineTo(x, client.top + 10);
      }
    }
    dc.SelectObject(op);
  } else if (m_bAltBand) {
    LONG a, b, top, bottom;
    AltExtent(&a, &b, &top, &bottom);
    // The rectangle is kept so that OnMouseMove can tell whether a new pointer position would
    // change the picture.
    m_rcAltShown = CRect(v->m_horz.ToPixel(a), v->m_vert.ToPixel(top), v->m_horz.ToPixel(b), v->m_vert.ToPixel(bottom));
    dc.InvertRect(&m_rcAltShown);
  } else {
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* op = dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(std::max(std::min(xa, xb), -1), std::max(std::min(ya, yb), -1), std::max(xa, xb), std::max(ya, yb));
    dc.SelectObject(op);
  }
  dc.SetROP2(rop);
}

// Inverts a stretch of the ruler's time band; the same pair passed again restores it. The ends may
// come in either order, and an empty or invisible stretch draws nothing.
void CAudioToolSelect::InvertRulerRange(LONG a, LONG b) {
  CAudioView* v = m_pView;
  if (!v->m_ruler.m_hWnd) return;
  CRect client;
  v->m_ruler.GetClientRect(&client);
  CRect r(v->m_horz.ToPixel(std::min(a, b)), 0, v->m_horz.ToPixel(std::max(a, b)), v->RulerBand() + 2);
  r.IntersectRect(r, client);
  if (r.IsRectEmpty()) return;
  CClientDC dc(&v->m_ruler);
  dc.InvertRect(&r);
}

// ------------------------------------------------------------- press

void CAudioToolSelect::PressLabels(int y, UINT nFlags) {
  CAudioView* v = m_pView;
  CTrkEvtSelection* sel = v->GetSelection();
  const LONG u = v->m_vert.FromPixel(y);
  if (!sel || u < 0) return;
  const int lane = (int)(u / kLane);
  if (lane >= v->GetLaneCount() || !v->GetLane(lane)->m_pTrack) return;
  const int track = v->GetLane(lane)->m_pTrack->m_nNumber;
  if (nFlags & MK_CONTROL) {
    v->ToggleLane(lane);
  } else if (nFlags & MK_SHIFT) {
    v->SelectTrack(track, TRUE);
  } else {
    // A plain press on the only selected track among the shown lanes deselects it; any other plain
    // press leaves just the pressed track selected.
    BOOL onlyThis = v->IsTrackSelected(track);
    for (int i = 0; i < v->GetLaneCount() && onlyThis; i++) {
      CTrack* t = v->GetLane(i)->m_pTrack;
      if (t && t->m_nNumber != track && v->IsTrackSelected(t->m_nNumber)) onlyThis = FALSE;
    }
    // SelectNone clears the time range too, so the range is read first and put back when it is not
    // empty.
    const LONG from = sel->GetFrom(), thru = sel->GetThru();
    v->InvalidateSelection();
    sel->SelectNone();
    v->InvalidateLabels();
    if (from != thru) sel->SetTimeRange(from, thru);
    if (!onlyThis) v->SelectTrack(track, TRUE);
  }
  v->InvalidateSelection();
  v->m_pane.Invalidate(FALSE);
  v->InvalidateLabels();
  if (CTarvelinDoc* doc = v->GetDoc()) doc->GetSelectionHolder().NotifyRangeChanged(v);
}

void CAudioToolSelect::OnLButtonDown(int, int x, int y, UINT nFlags) {
  if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) return;
  Press(x, y, nFlags);
}

// Starts a gesture for either mouse button. x and y belong to the pane that was pressed, while the
// stored positions are those of the lanes pane, since the later moves arrive through its capture.
void CAudioToolSelect::Press(int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  CTrkEvtSelection* sel = v ? v->GetSelection() : nullptr;
  if (!sel) return;
  const int code = v->m_nPaneCode;
  const BOOL lasso = v->m_bLasso;
  if (code == CAudioView::PaneLabels) {
    if (!lasso) PressLabels(y, nFlags);
    return;
  }
  if (code != CAudioView::PaneLanes && (code != CAudioView::PaneRuler || lasso)) return;
  // In lasso mode the modifier keys do not touch the selection; ReleaseLasso reads Ctrl anew to
  // choose the zoom direction.
  const BOOL ctrl = (nFlags & MK_CONTROL) && !lasso;
  const BOOL shift = (nFlags & MK_SHIFT) && !lasso;
  m_bAltBand = AltDown() && !lasso;
  CPoint p(x, y);
  if (code == CAudioView::PaneRuler) v->m_ruler.MapWindowPoints(&v->m_pane, &p, 1);
  m_x0 = m_x1 = p.x;
  m_y0 = m_y1 = p.y;
  m_s0 = m_s1 = std::max<LONG>(v->m_horz.FromPixel(p.x), 0);
  m_u0 = m_u1 = v->m_vert.FromPixel(p.y);
  m_nState = Idle;
  m_bInsideSelection = FALSE;
  const CAudioView::HitResult& hit = v->m_hit;
  const BOOL hitEvent = code == CAudioView::PaneLanes && hit.bHit && hit.bInside;
  m_pHitClip = hitEvent ? hit.pClip : nullptr;
  m_nHitIndex = hitEvent ? hit.nIndex : -1;
  m_nHitStart = hitEvent ? hit.nStart : 0;
  m_pHitEvent = hitEvent ? hit.pEvent : nullptr;
  LONG from = sel->GetFromSample(), thru = sel->GetThruSample();

  if (code == CAudioView::PaneRuler) {
    if (y < v->RulerBand()) return;
    m_s0 = m_s1 = v->SnapSamples(m_s0, 0);
    if (ctrl || shift) {
      ExtendRange(m_s0);
      v->InvalidateRuler();
      ShowMainStatus(kStatusRulerSelects);
      return;
    }
    CRect band;
    v->m_ruler.GetClientRect(&band);
    band.top = v->RulerBand();
    v->m_ruler.ClientToScreen(&band);
    // The side limits are replaced after the conversion to screen coordinates: the pointer is held
    // to the height of the time band but may travel over the whole desktop sideways.
    band.left = 0;
    band.right = ScreenWidth();
    ClipCursor(&band);
    m_nState = RulerPressed;
    v->m_pane.SetCapture();
    return;
  }

  if (m_bAltBand || !hitEvent || lasso) {
    if (!shift && !ctrl && !lasso) {
      v->InvalidateSelection();
      sel->SelectNone();
      RefreshSelection();
    }
    if (hitEvent && v->m_snap.m_bZeroCrossing) m_s0 = m_s1 = SnapInEvent(m_s0);
    // Shift only moves one end of the range. The state stays Idle and no capture is taken, so the
    // coming release does nothing here.
    if (shift) {
      ExtendRange(m_s0);
      return;
    }
    m_nState = Band;
    // The band is drawn at once, still without size, because the first move begins by removing it.
    DrawBand();
    v->m_pane.SetCapture();
    return;
  }

  const int track = v->GetLane(hit.nLane)->m_pTrack ? v->GetLane(hit.nLane)->m_pTrack->m_nNumber : -1;
  LONG a = 0, b = 0;
  m_bInsideSelection = track >= 0 && v->IsTrackSelected(track) &&
                       sel->GetSelectedEventExtent(m_pHitClip, m_nHitIndex, 2, &a, &b) && m_s0 >= a && m_s0 < b;
  // A clip that is not yet selected is selected at the press. One inside the selection is left
  // alone until the release, since the press may be the start of a drag of all selected clips.
  if (!m_bInsideSelection) {
    if (!shift && !ctrl) {
      v->InvalidateSelection();
      sel->SelectNone();
    }
    sel->SelectEvent(m_pHitClip, m_nHitIndex);
    from = sel->GetFromSample();
    thru = sel->GetThruSample();
    RefreshSelection();
  }
  m_rcDrag = v->ComputeSelectionRect();
  m_nBlockStart = from;
  m_nBlockLength = thru - from;
  // Keeps the dragged rectangle within the lanes by limiting the pointer. For a press at y = 60 on
  // a selection from 40 to 100, with lanes ending at 300, the pointer may go from 20 to 260.
  CRect confine(0, m_y0 - m_rcDrag.top, 0, v->m_vert.ToPixel(v->m_vert.m_nExtent) + m_y0 - m_rcDrag.bottom);
  v->m_pane.ClientToScreen(&confine);
  confine.left = 0;
  confine.right = ScreenWidth();
  if (confine.bottom < confine.top) confine.bottom = confine.top;
  ClipCursor(&confine);
  // In snap mode 0 the block keeps its distance from the grid: a start of 1030 whose grid point is
  // 1000 gives an offset of 30, which is added after each later snap.
  if (!v->m_snap.m_bOn) m_nSnapOffset = 0;
  else if (v->m_nSnapMode == 0) m_nSnapOffset = from - v->SnapSamples(from, 0);
  else m_nSnapOffset = m_pHitEvent ? -m_pHitEvent->GetAnchorPoint() : 0;
  // Holding the button still until this timer fires also starts the drag; it is the only way into
  // a purely vertical one, because the move test looks at x alone.
  v->SetTimer(TimerDrag, DragDelayMs, nullptr);
  m_nState = Pressed;
  v->m_pane.SetCapture();
}

void CAudioToolSelect::OnRButtonDown(int, int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v->m_bLasso) {
    Press(x, y, nFlags);
    return;
  }
  if (m_nState != Band || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  // The band is removed in its old shape before the kind steps from 0 to 1 to 2 and back to 0,
  // then drawn in the new one.
  DrawBand();
  v->m_nZoomKind = (v->m_nZoomKind + 1) % 3;
  DrawBand();
}

// ------------------------------------------------------------- timer and moves

void CAudioToolSelect::OnTimer(UINT_PTR nId) {
  if (nId != TimerDrag) return;
  // A move may have started the drag already, in which case only the timer is stopped. Otherwise
  // the rectangle is drawn here, so the next move finds one to remove.
  if (m_nState == Pressed) {
    m_nState = Dragging;
    SetCursor(m_pView->m_cursors[CtrlDown() ? CAudioView::CurDragCopy : CAudioView::CurDragMove]);
    DrawDragRect();
  }
  m_pView->KillTimer(TimerDrag);
}

// Each move works in a fixed order: remove the old feedback, scroll, update the positions, draw
// anew. Scrolling with inverted pixels still on the screen would carry them along and leave
// traces. wasDrawn is FALSE on the move that starts a drag, when there is nothing to remove yet.
void CAudioToolSelect::OnMouseMove(int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v || CWnd::GetCapture() != &v->m_pane) return;
  BOOL wasDrawn = TRUE;
  switch (m_nState) {
    case Pressed:
      if (std::abs(x - m_x0) < DragPixels) return;
      m_nState = Dragging;
      v->KillTimer(TimerDrag);
      wasDrawn = FALSE;
      break;
    case RulerPressed:
      if (std::abs(x - m_x0) < DragPixels) return;
      if (CTrkEvtSelection* sel = v->GetSelection()) InvertRulerRange(sel->GetFromSample(), sel->GetThruSample());
      m_nState = RulerDragging;
      ShowMainStatus(kStatusRulerSelects);
      wasDrawn = FALSE;
      InvertRulerRange(m_s0, m_s1);
      break;
    case Band:
      if (m_bAltBand) {
        LONG a, b, t, u;
        const LONG s1 = m_s1, u1 = m_u1;
        m_s1 = std::max<LONG>(v->m_horz.FromPixel(x), 0);
        m_u1 = v->m_vert.FromPixel(y);
        AltExtent(&a, &b, &t, &u);
        const CRect want(v->m_horz.ToPixel(a), v->m_vert.ToPixel(t), v->m_horz.ToPixel(b), v->m_vert.ToPixel(u));
        // The new end was put in only to compute the extent; the old one must return before
        // DrawBand, which needs it to remove the band on the screen.
        m_s1 = s1;
        m_u1 = u1;
        if (want == m_rcAltShown) return;
      }
      DrawBand();
      break;
    case Dragging: break;
    case RulerDragging: break;
    default: return;
  }
  if (m_nState == Dragging && wasDrawn) DrawDragRect();
  if (m_nState == RulerDragging && wasDrawn) InvertRulerRange(m_s0, m_s1);
  // A ruler drag runs above the lanes, so a harmless height is passed to keep AutoScroll from
  // scrolling the lanes vertically; the real one is put back afterwards.
  int px = x, py = m_nState == RulerDragging ? v->RulerBand() : y;
  const BOOL scrolled = v->AutoScroll(&px, &py);
  if (m_nState == RulerDragging) py = y;
  if (m_nState == Dragging) {
    SetCursor(v->m_cursors[(nFlags & MK_CONTROL) ? CAudioView::CurDragCopy : CAudioView::CurDragMove]);
    m_rcDrag.OffsetRect(px - m_x1, py - m_y1);
  }
  m_x1 = px;
  m_y1 = py;
  const LONG oldS1 = m_s1;
  m_s1 = std::max<LONG>(v->m_horz.FromPixel(px), 0);
  m_u1 = v->m_vert.FromPixel(py);
  if (m_nState == RulerDragging) m_s1 = v->SnapSamples(m_s1, 0);
  switch (m_nState) {
    case RulerDragging: InvertRulerRange(m_s0, m_s1); break;
    case Band: DrawBand(); break;
    case Dragging:
      // The block start itself stays unsnapped and moves by the pointer's distance in samples.
      // Snapping happens only when it is drawn or dropped, so rounding does not add up from move
      // to move.
      m_nBlockStart += m_s1 - oldS1;
      DrawDragRect();
      break;
    default: break;
  }
  if (scrolled) {
    CWnd* w = v->m_nPaneCode == CAudioView::PaneRuler    ? static_cast<CWnd*>(&v->m_ruler)
              : v->m_nPaneCode == CAudioView::PaneLabels ? static_cast<CWnd*>(&v->m_labels)
              : v->m_nPaneCode == CAudioView::PaneLanes  ? static_cast<CWnd*>(&v->m_pane)
                                                         : static_cast<CWnd*>(v);
    AutoRepeatMouse(w->m_hWnd, w->m_hWnd, 100);
  }
}

// ------------------------------------------------------------- release

void CAudioToolSelect::OnLButtonUp(int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v || CWnd::GetCapture() != &v->m_pane || (GetAsyncKeyState(VK_RBUTTON) & 0x8000)) return;
  EndConfinement();
  CTrkEvtSelection* sel = v->GetSelection();
  CTarvelinDoc* doc = v->GetDoc();
  const BOOL ctrl = (nFlags & MK_CONTROL) != 0, shift = (nFlags & MK_SHIFT) != 0;
  switch (m_nState) {
    case RulerPressed:
    case RulerDragging:
      // A press in the ruler without sideways travel moves Now instead of selecting a range. Moves
      // below the drag threshold leave m_x1 untouched and so count as none.
      if (m_x0 == m_x1) {
        v->SetNowFromPixel(x, TRUE);
      } else if (sel) {
        const LONG a = std::min(m_s0, m_s1), b = std::max(m_s0, m_s1);
        v->InvalidateSelection();
        CSet<int> tracks;
        if (CAudioViewFrame* f = v->GetAudioFrame()) f->GetSelectedTracks(&tracks);
        sel->SelectTrackEvents(tracks);
        sel->SetSampleRangeAndSelect(a, b);
        v->InvalidateSelection();
        if (doc) doc->GetSelectionHolder().NotifyRangeChanged(v);
      }
      v->InvalidateRuler();
      m_nState = Idle;
      break;
    case Pressed:
      v->KillTimer(TimerDrag);
      // The button came up before a drag began, so the choice put off at the press is made now:
      // the clip becomes the only one selected, or with Ctrl it leaves the selection. Shift alone
      // changes nothing.
      if (m_bInsideSelection && !(shift && !ctrl) && sel) {
        {
          CPlaybackSuspend suspend(v->GetSeq());
          v->SetSongNow(SnapInEvent(std::max<LONG>(v->m_horz.FromPixel(x), 0)));
        }
        v->InvalidateSelection();
        if (!ctrl) {
          sel->SelectNone();
          sel->SelectEvent(m_pHitClip, m_nHitIndex);
        } else {
          sel->DeselectEvent(m_pHitClip, m_nHitIndex);
        }
        RefreshSelection();
      }
      break;
    case Dragging: {
      DrawDragRect();
      const LONG start = GetSnappedBlockStart();
      // The target may be one past the last lane: with four lanes, a drop below them gives lane 4.
      const int target = std::min<int>((int)(std::max<LONG>(m_u1, 0) / kLane), v->GetLaneCount());
      const int source = std::max<int>((int)(m_u0 / kLane), 0);
      const LONG dt = sel ? start - sel->GetFromSample() : 0;
      const int dl = target - source;
      if (sel && (dt != 0 || dl != 0)) {
        CDict<int, int> shown;
        for (int i = 0; i < v->m_shown.GetCount(); i++) shown.SetAt(v->m_shown.GetKeyAt(i), v->m_shown.GetKeyAt(i));
        const auto& drop = CDocCommandHooks::Get().dragDropClips;
        if (drop && drop(sel, &shown, dt, dl, ctrl)) {
          v->InvalidateRuler();
          v->InvalidateLabels();
          if (doc) doc->GetSelectionHolder().NotifyRangeChanged(v);
        }
      }
      break;
    }
    case Band:
      if (v->m_bLasso) ReleaseLasso(nFlags);
      else ReleaseBand(x, y, nFlags);
      break;
    default: break;
  }
  Cancel();
}

void CAudioToolSelect::ReleaseBand(int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  CTrkEvtSelection* sel = v->GetSelection();
  DrawBand();
  // Idle is set right after the band is removed, so that the Cancel at the end of OnLButtonUp does
  // not draw it once more.
  m_nState = Idle;
  if (!sel) return;
  const BOOL ctrl = (nFlags & MK_CONTROL) != 0, shift = (nFlags & MK_SHIFT) != 0;
  // Less than 3 pixels of travel both ways is a click on empty space: Now moves there and the
  // selection becomes an empty range at Now.
  if (!m_bAltBand && !shift && !ctrl && std::abs(x - m_x0) < DragPixels && std::abs(y - m_y0) < DragPixels) {
    CSeq* seq = v->GetSeq();
    if (seq) {
      CPlaybackSuspend suspend(seq);
      v->SetSongNow(v->SnapSamples(std::max<LONG>(v->m_horz.FromPixel(x), 0), 0));
    }
    v->InvalidateSelection();
    sel->SelectNone();
    sel->SetSampleRange(v->m_nNow, v->m_nNow);
    RefreshSelection();
    return;
  }
  if (m_bAltBand) {
    LONG a = std::min(m_s0, m_s1), b = std::max(m_s0, m_s1);
    v->HitTest(x, y, TRUE);
    if (v->m_hit.bHit && v->m_snap.m_bZeroCrossing) {
      // SnapInEvent works on the stored hit, so the clip under the release replaces the one from
      // the press. Only the dragged end is snapped to it.
      m_pHitEvent = v->m_hit.pEvent;
      m_nHitStart = v->m_hit.nStart;
      LONG& dragged = m_s1 >= m_s0 ? b : a;
      dragged = SnapInEvent(dragged);
    } else {
      v->SnapRange(&a, &b);
    }
    v->InvalidateSelection();
    sel->SelectNone();
    if (a < b) {
      const int first = std::max<int>((int)(std::min(m_u0, m_u1) / kLane), 0);
      const int last = std::min<int>((int)(std::max(m_u0, m_u1) / kLane), v->GetLaneCount() - 1);
      for (int i = first; i <= last; i++)
        if (CTrack* t = v->GetLane(i)->m_pTrack) sel->SelectTrack(t->m_nNumber, TRUE);
      sel->SetSampleRangeAndSelect(a, b);
      v->m_pane.Invalidate(FALSE);
      v->InvalidateRuler();
    }
    RefreshSelection();
    return;
  }
  // Plain band: the clips wholly inside, with a tolerance of 4 pixels.
  const int left = v->m_horz.ToPixel(std::min(m_s0, m_s1)), right = v->m_horz.ToPixel(std::max(m_s0, m_s1));
  const LONG u0 = std::min(m_u0, m_u1), u1 = std::max(m_u0, m_u1);
  // The 4 pixels are turned into lane units, as m_fScale is units per pixel: at a scale of 100
  // they are 400 units. At the coarsest scale there is no tolerance.
  const LONG t = v->m_vert.m_fScale < v->m_vert.m_fMaxScale ? (LONG)std::floor((double)BandTolerance * v->m_vert.m_fScale + 0.5) : 0;
  // Takes only lanes that lie wholly inside: without tolerance, a band from the middle of lane 0
  // to the middle of lane 2 gives first 1 and end 2, which is lane 1 alone.
  const int firstLane = std::max<int>((int)((u0 - t + kLane) / kLane), 0);
  const int endLane = std::min<int>((int)((u1 + t) / kLane), v->GetLaneCount());
  BOOL changed = FALSE;
  for (int lane = firstLane; lane < endLane; lane++) {
    CAudViewTrk* trk = v->GetLane(lane);
    const int i0 = std::max(trk->FindEvent(std::min(m_s0, m_s1), FALSE), 0);
    const int i1 = std::min(trk->FindEvent(std::max(m_s0, m_s1), TRUE), trk->GetCount());
    for (int i = i0; i < i1; i++) {
      const CAudViewTrk::Ref& r = trk->GetAt(i);
      CRect rc;
      v->GetEventRect(lane, r.nStart, r.nEnd, &rc, nullptr);
      if (t) rc.DeflateRect(BandTolerance, BandTolerance);
      if (rc.left < left || rc.right > right) continue;
      LONG a, b;
      const BOOL selected = sel->GetSelectedEventExtent(r.pClip, r.nIndex, 0, &a, &b);
      // Without Ctrl the clips are added to what is selected, which the press emptied unless Shift
      // was held. With Ctrl each clip is toggled.
      if (!ctrl) {
        if (!selected) changed |= sel->SelectEvent(r.pClip, r.nIndex);
      } else if (selected) {
        v->InvalidateSelection();
        changed |= sel->DeselectEvent(r.pClip, r.nIndex);
      } else {
        changed |= sel->SelectEvent(r.pClip, r.nIndex);
      }
    }
  }
  if (changed) {
    v->m_pane.Invalidate(FALSE);
    RefreshSelection();
  }
}

void CAudioToolSelect::ReleaseLasso(UINT nFlags) {
  CAudioView* v = m_pView;
  DrawBand();
  m_nState = Idle;
  CSeq* seq = v->GetSeq();
  const int kind = v->m_nZoomKind;
  // Now goes to the middle of the band because the horizontal zoom commands sent below centre the
  // view on Now.
  if (kind != 1 && seq) {
    const LONG mid = std::max<LONG>(v->m_horz.FromPixel((m_x0 + m_x1) / 2), 0);
    v->MoveNowLine(mid, TRUE);
    seq->SetNow(SeqSamplesToTicks(seq, mid));
  }
  // A band without width or height is a click: one zoom step both ways, outward with Ctrl, centred
  // on the pressed point.
  if (m_x0 == m_x1 || m_y0 == m_y1) {
    const BOOL out = (nFlags & MK_CONTROL) != 0;
    v->SendMessage(WM_COMMAND, out ? ID_AUDV_ZOOM_OUT_HORZ : ID_AUDV_ZOOM_IN_HORZ, 0);
    v->SendMessage(WM_COMMAND, out ? ID_AUDV_ZOOM_OUT_VERT : ID_AUDV_ZOOM_IN_VERT, 0);
    v->CenterVertical(m_u0, TRUE);
    v->CenterOnTime(m_s0, TRUE);
  } else {
    if (kind != 1) v->ZoomToTimeRange(std::min(m_s0, m_s1), std::max(m_s0, m_s1), TRUE);
    // The lower row goes first, as ZoomToRows expects. It records a history step only when the
    // time zoom above has not, so one lasso is undone in one step.
    if (kind != 2) v->ZoomToRows(std::max(m_y0, m_y1), std::min(m_y0, m_y1), kind == 1);
  }
  // Lasso mode chosen by the button lasts for one band unless latched. The command is posted and
  // so runs after this release has finished.
  if (!v->m_bLassoByKey && !v->m_bLassoLatched) {
    if (v->m_lassoButton) v->m_lassoButton->SendMessage(BM_SETCHECK, 0);
    v->PostMessage(WM_COMMAND, ID_AUDV_LASSO, 0);
  }
  v->SyncCurLaneToScroll();
}

// ------------------------------------------------------------- cancel and cursor

void CAudioToolSelect::Cancel() {
  CAudioView* v = m_pView;
  if (!v) return;
  // Ends any gesture from any state and may be called when none is running. The band and the drag
  // rectangle are removed by drawing them again, while the ruler is simply repainted.
  EndConfinement();
  switch (m_nState) {
    case RulerDragging: v->InvalidateRuler(); break;
    case Band: DrawBand(); break;
    case Dragging: DrawDragRect(); break;
    default: break;
  }
  if (m_nState == Pressed && v->m_hWnd) v->KillTimer(TimerDrag);
  SetToolCursor();
  m_nState = Idle;
}

void CAudioToolSelect::SetToolCursor() {
  CAudioView* v = m_pView;
  if (!v) return;
  const BOOL lasso = v->m_bLasso;
  // With Alt down the arrow is shown even over a clip, since a press would then start a band and
  // not move the clip.
  if (v->m_hit.bHit && v->m_hit.bInside && !AltDown())
    SetCursor(v->m_cursors[lasso ? CAudioView::CurLassoZoom : CAudioView::CurMoveClip]);
  else if (lasso)
    SetCursor(v->m_cursors[CAudioView::CurLassoZoom]);
  else
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}
