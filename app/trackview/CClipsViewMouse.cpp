// The clips pane's mouse and menu side: hit tests, the pointer shapes, the
// clip click, the lasso over clips, the Alt range over whole tracks, the
// zoom lasso, Now on a click, the editor on a double click, the context
// menu and the pane's own commands.
#include <algorithm>
#include <cstdlib>

#include "AfxCursor.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CClipProperties.h"
#include "CCmdCreateClips.h"
#include "CCmdDelete.h"
#include "CCmdMergeClips.h"
#include "CCmdSplitClips.h"
#include "CCmdUnlinkClips.h"
#include "CClipsView.h"
#include "CCommand.h"
#include "IPlugInCommands.h"
#include "CMenu.h"
#include "CRegKey.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CSplitterWndEx.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "CTrackView.h"
#include "CTrackViewFrame.h"
#include "CTrackViewOptionsDlg.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DocHints.h"
#include "IZoomControl.h"
#include "SniffAudioEvents.h"
#include "SongCmdRes.h"
#include "TrackViewRes.h"
#include "VnxDraw.h"

namespace {
constexpr char kTrackViewKey[] = "Track View";
constexpr UINT kAutoRepeatMs = 100;
// The rows of a lasso count where it covers more than this many pixels.
constexpr int kRowSlack = 4;
// A lasso narrower and lower than this is a click.
constexpr int kClickSize = 4;
// The view kinds a double click opens, by the viewer number 1..6.
constexpr int kViewerKinds[7] = {0, 32802, 32801, 32876, 32803, 32875, 32877};
// Viewer number 7 lies outside kViewerKinds: OpenClipViewer sends the pane's own properties
// command for it instead of opening a view.
constexpr int kViewerClipProperties = 7;

BOOL Playing() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}
}  // namespace

// Null when the pane has no frame or the frame is of another type, so callers test the result
// before using it.
CTrackViewFrame* CClipsView::Frame() const { return dynamic_cast<CTrackViewFrame*>(m_pFrame); }

// Without a ruler there is no grid: the time is only kept from going below zero.
LONG CClipsView::SnapTime(LONG t) const {
  CTimeRulerView* r = Ruler();
  return r ? r->m_snapGrid.SnapTime(t) : std::max<LONG>(0, t);
}

// Zero without a ruler, which makes the half steps that callers add or subtract vanish.
LONG CClipsView::SnapStep(LONG t) const {
  CTimeRulerView* r = Ruler();
  return r ? r->m_snapGrid.GetStep(t) : 0;
}

// --- hit tests ---

CStream* CClipsView::HitClipInTrack(LONG t, int nTrack) {
  CTarvelinDoc* doc = GetDocument();
  CTrack* track = doc ? doc->GetSeq()->GetTrack(nTrack) : nullptr;
  if (!track) return nullptr;
  CStream* best = nullptr;
  for (int c = 0; c < track->GetClipCount(); ++c) {
    CStream* clip = track->GetClip(c);
    const LONG s = clip->GetStartTime();
    // The clip's end comes from the width it is drawn with, not from its end time, so the hit area
    // matches what is on the screen. Both ends count as inside.
    if (s > t || t > s + XToTime(GetClipRect(clip).Width())) continue;
    // Where clips overlap, the one that starts last wins: with starts at 0 and 960 and t at 1000
    // inside both, the second is taken. Equal starts keep the first one found.
    if (!best || s > best->GetStartTime()) best = clip;
  }
  return best;
}

CStream* CClipsView::HitTest(int x, int y, BOOL bInner, int* pnTrack) {
  const int rh = std::max(1, GetRowHeight());
  if (y < 0) return nullptr;
  const int track = m_nTopTrack + y / rh;
  // Set before the clip is looked for, so the caller gets the track even where no clip is hit.
  // Above the pane (y below zero) it is left untouched.
  if (pnTrack) *pnTrack = track;
  CStream* clip = HitClipInTrack(m_nOrigin + XToTime(x), track);
  if (!clip) return nullptr;
  CTrackViewFrame* frame = Frame();
  // With two or more track lines the outer 4 pixels of a clip do not count as a hit. A press there
  // starts a lasso instead of picking up the clip.
  if (bInner && frame && frame->m_nTrackLines >= 2) {
    CRect r = GetClipRect(clip);
    r.DeflateRect(4, 4);
    if (!r.PtInRect(CPoint(x, y))) return nullptr;
  }
  return clip;
}

// --- selection helpers ---

void CClipsView::Announce() {
  if (CTarvelinDoc* doc = GetDocument()) doc->GetSelectionHolder().NotifyRangeChanged(this);
}

// Selects the clip alone when bReset is set, otherwise adds it to the selection. The selection is
// invalidated before and after the change, so that both the old and the new area are repainted.
void CClipsView::SelectOnlyClip(CStream* pClip, BOOL bReset) {
  CTrkEvtSelection* sel = GetDocument()->GetSelection();
  InvalidateSelection();
  if (bReset) sel->SelectNone();
  sel->SelectStream(pClip);
  InvalidateSelection();
  Announce();
}

void CClipsView::ExtendSelectionTo(LONG t) {
  CTarvelinDoc* doc = GetDocument();
  CTrkEvtSelection* sel = doc->GetSelection();
  // At least 1, so that the code below also works without a grid; half of 1 is 0, and both ends
  // are then snapped from t itself.
  const LONG step = SnapStep(t) > 0 ? SnapStep(t) : 1;
  const LONG a = SnapTime(t - step / 2), b = SnapTime(t + step / 2);
  LONG from = sel->GetFrom(), thru = sel->GetThru();
  // The click moves one end of the range, chosen by its middle. With 0 to 1920 the middle is 960,
  // so b at 2400 makes the range 0 to 2400. With 0 to 3840, a at 480 and b at 960, the start moves
  // to 480.
  const LONG mid = (from + thru) / 2;
  if (mid < b) thru = b;
  else if (a < mid) from = a;
  int lo = 0, hi = 0;
  if (sel->HasSelectedEvents()) {
    // -1 marks that no selected track has been found yet; the first one found sets lo, and each
    // later one moves hi.
    lo = -1;
    for (int n = 0; n < TRACK_ROW_COUNT; ++n)
      if (doc->GetSeq()->GetTrack(n) && sel->IsTrackSelected(n)) {
        if (lo < 0) lo = n;
        hi = n;
      }
    if (lo < 0) lo = 0;
  }
  // The same rule for the tracks, with the anchor set by the button press. From tracks 2 to 6,
  // anchor 8 gives 2 to 8, while anchor 3 shrinks the block to 3 to 6.
  if (m_nAnchorTrack > (lo + hi) / 2) hi = m_nAnchorTrack;
  else lo = m_nAnchorTrack;
  InvalidateSelection();
  // Cleared only now, because the old range and tracks had to be read first.
  sel->SelectNone();
  for (int n = lo; n <= hi; ++n) sel->SelectTrack(n, TRUE);
  sel->SetTimeRange(from, thru);
  InvalidateSelection();
  Announce();
}

// --- the lasso ---

CRect CClipsView::SnappedLasso(const CRect& tracker) const {
  // The tracker mixes units: left and right are song times, top and bottom are client pixels. The
  // result is in client pixels on all four sides.
  const int rh = std::max(1, GetRowHeight());
  const int base = TimeToX(m_nOrigin);
  LONG tl = std::min(tracker.left, tracker.right), tr = std::max(tracker.left, tracker.right);
  tl = std::max(tl, m_nOrigin);
  CRect r;
  // Each side is pushed outward by half a grid step before it is snapped.
  r.left = TimeToX(SnapTime(std::max<LONG>(0, tl - SnapStep(tl) / 2))) - base;
  r.right = TimeToX(SnapTime(tr + SnapStep(tr) / 2)) - base;
  const int top = std::max(0, (int)std::min(tracker.top, tracker.bottom));
  const int bottom = (int)std::max(tracker.top, tracker.bottom);
  // Top is rounded down to a row edge and bottom up: with rows of 20 pixels, 25 to 45 becomes 20
  // to 60. The bottom stops at the pane's edge.
  r.top = top / rh * rh;
  r.bottom = std::min<int>((bottom + rh - 1) / rh * rh, m_rcClient.Height());
  return r;
}

// Draws by inverting pixels, so a second call with the same rectangle erases the first. Callers
// must therefore erase before they change the tracker, the lasso mode or the scroll position;
// m_bLassoShown tells which state the screen is in.
void CClipsView::DrawLasso() {
  if (!m_hWnd) return;
  CClientDC dc(this);
  if (m_bLasso || m_bAltDown) {
    CRect r = SnappedLasso(m_rcTracker);
    // Mode 2 is drawn over the full height because it zooms time only; mode 1 over the full width
    // because it zooms tracks only. EndZoomLasso applies the same split.
    if (m_bLasso && m_nLassoMode == 2) r.top = 0, r.bottom = m_rcClient.Height();
    if (m_bLasso && m_nLassoMode == 1) r.left = 0, r.right = m_rcClient.Width();
    dc.InvertRect(&r);
  } else {
    CRect r(TimeToX(m_rcTracker.left - m_nOrigin), m_rcTracker.top, TimeToX(m_rcTracker.right - m_nOrigin),
            m_rcTracker.bottom);
    // A drag to the left or upward leaves the sides swapped until here.
    r.NormalizeRect();
    r.top = std::max<LONG>(0, r.top);
    dc.DrawFocusRect(&r);
  }
  m_bLassoShown = !m_bLassoShown;
}

// Scrolls while the lasso is near or past an edge. It may change p.y, m_nOrigin, m_nTopTrack and
// the tracker's rows, so the caller must work out positions again afterwards.
void CClipsView::AutoScroll(CPoint& p) {
  auto* splitter = dynamic_cast<CSplitterWndEx*>(GetParent());
  const int margin = 4 * CTrackView::GetCharWidth(), rh = std::max(1, GetRowHeight());
  const LONG origin = m_nOrigin;
  const int top = m_nTopTrack;
  // The scroll code carries the horizontal action in its low byte and the vertical one in its high
  // byte; 0xFF fills the half that is not wanted.
  auto scroll = [&](UINT code) {
    if (splitter) splitter->DoScroll(this, code, TRUE);
    else OnScroll(code, 0, TRUE);
  };
  if (p.x < margin && m_nOrigin >= 1) scroll(MAKEWORD(SB_LINELEFT, 0xFF));
  else if (p.x > m_rcClient.Width() - margin) scroll(MAKEWORD(SB_LINERIGHT, 0xFF));
  if (p.y < 0) {
    scroll(MAKEWORD(0xFF, SB_LINEUP));
    p.y = 0;
  } else if (p.y > m_rcClient.Height()) {
    scroll(MAKEWORD(0xFF, SB_LINEDOWN));
    p.y = m_rcClient.Height();
  }
  // The track view holds the top row for both panes, so this pane takes its value over after the
  // scroll.
  if (m_pTrackView) m_nTopTrack = m_pTrackView->m_nTopTrack;
  if (m_nTopTrack != top) {
    // The lasso stays on its tracks.
    const int dy = (top - m_nTopTrack) * rh;
    // Only the rows need moving, since left and right are times and do not depend on the scroll
    // position. If the top track goes from 3 to 4 with rows of 20 pixels, dy is -20.
    m_rcTracker.top += dy;
    m_rcTracker.bottom += dy;
  }
  // Asked for only if this call really moved the view, so the repeat stops once there is nothing
  // left to scroll.
  if (m_nOrigin != origin || m_nTopTrack != top) AutoRepeatMouse(m_hWnd, m_hWnd, kAutoRepeatMs);
}

// --- the mouse ---

BOOL CClipsView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) {
    OnCancelMode();
    *result = 0;
    return TRUE;
  }
  if (msg == WM_DROPFILES) {
    OnDropFiles((HDROP)w);
    *result = 0;
    return TRUE;
  }
  if (msg == WM_SETCURSOR) {
    // The pane sets its pointer on every mouse move.
    *result = TRUE;
    return TRUE;
  }
  return CView::OnWndMsg(msg, w, l, result);
}

// Serves both a cancelled gesture and the normal end of a lasso, as OnLButtonUp finishes through
// it. A clip press takes no capture, so its state is cleared separately, before the capture test.
void CClipsView::OnCancelMode() {
  if (m_nMouseMode == MouseClipPress) {
    m_nMouseMode = MouseIdle;
    m_pPressedClip = nullptr;
  }
  if (CTimeRulerView* r = Ruler()) r->m_nLineBeats = 1;
  if (CWnd::GetCapture() == this) {
    ClipCursor(nullptr);
    ReleaseCapture();
    // Takes the lasso off the screen if it is still drawn; a leftover would stay inverted.
    if (m_bLassoShown) DrawLasso();
    m_nMouseMode = MouseIdle;
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
  m_bLassoShown = FALSE;
  if (CTrackViewFrame* f = Frame())
    if (f->m_hWnd) f->SetFocus();
}

void CClipsView::OnLButtonDown(UINT flags, CPoint p) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  CTrkEvtSelection* sel = doc->GetSelection();
  CTimeRulerView* ruler = Ruler();
  if (ruler) ruler->m_nLineBeats = 4;
  m_bDblClkPending = FALSE;
  m_bShiftDown = (flags & MK_SHIFT) != 0;
  m_bCtrlDown = (flags & MK_CONTROL) != 0;
  // The mouse flags carry Shift and Ctrl but not Alt, so Alt is read from the keyboard state.
  m_bAltDown = GetKeyState(VK_MENU) < 0;
  const int rh = std::max(1, GetRowHeight());
  const LONG t = m_nOrigin + XToTime(p.x);
  // With the lasso tool or Alt the clips are ignored, so a lasso can also start on top of one.
  CStream* clip = m_bLasso || m_bAltDown ? nullptr : HitTest(p.x, p.y, TRUE);
  if (!clip) {
    m_nAnchorTrack = m_nTopTrack + std::max(0, (int)p.y) / rh;
    if (m_bAltDown && m_bShiftDown && !m_bLasso) {
      ExtendSelectionTo(t);
      return;
    }
    // A plain press or an Alt press starts from an empty selection. Shift or Ctrl keeps it for the
    // lasso to add to, and the lasso tool leaves it alone.
    if (!m_bLasso && (m_bAltDown || (!m_bShiftDown && !m_bCtrlDown))) {
      InvalidateSelection();
      sel->SelectNone();
      Announce();
    }
    m_nMouseMode = MouseLasso;
    SetCapture();
    SetFocus();
    // Times for left and right, pixels for top and bottom, so the start stays at its place in the
    // song when the pane scrolls.
    m_rcTracker = CRect(t, p.y, t, p.y);
    // Pending repaints must happen before the lasso is drawn; painted later, they would wipe part
    // of it and the next inversion would leave marks.
    UpdateWindow();
    m_bLassoShown = FALSE;
    DrawLasso();
    return;
  }
  // A press on a clip: a drag of the selection starts once the pointer
  // moves away; a press that ends where it began is a click.
  const BOOL wasSelected = sel->IsStreamSelected(clip) &&
                           ((t >= sel->GetFrom() && t < sel->GetThru()) || sel->IsStreamWhollySelected(clip, TRUE));
  // A partly selected clip pressed outside the selected time counts as not selected: with a range
  // of 960 to 1920, a press at 480 selects the clip anew.
  if (!wasSelected) SelectOnlyClip(clip, !m_bShiftDown && !m_bCtrlDown);
  m_nMouseMode = MouseClipPress;
  m_ptClipPress = p;
  m_pPressedClip = clip;
  // Tells EndClipClick whether this press already changed the selection.
  m_bPressedWasSelected = wasSelected;
}

// Finishes a press that did not become a drag. A clip that was not selected got selected at the
// press, so only one that already was changes here: Ctrl takes it out, a plain click leaves it as
// the only one, and Shift alone changes nothing.
void CClipsView::EndClipClick(UINT flags) {
  CTarvelinDoc* doc = GetDocument();
  // A modifier counts if it was down at the press or is down now.
  const BOOL ctrl = (flags & MK_CONTROL) != 0 || m_bCtrlDown, shift = (flags & MK_SHIFT) != 0 || m_bShiftDown;
  m_nMouseMode = MouseIdle;
  CStream* clip = m_pPressedClip;
  m_pPressedClip = nullptr;
  if (doc && clip && m_bPressedWasSelected && (ctrl || !shift)) {
    CTrkEvtSelection* sel = doc->GetSelection();
    InvalidateSelection();
    if (ctrl) {
      sel->DeselectStream(clip);
    } else {
      sel->SelectNone();
      sel->SelectStream(clip);
    }
    InvalidateSelection();
    Announce();
  }
  if (CTimeRulerView* r = Ruler()) r->m_nLineBeats = 1;
  if (CTrackViewFrame* f = Frame())
    if (f->m_hWnd) f->SetFocus();
}

void CClipsView::OnMouseMove(UINT flags, CPoint p) {
  if (m_nMouseMode == MouseClipPress) {
    // Without capture the button can be released outside the pane unseen; the first move without
    // the button then ends the click.
    if (!(flags & MK_LBUTTON)) return EndClipClick(flags);
    // Both distances must stay under 4 pixels to remain a click: a move of 3 and 3 does, a move of
    // 4 and 0 starts the drag.
    if (std::abs((int)(p.x - m_ptClipPress.x)) < kClickSize && std::abs((int)(p.y - m_ptClipPress.y)) < kClickSize)
      return;
    CStream* clip = m_pPressedClip;
    const DROPEFFECT r = StartClipDrag(m_ptClipPress, clip);
    // Nothing was dropped, so the gesture ends as a click would.
    if (r == DROPEFFECT_NONE) return EndClipClick(flags);
    // The press is forgotten before the delete below, which may remove the pressed clip.
    m_nMouseMode = MouseIdle;
    m_pPressedClip = nullptr;
    // Dropped in another pane or program: the move leaves this song.
    if (r == DROPEFFECT_MOVE)
      if (CTarvelinDoc* doc = GetDocument()) CCmdDelete::RunOnSelection(doc->GetSelection());
    if (CTimeRulerView* ruler = Ruler()) ruler->m_nLineBeats = 1;
    if (CTrackViewFrame* f = Frame())
      if (f->m_hWnd) f->SetFocus();
    return;
  }
  // No lasso is running, so the move only sets the pointer. Alt shows the arrow even over a clip,
  // because a press would start a lasso there.
  if (m_nMouseMode != MouseLasso || CWnd::GetCapture() != this) {
    HCURSOR c = nullptr;
    if (m_bLasso) c = m_hLassoZoom;
    else if (GetKeyState(VK_MENU) >= 0 && HitTest(p.x, p.y, TRUE)) c = m_hMoveClip;
    ::SetCursor(c ? c : LoadCursor(nullptr, IDC_ARROW));
    return;
  }
  const LONG t = m_nOrigin + XToTime(p.x);
  const BOOL inside = p.x >= 0 && p.y >= 0 && p.x < m_rcClient.Width() && p.y < m_rcClient.Height();
  // A snapped lasso often looks the same after a small move. Then the new corner is recorded
  // without redrawing, which avoids flicker. Outside the pane this shortcut is not taken, so that
  // scrolling goes on.
  if ((m_bLasso || m_bAltDown) && inside) {
    CRect moved = m_rcTracker;
    moved.right = t;
    moved.bottom = p.y;
    if (SnappedLasso(moved) == SnappedLasso(m_rcTracker)) {
      m_rcTracker = moved;
      return;
    }
  }
  // Erased before the scroll and before the tracker changes, or the old image could no longer be
  // inverted back.
  if (m_bLassoShown) DrawLasso();
  AutoScroll(p);
  // Computed again rather than taken from t, as AutoScroll may have moved the origin.
  m_rcTracker.right = m_nOrigin + XToTime(p.x);
  m_rcTracker.bottom = p.y;
  DrawLasso();
}

// During a lasso the right button steps through the modes 0, 1, 2 and back to 0. The old shape is
// erased first because the mode is part of how it is drawn.
void CClipsView::OnRButtonDown(UINT flags, CPoint p) {
  if (!(flags & MK_LBUTTON) || m_nMouseMode != MouseLasso) return;
  if (m_bLassoShown) DrawLasso();
  m_nLassoMode = (m_nLassoMode + 1) % 3;
  DrawLasso();
}

// Only notes the double click; the viewer opens at the button release that follows it, in
// OnLButtonUp.
void CClipsView::OnLButtonDblClk(UINT flags, CPoint p) {
  if (CWnd::GetCapture() != this) m_bDblClkPending = TRUE;
}

void CClipsView::OnLButtonUp(UINT flags, CPoint p) {
  if (m_nMouseMode == MouseClipPress) return EndClipClick(flags);
  CTarvelinDoc* doc = GetDocument();
  if (CTimeRulerView* r = Ruler()) r->m_nLineBeats = 1;
  if (!doc || CWnd::GetCapture() != this) {
    if (m_bDblClkPending && doc) {
      m_bDblClkPending = FALSE;
      OpenClipViewer(flags, p.x, p.y);
    } else {
      OnCancelMode();
    }
    return;
  }
  if (m_nMouseMode != MouseLasso) {
    OnCancelMode();
    return;
  }
  p.x = std::max<LONG>(0, p.x);
  p.y = std::max<LONG>(0, p.y);
  CSeq* seq = doc->GetSeq();
  CTrkEvtSelection* sel = doc->GetSelection();
  const BOOL shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
  // Now follows the middle of the lasso as drawn; never while playing.
  if (m_nLassoMode != 1 && !Playing()) {
    // The sum is formed in 64 bits because two large times could overflow a LONG.
    const LONG mid = std::max<LONG>(0, (LONG)(((long long)m_rcTracker.left + m_rcTracker.right) / 2));
    if (mid != seq->GetNow()) {
      seq->SetNow(mid);
      doc->NotifyViews(nullptr, HINT_NOW_TIME, mid);
    }
  }
  // Must come before the tracker takes the release point, since erasing needs the rectangle that
  // was drawn.
  if (m_bLassoShown) DrawLasso();
  m_nMouseMode = MouseIdle;
  m_rcTracker.right = m_nOrigin + XToTime(p.x);
  m_rcTracker.bottom = p.y;
  m_rcTracker.NormalizeRect();
  const LONG tl = m_rcTracker.left, tr = m_rcTracker.right;
  const int top = m_rcTracker.top, bottom = m_rcTracker.bottom;
  // Less than 4 pixels wide and high without modifiers is a click on empty space: Now goes to the
  // snapped time and the selection is cleared.
  if (!Playing() && !m_bLasso && !m_bAltDown && !shift && !ctrl && TimeToX(tr - tl) < kClickSize &&
      bottom - top < kClickSize) {
    const LONG now = SnapTime(tl);
    if (now != seq->GetNow()) {
      seq->SetNow(now);
      doc->NotifyViews(nullptr, HINT_NOW_TIME, now);
    }
    InvalidateSelection();
    sel->SelectNone();
    Announce();
    OnCancelMode();
    return;
  }
  // A lasso without any length in time selects no clips.
  if (tl == tr && !m_bAltDown && !m_bLasso) {
    OnCancelMode();
    return;
  }
  if (m_bAltDown || m_bLasso) {
    const int rh = std::max(1, GetRowHeight());
    const int releaseTrack = m_nTopTrack + (int)p.y / rh;
    // Track numbers rather than pixels, so the block stays right if the pane scrolled during the
    // drag, and either direction works.
    const int lo = std::min(m_nAnchorTrack, releaseTrack), hi = std::max(m_nAnchorTrack, releaseTrack);
    const LONG a = SnapTime(std::max<LONG>(0, tl - SnapStep(tl) / 2));
    // The range ends one unit before the snapped end, so a grid line at 1920 gives 1919. It never
    // falls below a, even when both ends snap to the same time.
    const LONG b = std::max(a, SnapTime(std::max<LONG>(0, tr + SnapStep(tr) / 2)) - 1);
    if (m_bLasso) {
      EndZoomLasso(a, tl, tr, b, lo, hi, bottom - top);
    } else {
      sel->SetTimeRange(a, b);
      for (int n = lo; n <= hi; ++n)
        if (seq->GetTrack(n)) sel->SelectTrack(n, TRUE);
      InvalidateSelection();
    }
  } else {
    EndLassoOnClips(tl, tr, top, bottom);
  }
  Announce();
  OnCancelMode();
}

// Selects clips by the rows and times the lasso covers. Without Ctrl it only adds clips; with Ctrl
// at the release each clip it takes is switched on or off.
void CClipsView::EndLassoOnClips(LONG tl, LONG tr, int nTop, int nBottom) {
  CTarvelinDoc* doc = GetDocument();
  CTrkEvtSelection* sel = doc->GetSelection();
  const BOOL ctrl = GetKeyState(VK_CONTROL) < 0;
  const int rh = std::max(1, GetRowHeight());
  const int xl = TimeToX(tl - m_nOrigin), xr = TimeToX(tr - m_nOrigin);
  BOOL changed = FALSE;
  for (int row = std::max(0, nTop / rh); row <= nBottom / rh; ++row) {
    // The part of the row the lasso covers, both ends counted.
    const int covered = std::min(nBottom + 1, (row + 1) * rh) - std::max(nTop, row * rh);
    CTrack* t = doc->GetSeq()->GetTrack(m_nTopTrack + row);
    // With rows of 20 pixels and a lasso from 18 to 45, row 0 has 2 pixels covered and is skipped,
    // while row 2 has 6 and counts.
    if (covered <= kRowSlack || !t) continue;
    for (int c = 0; c < t->GetClipCount(); ++c) {
      CStream* clip = t->GetClip(c);
      // The lasso must enclose the clip, with 4 pixels of slack at each end: from 100 to 300 it
      // takes a clip drawn from 97 to 303, but not one that ends at 310.
      if (xl > TimeToX(clip->GetStartTime() - m_nOrigin) + 4 || TimeToX(clip->GetEndTime() - m_nOrigin) - 4 > xr)
        continue;
      const BOOL selected = sel->IsStreamSelected(clip);
      if (selected && !ctrl) continue;
      // Invalidated once before the first change, while the old selection is still known, and once
      // after the last.
      if (!changed) InvalidateSelection();
      changed = TRUE;
      if (selected) sel->DeselectStream(clip);
      else sel->SelectStream(clip);
    }
  }
  if (changed) InvalidateSelection();
}

// a and b are the snapped ends used for zooming; tl and tr are the raw ones, needed to tell a
// click from a drag.
void CClipsView::EndZoomLasso(LONG a, LONG tl, LONG tr, LONG b, int lo, int hi, int nHeight) {
  CTarvelinDoc* doc = GetDocument();
  CTrackViewFrame* frame = Frame();
  CTimeRulerView* ruler = Ruler();
  CTrackView* grid = m_pTrackView;
  if (!frame || !ruler || !grid) return;
  // A click zooms one step in, or out with Alt, and then centers on the clicked time and track.
  if (tl == tr || nHeight == 0) {
    if (m_bAltDown) {
      frame->ZoomOutVertical(FALSE);
      ruler->OnZoomOut();
    } else {
      frame->ZoomInVertical(FALSE);
      ruler->OnZoomIn();
    }
    ruler->CenterOnTime(a);
    const int rows = m_rcClient.Height() / std::max(1, GetRowHeight());
    // Puts the track in the middle row: with 10 rows, track 12 gives a top track of 7, and track 3
    // gives 0.
    grid->m_nTopTrack = std::max(0, lo - rows / 2);
    m_nTopTrack = grid->m_nTopTrack;
    const int old = doc->GetCurrentTrack();
    doc->SetCurrentTrack(lo);
    doc->NotifyViews(this, 21, (LPARAM)(DWORD)MAKELONG(old, lo));
    grid->Invalidate();
    Invalidate();
  } else {
    if (m_nLassoMode != 2) frame->ZoomToTracks(lo, hi, TRUE);
    if (m_nLassoMode != 1) ruler->ZoomToRange(a, b);
    grid->UpdateVScrollBar();
    if (IZoomControl* f = frame->HorzFader()) f->SetPos((float)ruler->m_nZoom, FALSE);
    if (IZoomControl* f = frame->VertFader()) f->SetPos((float)frame->m_nTrackLines, FALSE);
  }
  // Unless m_bLassoKey is set, the tool serves for one lasso only. The command is posted, not
  // sent, so it runs after the current mouse handling has finished with the lasso state.
  if (!grid->m_bLassoKey) {
    frame->SetLassoButton(FALSE);
    frame->PostMessage(WM_COMMAND, ID_TRKV_LASSO, 0);
  }
}

// --- double click, context menu, commands ---

void CClipsView::OpenClipViewer(UINT nFlags, int x, int y) {
  CTarvelinDoc* doc = GetDocument();
  const int rh = std::max(1, GetRowHeight());
  int track = 0;
  if (!doc || y < 0 || m_nTopTrack + y / rh >= TRACK_ROW_COUNT) return;
  CStream* clip = HitTest(x, y, FALSE, &track);
  if (!clip) return;
  CTrkEvtSelection* sel = doc->GetSelection();
  const BOOL shift = (nFlags & MK_SHIFT) != 0, ctrl = (nFlags & MK_CONTROL) != 0;
  // A plain double click leaves just this clip selected, Shift adds it, and Ctrl keeps the
  // selection as it is.
  if (!shift && !ctrl && sel->HasSelectedEvents()) {
    InvalidateSelection();
    sel->SelectNone();
  }
  if (!sel->IsStreamSelected(clip) && !ctrl) SelectOnlyClip(clip, FALSE);
  if (doc->GetCurrentTrack() != track && !Playing() && m_pTrackView)
    m_pTrackView->MoveFocus(CTrackView::kKeepFocusColumn, track - m_pTrackView->m_nTopTrack);
  const CLIPSVIEWOPTIONS& o = GetOptions();
  // The choice depends on the whole selection, which is why it is made after the selection has
  // been updated.
  const int viewer = SniffAudioEvents(sel) ? o.nAudioViewer : o.nMidiViewer;
  if (viewer >= 1 && viewer <= 6) {
    OpenViewOfKind(doc, kViewerKinds[viewer]);
    doc->NotifyViews(this, HINT_NOW_TIME, doc->GetSeq()->GetNow());
  } else if (viewer == kViewerClipProperties) {
    SendMessage(WM_COMMAND, ID_CLIPS_PROPERTIES, 0);
  }
}

void CClipsView::OnContextMenu(CWnd*, CPoint p) {
  CTarvelinDoc* doc = GetDocument();
  // No menu while a window of this program holds the mouse, as during a lasso.
  if (!doc || CWnd::GetCapture()) return;
  CPoint client = p;
  ScreenToClient(&client);
  const int rh = std::max(1, GetRowHeight());
  if (client.y < 0 || m_nTopTrack + client.y / rh >= TRACK_ROW_COUNT) return;
  const int row = client.y / rh;
  CTrkEvtSelection* sel = doc->GetSelection();
  if (CStream* clip = HitTest(client.x, client.y, FALSE)) {
    // A clip that is already selected keeps the whole selection, so the menu's commands can act on
    // all of it.
    if (!sel->IsStreamSelected(clip)) {
      if (sel->HasSelectedEvents()) {
        InvalidateSelection();
        sel->SelectNone();
      }
      SelectOnlyClip(clip, FALSE);
    }
  }
  if (doc->GetCurrentTrack() != m_nTopTrack + row && m_pTrackView)
    m_pTrackView->MoveFocus(CTrackView::kKeepFocusColumn, m_nTopTrack + row - m_pTrackView->m_nTopTrack);
  if (!Playing() && GetOptions().bSetNowOnRightClick) {
    const LONG t = SnapTime(m_nOrigin + XToTime(client.x));
    if (t != doc->GetSeq()->GetNow()) {
      doc->GetSeq()->SetNow(t);
      doc->NotifyViews(nullptr, HINT_NOW_TIME, t);
    }
  }
  CMenu menu;
  CMenu* popup = menu.LoadMenu(IDR_CLIPS_POPUP) ? menu.GetSubMenu(0) : nullptr;
  if (!popup) return;
  // The plug-in managers fill their placeholders (or take them out).
  IPlugInCommands::BuildMenus(popup, FALSE);
  TrackPaneMenu(popup, p, this, doc);
}

// Takes ownership of the command. It goes to the undo history if it ran and can be undone;
// otherwise it is deleted here.
void CClipsView::RunCommand(CCommand* pCmd) {
  CTarvelinDoc* doc = GetDocument();
  if (!pCmd) return;
  if (doc && pCmd->Execute(doc->GetSelection()) && pCmd->CanUndo()) doc->GetUndoHistory().Add(pCmd);
  else delete pCmd;
}

void CClipsView::OnViewOptions() {
  CLIPSVIEWOPTIONS& o = GetOptions();
  CTrackViewOptionsDlg dlg(this);
  dlg.m_bVerticalRules.m_bValue = o.bVerticalRules;
  dlg.m_bDrawClipNames.m_bValue = o.bDrawClipNames;
  dlg.m_bDrawClipContents.m_bValue = o.bDrawClipContents;
  dlg.m_bSetNowOnRightClick.m_bValue = o.bSetNowOnRightClick;
  dlg.m_bAudioAsDb.m_bValue = o.bAudioAsDb;
  dlg.m_bUseMinClipWidth.m_bValue = o.bUseMinClipWidth;
  dlg.m_nMinClipWidth.m_nValue = o.nMinClipWidth;
  dlg.m_nAudioViewer = o.nAudioViewer;
  dlg.m_nMidiViewer = o.nMidiViewer;
  if (dlg.DoModal() != IDOK) return;
  // Compared before the options are overwritten. The negations reduce both to 0 or 1, so two
  // different nonzero values do not count as a change.
  const BOOL dbChanged = !dlg.m_bAudioAsDb.m_bValue != !o.bAudioAsDb;
  o.bVerticalRules = dlg.m_bVerticalRules.m_bValue;
  o.bDrawClipNames = dlg.m_bDrawClipNames.m_bValue;
  o.bDrawClipContents = dlg.m_bDrawClipContents.m_bValue;
  o.bSetNowOnRightClick = dlg.m_bSetNowOnRightClick.m_bValue;
  o.bAudioAsDb = dlg.m_bAudioAsDb.m_bValue;
  o.bUseMinClipWidth = dlg.m_bUseMinClipWidth.m_bValue;
  o.nMinClipWidth = dlg.m_nMinClipWidth.m_nValue;
  o.nAudioViewer = dlg.m_nAudioViewer;
  o.nMidiViewer = dlg.m_nMidiViewer;
  if (dbChanged && m_pTrackView && m_pTrackView->m_hWnd) {
    m_pTrackView->Invalidate();
    m_pTrackView->UpdateWindow();
  }
  CRegKey key(kTrackViewKey, TRUE, REGHIVE_CURRENT_USER);
  key.SetDword("VerticalRules", o.bVerticalRules ? 1 : 0);
  key.SetDword("DrawClipNames", o.bDrawClipNames ? 1 : 0);
  key.SetDword("DrawClipContents", o.bDrawClipContents ? 1 : 0);
  key.SetDword("SetNowOnRightClick", o.bSetNowOnRightClick ? 1 : 0);
  key.SetDword("AudioAsDb", o.bAudioAsDb ? 1 : 0);
  key.SetDword("UseMinClipWidth", o.bUseMinClipWidth ? 1 : 0);
  key.SetDword("MinClipWidth", (DWORD)o.nMinClipWidth);
  key.SetDword("AudioViewer", (DWORD)o.nAudioViewer);
  key.SetDword("MidiViewer", (DWORD)o.nMidiViewer);
  if (m_hWnd) Invalidate(TRUE);
}

void CClipsView::InstallCommands() {
  // Shared by the commands that need selected events; without a document they are disabled.
  auto hasEvents = [this](CCmdUI* ui) {
    CTarvelinDoc* doc = GetDocument();
    ui->Enable(doc && doc->GetSelection()->HasSelectedEvents());
  };
  OnCommandId(ID_CLIPS_VIEW_OPTIONS, [this] { OnViewOptions(); });
  OnUpdateCommandUI(ID_CLIPS_VIEW_OPTIONS, [](CCmdUI* ui) { ui->Enable(TRUE); });
  // A new command object for each use, because RunCommand hands it to the history or deletes it.
  OnCommandId(ID_EDIT_CREATECLIPS, [this] { RunCommand(new CCmdCreateClips); });
  OnUpdateCommandUI(ID_EDIT_CREATECLIPS, hasEvents);
  OnCommandId(ID_CLIPS_SPLIT, [this] { RunCommand(new CCmdSplitClips); });
  OnUpdateCommandUI(ID_CLIPS_SPLIT, hasEvents);
  OnCommandId(ID_CLIPS_COMBINE, [this] { RunCommand(new CCmdMergeClips); });
  OnUpdateCommandUI(ID_CLIPS_COMBINE, hasEvents);
  OnCommandId(ID_CLIPS_UNLINK, [this] { RunCommand(new CCmdUnlinkClips); });
  // Unlinking needs linked clips, so selected events alone do not enable it.
  OnUpdateCommandUI(ID_CLIPS_UNLINK, [this](CCmdUI* ui) {
    CTarvelinDoc* doc = GetDocument();
    ui->Enable(doc && doc->GetSelection()->HasLinkedClips());
  });
  OnCommandId(ID_CLIPS_PROPERTIES, [this] {
    if (CTarvelinDoc* doc = GetDocument()) CClipProperties::Run(doc->GetSelection(), this);
  });
  OnUpdateCommandUI(ID_CLIPS_PROPERTIES, hasEvents);
}
