/*
 * Turns mouse gestures on the piano roll grid into selection, zoom, note edits and sound, with one
 * class for each tool. A press captures the mouse and records where it began, moves update
 * temporary feedback, and the release commits the result through undoable commands or the
 * document's drag hook. A cancel goes through the same release code with special flag values, so
 * feedback and capture are cleaned up in one place. Shapes drawn by inversion must be erased with
 * the same state and geometry that drew them, before anything scrolls or changes.
 */
#include "CNoteTool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "AfxCursor.h"
#include "CDocCommandHooks.h"
#include "CEvtSel.h"
#include "CGdiObject.h"
#include "CInsertEvent.h"
#include "CPianoRollLabelView.h"
#include "CPianoRollView.h"
#include "CPianoRollViewFrame.h"
#include "CRemoveEvent.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CSplitterWndEx.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "PianoRollRes.h"
#include "PianoRollShared.h"
#include "SeqEngine.h"
#include "VnxDraw.h"

namespace {
constexpr UINT kHoldTimer = 1;
// A press on a note held this long becomes a drag even if the mouse has not moved.
constexpr UINT kHoldMs = 300;
constexpr int kDragStart = 3;  // pixels both ways before a press drags

BOOL IsNote(const CEvent& e) { return e.GetType() == CEvent::Note; }
// These two values arrive in place of the mouse key flags, so they are compared whole and not
// tested as bits.
BOOL Cancelled(UINT nFlags) { return nFlags == CTool::kCancelFlags || nFlags == CTool::kDeleteFlags; }
BOOL AltHeld() { return GetKeyState(VK_MENU) < 0; }


CTrkEvtSelection* SelectionOf(CPianoRollView* g) {
  CTarvelinDoc* doc = g->GetDocument();
  return doc ? doc->GetSelection() : nullptr;
}

void NotifySelection(CPianoRollView* g) {
  if (CTarvelinDoc* doc = g->GetDocument()) doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}

// Scrolls the grid one line when the point left the pane, keeping the
// point on its edge; the shift of the content in pixels (x, y).
CPoint AutoScroll(CPianoRollView* g, CPoint& p, BOOL bHorz, BOOL bVert) {
  CPoint moved(0, 0);
  const CRect& rc = g->m_rcClient;
  if (bHorz && (p.x < 0 || p.x >= rc.right)) {
    const BOOL left = p.x < 0;
    p.x = left ? 0 : std::max(0, (int)rc.right - 1);
    const LONG before = g->m_nLeft;
    CSplitterWndEx::ScrollPane(g, left ? SB_LINELEFT : SB_LINERIGHT, 0, TRUE);
    // At the end of the scroll range nothing moves, and the shift must then stay 0 or the callers'
    // rectangles would drift from the notes. Scrolling left pushes the content right, hence the
    // positive sign.
    if (g->m_nLeft != before) moved.x = left ? g->TimeToX(g->m_nTimebase) : -g->TimeToX(g->m_nTimebase);
  }
  if (bVert && (p.y < 0 || p.y >= rc.bottom)) {
    const BOOL up = p.y < 0;
    p.y = up ? 0 : std::max(0, (int)rc.bottom - 1);
    const int before = g->GetTopPitch();
    CSplitterWndEx::ScrollPane(g, up ? SB_LINEUP : SB_LINEDOWN, 0, FALSE);
    if (g->GetTopPitch() != before) moved.y = up ? g->KH() : -g->KH();
  }
  return moved;
}
}  // namespace

// --- the base ---

CPianoRollView* CNoteTool::Grid(CView* pView) { return dynamic_cast<CPianoRollView*>(pView); }

HCURSOR CNoteTool::LoadToolCursor(UINT nId) { return LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nId)); }

// Shows the exact time under the pointer; the Select and Draw tools have their own handlers that
// show the snapped time.
void CNoteTool::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CTool::OnMouseMove(pView, nFlags, p);
  if (auto* grid = Grid(pView)) grid->ShowReadout(grid->m_nLeft + grid->XToTime(p.x), grid->YToPitch(p.y), FALSE);
}

// --- Select ---

CNoteToolSelect::CNoteToolSelect() {
  SetToolCursor(LoadCursor(nullptr, IDC_ARROW));
  m_hMove = LoadToolCursor(IDC_PROLL_DRAGMOVE);
  m_hCopy = LoadToolCursor(IDC_PROLL_DRAGCOPY);
  m_hLasso = LoadToolCursor(IDC_PROLL_LASSOZOOM);
}

CNoteToolSelect::~CNoteToolSelect() {
  for (HCURSOR h : {m_hMove, m_hCopy, m_hLasso}) {
    if (!h) continue;
    if (GetCursor() == h) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    DestroyCursor(h);
  }
}

// Decides between the two gestures: on a note the state becomes Pressed and may turn into a drag,
// on empty grid a band starts. Selection changes are gathered in one flag so that the views are
// told at most once.
void CNoteToolSelect::OnLButtonDown(CView* pView, UINT nFlags, CPoint p) {
  CPianoRollView* g = Grid(pView);
  CTrkEvtSelection* sel = g ? SelectionOf(g) : nullptr;
  if (!sel) return;
  const BOOL keys = (nFlags & (MK_SHIFT | MK_CONTROL)) != 0;
  CStream* clip = nullptr;
  int index = -1;
  BOOL changed = FALSE;
  m_press = p;
  if (g->HitTest(p.x, p.y, &clip, &index, nullptr)) {
    m_bWasSelected = g->IsNoteSelected(clip, index);
    // A press on a note that is already selected keeps the whole selection, so a group can be
    // dragged by one member. An unselected note replaces the selection unless Shift, Ctrl or the
    // lasso is on.
    if (!m_bWasSelected && !keys && !g->m_bLasso) {
      g->InvalidateSelectedNotes();
      changed = !sel->IsEventSelectionEmpty();
      sel->DeselectAllEvents();
    }
    if (!m_bWasSelected) {
      sel->SelectEvent(clip, index);
      g->InvalidateNote(clip, index);
      changed = TRUE;
    }
    m_nState = Pressed;
    g->SetTimer(kHoldTimer, kHoldMs, nullptr);
    g->SetCapture();
    m_rect = g->GetSelectedNotesRect();
    m_nStartLeft = m_rect.left;
    m_nStartTop = m_rect.top;
    // How far, in pixels, the selection's left edge lies from its snapped place: an edge at 53
    // that snaps to 50 gives 3. Note that the Draw tool keeps its offset in ticks.
    m_nSnapOffset = m_rect.left - g->TimeToX(g->SnapTimeAtX(m_rect.left) - g->m_nLeft);
    m_offset = CPoint(p.x - m_rect.left, p.y - m_rect.top);
    ShowDragReadout(g, p.x, p.y);
  } else {
    m_nState = Banding;
    g->SetCapture();
    if (!keys && !g->m_bLasso) {
      g->InvalidateSelectedNotes();
      changed = !sel->IsEventSelectionEmpty();
      sel->DeselectAllEvents();
    }
    m_rect = CRect(p.x, p.y, p.x, p.y);
  }
  if (changed) NotifySelection(g);
}

// While a band is pulled, the right button steps the lasso through 0 (both axes), 1 (pitch) and 2
// (time). The old shape goes first, because InvertShape picks its lines by the axis and would
// otherwise invert different ones.
void CNoteToolSelect::OnRButtonDown(CView* pView, UINT, CPoint) {
  CPianoRollView* g = Grid(pView);
  if (!g || m_nState != Banding) return;
  EraseShape(g);
  g->m_nLassoAxis = (g->m_nLassoAxis + 1) % 3;
  DrawShape(g);
}

void CNoteToolSelect::OnTimer(CView* pView, UINT_PTR nId) {
  CPianoRollView* g = Grid(pView);
  if (!g || nId != kHoldTimer) return;
  if (g->m_bLasso && m_hLasso) SetCursor(m_hLasso);
  if (m_nState == Pressed) {
    m_nState = Dragging;
    SetCursor(GetKeyState(VK_CONTROL) < 0 ? m_hCopy : m_hMove);
    DrawShape(g);
  }
  // The timer serves once. A drag begun by movement leaves it running, and its first tick then
  // ends here without further effect on the drag.
  g->KillTimer(kHoldTimer);
}

void CNoteToolSelect::OnCtrlKey(CView*, BOOL bDown) {
  if (m_nState != Dragging) return;
  SetCursor(bDown ? m_hCopy : m_hMove);
  // The pointer put on its own place, so that the new shape shows at once.
  POINT at;
  if (GetCursorPos(&at)) SetCursorPos(at.x, at.y);
}

void CNoteToolSelect::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CPianoRollView* g = Grid(pView);
  if (!g) return;
  if (CWnd::GetCapture() != g || m_nState == Idle) {
    SetCursor(g->m_bLasso && m_hLasso ? m_hLasso : GetToolCursor());
    g->ShowReadout(g->SnapTimeAtX(p.x), g->YToPitch(p.y), FALSE);
    return;
  }
  if (m_nState == Pressed) {
    // Three pixels along either axis are enough: a move of (3, 0) starts the drag, one of (2, 2)
    // does not.
    if (std::abs(p.x - m_press.x) < kDragStart && std::abs(p.y - m_press.y) < kDragStart) return;
    m_nState = Dragging;
    SetCursor((nFlags & MK_CONTROL) ? m_hCopy : m_hMove);
  }
  // The shape must be gone before the scroll, which would carry its inverted pixels along, and
  // before m_rect changes.
  EraseShape(g);
  const CPoint moved = AutoScroll(g, p, TRUE, TRUE);
  m_rect.OffsetRect(moved.x, moved.y);
  // The start position follows the content, so the distance dragged is still measured from the
  // same notes after scrolling.
  m_nStartLeft += moved.x;
  m_nStartTop += moved.y;
  if (m_nState == Banding) {
    // The far corner is set to the pointer, so of the scroll shift just the anchored corner keeps
    // its part and stays on the same time and pitch.
    m_rect.right = p.x;
    m_rect.bottom = p.y;
  } else {
    // Puts the rectangle's top left corner at the pointer minus the grab offset, wherever it was
    // before.
    m_rect.OffsetRect(p.x - m_offset.x - m_rect.left, p.y - m_offset.y - m_rect.top);
    ShowDragReadout(g, p.x, p.y);
  }
  DrawShape(g);
  if (moved.x || moved.y) AutoRepeatMouse(g->m_hWnd, g->m_hWnd, 100);
}

void CNoteToolSelect::ShowDragReadout(CPianoRollView* g, int x, int y) {
  LONG t = g->SnapTimeAtX(x);
  if (g->m_pRuler && !g->m_pRuler->m_bSnapMoveTo) t += g->XToTime(m_nSnapOffset);
  g->ShowReadout(t, g->YToPitch(y), FALSE);
}

// Gives the place where the drop would land, not the raw mouse position: the left edge is snapped,
// and in the mode that moves by grid steps the original distance from the grid is added back.
CRect CNoteToolSelect::DragRectOnScreen(CPianoRollView* g) const {
  const BOOL moveBy = g->m_pRuler && !g->m_pRuler->m_bSnapMoveTo;
  int left = g->TimeToX(g->SnapTimeAtX(m_rect.left) - g->m_nLeft);
  if (moveBy) left += m_nSnapOffset;
  // Whole rows: the rows the mouse crossed since the press.
  const int K = std::max(1, g->KH());
  // With rows 10 high, a selection at top 30 grabbed 4 below it was pressed at 34. With the
  // pointer at 57, m_rect.top is 53, so 57 / 10 - 34 / 10 = 2 rows and the outline's top is 50.
  const int rows = (m_rect.top + m_offset.y) / K - (m_nStartTop + m_offset.y) / K;
  const int top = m_nStartTop + rows * K;
  return CRect(left, top, left + m_rect.Width(), top + m_rect.Height());
}

// Inverting the same pixels twice restores them, so this both draws and erases. What it inverts
// depends on m_nState and the lasso axis, and neither may change between the two calls.
void CNoteToolSelect::InvertShape(CPianoRollView* g, const CRect& r) {
  if (!g->m_hWnd) return;
  CClientDC dc(g);
  if (m_nState == Dragging) {
    InvertOutline(dc, r, PS_SOLID, 3);
    return;
  }
  const CRect& rc = g->m_rcClient;
  if (!g->m_bLasso) {
    InvertOutline(dc, r, PS_DOT, 2);
  } else if (g->m_nLassoAxis == 1) {
    // Lines across the whole pane show that time plays no part on this axis; the next case does
    // the same for pitch.
    InvertLine(dc, 0, r.top, rc.right, r.top, PS_DOT, 2);
    InvertLine(dc, 0, r.bottom, rc.right, r.bottom, PS_DOT, 2);
  } else if (g->m_nLassoAxis == 2) {
    InvertLine(dc, r.left, 0, r.left, rc.bottom, PS_DOT, 2);
    InvertLine(dc, r.right, 0, r.right, rc.bottom, PS_DOT, 2);
  } else {
    // Both axes: the rectangle and ticks on the pane's left and top edges.
    InvertOutline(dc, r, PS_DOT, 2);
    InvertLine(dc, 0, r.top, 10, r.top, PS_DOT, 2);
    InvertLine(dc, 0, r.bottom, 10, r.bottom, PS_DOT, 2);
    InvertLine(dc, r.left, 0, r.left, 10, PS_DOT, 2);
    InvertLine(dc, r.right, 0, r.right, 10, PS_DOT, 2);
  }
}

void CNoteToolSelect::DrawShape(CPianoRollView* g) {
  if (m_bShapeShown || (m_nState != Dragging && m_nState != Banding)) return;
  // Pending painting is done first. If it came later it would wipe out part of the shape, and
  // erasing would then leave inverted marks there.
  if (g->m_hWnd) g->UpdateWindow();
  if (m_nState == Dragging) {
    m_shown = DragRectOnScreen(g);
  } else {
    m_shown = m_rect;
    m_shown.NormalizeRect();
  }
  InvertShape(g, m_shown);
  m_bShapeShown = TRUE;
}

void CNoteToolSelect::EraseShape(CPianoRollView* g) {
  if (!m_bShapeShown) return;
  // Drawn again over itself, the inverted shape is gone.
  m_bShapeShown = FALSE;
  InvertShape(g, m_shown);
}

// Ends every gesture, including cancelled ones. m_nState keeps its value until the last line
// because EraseShape still draws by it; the copy in state selects what to finish.
void CNoteToolSelect::OnLButtonUp(CView* pView, UINT nFlags, CPoint p) {
  CPianoRollView* g = Grid(pView);
  if (!g || CWnd::GetCapture() != g || m_nState == Idle) {
    if (g && CWnd::GetCapture() == g) ReleaseCapture();
    m_nState = Idle;
    return;
  }
  p.x = std::max<int>(0, p.x);
  p.y = std::max<int>(0, p.y);
  const int state = m_nState;
  BOOL changed = FALSE;
  if (state == Banding) {
    EraseShape(g);
    if (!Cancelled(nFlags)) {
      m_rect.right = p.x;
      m_rect.bottom = p.y;
      changed = EndBand(g, nFlags);
    }
  } else if (state == Pressed) {
    CStream* clip = nullptr;
    int index = -1;
    CTrkEvtSelection* sel = SelectionOf(g);
    // A Ctrl click takes a note out of the selection on release and not on press, since until then
    // the gesture could still become a copying drag. A note the press itself selected is left
    // selected.
    if (!Cancelled(nFlags) && (nFlags & MK_CONTROL) && m_bWasSelected && sel &&
        g->HitTest(p.x, p.y, &clip, &index, nullptr)) {
      sel->DeselectEvent(clip, index);
      g->InvalidateNote(clip, index);
      changed = TRUE;
    }
  } else if (state == Dragging) {
    EraseShape(g);
    ReleaseCapture();
    if (nFlags != kCancelFlags) {
      if (nFlags != kDeleteFlags) {
        m_rect.OffsetRect(p.x - m_offset.x - m_rect.left, p.y - m_offset.y - m_rect.top);
        EndDrag(g, nFlags);
      } else if (!(GetKeyState(VK_CONTROL) < 0)) {
        // With Ctrl held the drag would have made a copy, so deleting it leaves the original notes
        // alone.
        g->DeleteSelection();
      }
    }
  }
  // A lasso the Z key started ends with the button unless Z is still held.
  if (g->m_bLasso && !g->m_bZHeld && g->m_bLassoByKey && g->m_pFrame) {
    g->m_bLassoByKey = FALSE;
    g->m_pFrame->SetLassoButton(FALSE);
    g->m_pFrame->SendMessage(WM_COMMAND, ID_PROLL_LASSO, 0);
  }
  if (changed) {
    if (g->m_pKeyboard && g->m_pKeyboard->m_hWnd) g->m_pKeyboard->Invalidate(TRUE);
    if (g->m_hWnd) g->Invalidate(TRUE);
    NotifySelection(g);
  }
  if (CWnd::GetCapture() == g) ReleaseCapture();
  if (!g->m_bLasso) SetCursor(GetToolCursor());
  // Without this a quick click would leave the hold timer running after the button is up.
  if (state == Pressed && g->m_hWnd) g->KillTimer(kHoldTimer);
  m_nState = Idle;
}

void CNoteToolSelect::OnCancelMode(CView* pView) {
  CPoint p(0, 0);
  // The point does not matter: with the cancel flags no branch uses it to finish an edit.
  OnLButtonUp(pView, kCancelFlags, p);
}

// Finishes a band either as a zoom, with the lasso on, or as a selection of notes. The result
// tells OnLButtonUp whether to repaint and notify.
BOOL CNoteToolSelect::EndBand(CPianoRollView* g, UINT nFlags) {
  CRect r = m_rect;
  r.NormalizeRect();
  const LONG t1 = g->m_nLeft + g->XToTime(r.left), t2 = g->m_nLeft + g->XToTime(r.right);
  const int K = std::max(1, g->KH()), T = g->GetTopPitch();
  // Rows cut by the band's edges do not count.
  const int low = T - r.bottom / K + 1;
  // With top pitch 72, rows 10 high and a band from y 25 to 58, low is 72 - 5 + 1 = 68 and high is
  // 72 - 2 - 1 = 69: the two rows from 30 to 49 lie wholly inside. A band that starts at the
  // pane's top edge includes the top row.
  const int high = r.top == 0 ? T : T - r.top / K - 1;
  CTarvelinDoc* doc = g->GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (g->m_bLasso) {
    const int axis = g->m_nLassoAxis;
    // The middle of the band becomes the current time, except when just pitch is zoomed; the click
    // branch below centers the ruler on it.
    if (seq && axis != 1) seq->SetNow((t1 + t2) / 2);
    CPianoRollViewFrame* f = g->m_pFrame;
    // A band without area is a click: it zooms by command, in or, with Alt, out, instead of
    // fitting a range.
    if (r.Width() == 0 || r.Height() == 0) {
      if (f) {
        const BOOL out = AltHeld();
        const LPARAM from = (LPARAM)g->m_hWnd;
        f->SendMessage(WM_COMMAND, MAKEWPARAM(out ? ID_PROLL_ZOOM_OUT_VERT : ID_PROLL_ZOOM_IN_VERT, 2), from);
        f->SendMessage(WM_COMMAND, MAKEWPARAM(out ? ID_PROLL_ZOOM_OUT_HORZ : ID_PROLL_ZOOM_IN_HORZ, 2), from);
        f->CenterOnPitch(std::clamp(low, 0, 127));
      }
      if (g->m_pRuler && seq) g->m_pRuler->CenterOnTime(seq->GetNow());
    } else {
      if (axis != 1 && g->m_pRuler) g->m_pRuler->ZoomToRange(t1, t2);
      if (axis != 2 && f) {
        const int rows = g->VisibleRows();
        const int visibleBottom = std::max(0, T - rows);
        f->ZoomToPitchRange(T, visibleBottom, std::clamp(high, 0, 127), std::clamp(low, 0, 127));
        f->CenterOnPitch(std::clamp((high + low) / 2, 0, 127));
      }
    }
    return TRUE;
  }
  CTrkEvtSelection* sel = SelectionOf(g);
  CTrack* track = g->GetTrack();
  if (!sel || !track) return FALSE;
  BOOL changed = FALSE;
  const BOOL ctrl = (nFlags & MK_CONTROL) != 0;
  for (int c = 0; c < track->GetClipCount(); ++c) {
    CStream* clip = track->GetClip(c);
    for (int i = clip->FindFirstAtOrAfter(t1), n = clip->GetEventCount(); i < n; ++i) {
      LONG start = 0;
      const CEvent* e = clip->GetEventRef(i, &start);
      // Ending the loop here relies on the clip holding its events in time order, as the search
      // for the first index does.
      if (start > t2) break;
      if (!IsNote(*e) || e->GetKey() < low || e->GetKey() > high) continue;
      // A note must also end inside the band: one that starts at 100 and is shown 50 long is
      // skipped when the band ends at 140.
      if (start + g->GetDisplayDuration(e->GetNoteDuration()) > t2) continue;
      // Without Ctrl the band just adds notes. With Ctrl it toggles them, so notes already
      // selected drop out.
      if (!g->IsNoteSelected(clip, i)) sel->SelectEvent(clip, i);
      else if (ctrl) sel->DeselectEvent(clip, i);
      else continue;
      g->InvalidateNote(clip, i);
      changed = TRUE;
    }
  }
  return changed;
}

void CNoteToolSelect::EndDrag(CPianoRollView* g, UINT nFlags) {
  CTarvelinDoc* doc = g->GetDocument();
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  CTrack* track = g->GetTrack();
  if (!sel || !track) return;
  const BOOL moveTo = !g->m_pRuler || g->m_pRuler->m_bSnapMoveTo;
  // Suppose the selection starts at 130, which snaps to 120, and is dropped where it snaps to 240.
  // The difference is 120 and the notes go to 250, keeping their 10 ticks off the grid. In move-to
  // mode the 10 is taken off, so 110 brings them to 240.
  LONG dt = g->SnapTimeAtX(m_rect.left) - g->SnapTimeAtX(m_nStartLeft);
  if (moveTo) dt -= g->XToTime(m_nSnapOffset);
  // A move that would put the dragged edge before time 0 is replaced by one of minus the
  // selection's GetFrom value.
  if (dt < 0 && g->m_nLeft + g->XToTime(m_nStartLeft) + dt < 0) dt = -sel->GetFrom();
  const int dp = g->YToPitch(m_rect.top + m_offset.y) - g->YToPitch(m_nStartTop + m_offset.y);
  if (dt == 0 && dp == 0) return;
  const auto& perform = CDocCommandHooks::Get().dragDropEvents;
  // The edit itself is done by a registered hook; as long as none is set, a drop changes nothing.
  if (!perform) return;
  CSet<int> tracks;
  tracks.Add(track->m_nNumber);
  UINT flags = CDocCommandHooks::kDragChromatic;
  if (nFlags & MK_CONTROL) flags |= CDocCommandHooks::kDragCopy;
  perform(sel, &tracks, dt, 0, dp, flags, 0);
}

// --- Draw ---

CNoteToolDraw::CNoteToolDraw() { SetToolCursor(LoadToolCursor(IDC_PROLL_PENCIL)); }

CNoteToolDraw::~CNoteToolDraw() {
  // A bitmap cannot be deleted properly while a DC holds it, so the DC gets its first bitmap back
  // before the members are destroyed.
  if (m_pOldBmp) m_saveDC.SelectObject(m_pOldBmp);
}

// Starts or stops the sound of the note being worked on. The event that was started is kept in
// m_audition, so the stop goes to that key even if m_work has changed since; velocity 0 is the
// MIDI way to end a note. Asking for the state already in force does nothing.
void CNoteToolDraw::Audition(CPianoRollView* g, BOOL bOn) {
  CTrack* t = g->GetTrack();
  if (!t || bOn == m_bSounding) return;
  CEvent e = m_audition;
  if (bOn) {
    m_audition = m_work;
    e = m_audition;
  } else {
    e.SetVelocity(0);
  }
  m_bSounding = bOn;
  SeqSendTrackEvent(t, e, t->m_nKeyPlus, t->m_nVelPlus);
}

// Copies the saved pixels back to where they came from. This has to happen before the grid
// scrolls, or they would land on the wrong content.
void CNoteToolDraw::HideBar(CPianoRollView* g) {
  if (!m_bBarShown) return;
  m_bBarShown = FALSE;
  if (!g->m_hWnd) return;
  CClientDC dc(g);
  dc.BitBlt(m_saved.left, m_saved.top, m_saved.Width(), m_saved.Height(), &m_saveDC, 0, 0, SRCCOPY);
}

void CNoteToolDraw::ShowBar(CPianoRollView* g, const CRect& r) {
  HideBar(g);
  m_bar = r;
  if (!g->m_hWnd) return;
  // The grid is brought up to date before its pixels are saved; otherwise a stale background would
  // come back when the bar is hidden.
  g->UpdateWindow();
  CClientDC dc(g);
  // The screen under the bar is kept; putting it back takes the bar away.
  m_saved = CRect(r.left, r.top, r.right + 1, r.bottom + 1);
  if (!m_saveDC.GetSafeHdc()) m_saveDC.CreateCompatibleDC(&dc);
  // The old save bitmap has to leave the DC before it can be deleted and replaced by one of the
  // new bar's size.
  if (m_pOldBmp) m_saveDC.SelectObject(m_pOldBmp);
  m_saveBmp.DeleteObject();
  m_saveBmp.CreateCompatibleBitmap(&dc, std::max(1, m_saved.Width()), std::max(1, m_saved.Height()));
  m_pOldBmp = m_saveDC.SelectObject(&m_saveBmp);
  m_saveDC.BitBlt(0, 0, m_saved.Width(), m_saved.Height(), &dc, m_saved.left, m_saved.top, SRCCOPY);
  const BOOL selected = m_bHide && m_pClip && g->IsNoteSelected(m_pClip, m_nIndex);
  g->PaintNote(&dc, r, selected, g->m_bDrumMode ? CPianoRollView::PaintDrum : CPianoRollView::PaintNormal);
  m_bBarShown = TRUE;
}

// Sets up one of four gestures from the part of the note that was hit: none draws a new note, 3
// resizes, 1 moves in time and anything else moves in pitch. A new note may move both ways until
// the button is released.
void CNoteToolDraw::OnLButtonDown(CView* pView, UINT nFlags, CPoint p) {
  CPianoRollView* g = Grid(pView);
  if (!g || !g->GetTrack()) return;
  LONG tick = 0;
  CStream* clip = nullptr;
  int index = -1;
  const int part = g->HitTest(p.x, p.y, &clip, &index, &tick);
  m_bMoveTime = m_bMovePitch = m_bResize = m_bHide = FALSE;
  m_pClip = clip;
  m_nIndex = index;
  if (!part) {
    m_work = CEvent();
    m_work.Init(CEvent::Note | (g->m_nDefChannel & 0x0F), (DWORD)std::max<LONG>(0, tick));
    m_work.SetKey(g->YToPitch(p.y));
    m_work.SetVelocity(g->m_nDefVelocity);
    m_work.SetNoteDuration(g->m_nDefDuration);
    m_nClickOffset = 0;
    m_bMoveTime = m_bMovePitch = TRUE;
  } else {
    clip->GetEvent(m_work, index);
    m_stored = m_work;
    if (part == 3) {
      m_bResize = TRUE;
      SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
      // The capture must be taken before OnMouseMove is called, because without it that method
      // treats the move as mere hovering and does not resize.
      g->SetCapture();
      OnMouseMove(pView, nFlags, p);
      return;
    }
    if (part == 1) {
      m_bMoveTime = TRUE;
      SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    } else {
      m_bMovePitch = TRUE;
      SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    }
    // The distance from the note's start to the pointer, which EndMove subtracts: a note at 480
    // grabbed at 500 gives 20.
    m_nClickOffset = tick - (LONG)m_work.GetTime();
  }
  m_stored = m_work;
  if (m_bMovePitch) Audition(g, TRUE);
  const LONG start = (LONG)m_work.GetTime();
  const int K = std::max(1, g->KH());
  // The bar fills the row under the pointer: with rows 10 high, a press at y 34 gives 30 to 39.
  const CRect bar(g->TimeToX(start - g->m_nLeft), K * (p.y / K),
                  g->TimeToX(start - g->m_nLeft) + g->TimeToX(g->GetDisplayDuration(m_work.GetNoteDuration())),
                  K * (p.y / K) + K - 1);
  m_offset = CPoint(p.x - bar.left, p.y - bar.top);
  // Ticks between the note's start and its snapped time, added back when notes move by grid steps
  // and so keep their place off the grid.
  m_nSnapOffset = g->m_pRuler ? start - g->m_pRuler->m_snapGrid.SnapTime(start) : 0;
  if (clip && !(nFlags & MK_CONTROL)) {
    // The pressed note is hidden under the floating bar.
    m_bHide = TRUE;
    if (g->m_hWnd) {
      CRect r = g->GetNoteRect(clip, index);
      r.right += 1;
      r.bottom += 1;
      // The flag is up just while UpdateWindow paints the note's rectangle at once, so the note
      // vanishes there and later painting is not affected by it.
      g->m_bNotesHidden = TRUE;
      g->InvalidateRect(&r, TRUE);
      g->UpdateWindow();
      g->m_bNotesHidden = FALSE;
    }
  }
  ShowBar(g, bar);
  LONG t = g->SnapTimeAtX(p.x);
  if (g->m_pRuler && !g->m_pRuler->m_bSnapMoveTo) t += m_nSnapOffset;
  g->ShowReadout(t, g->YToPitch(p.y), FALSE);
  g->SetCapture();
}

void CNoteToolDraw::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CPianoRollView* g = Grid(pView);
  if (!g) return;
  if (CWnd::GetCapture() != g) {
    g->ShowReadout(g->SnapTimeAtX(p.x), g->YToPitch(p.y), FALSE);
    const int part = g->HitTest(p.x, p.y, nullptr, nullptr, nullptr);
    if (part == 1 || (part == 3)) SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    else if (part == 2) SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    else SetCursor(GetToolCursor());
    return;
  }
  if (m_bResize) Resize(g, p);
  else if (m_bMoveTime || m_bMovePitch) Move(g, p);
  (void)nFlags;
}

// Writes the new length straight into the clip so that the grid shows it while the mouse moves.
// This bypasses undo, which is why EndResize puts m_stored back before it makes the real edit.
void CNoteToolDraw::Resize(CPianoRollView* g, CPoint p) {
  if (!m_pClip || m_nIndex < 0 || m_nIndex >= m_pClip->GetEventCount()) return;
  CEvent e;
  m_pClip->GetEvent(e, m_nIndex);
  const LONG start = (LONG)e.GetTime();
  const LONG end = g->m_nLeft + g->XToTime(p.x);
  int dur = e.GetNoteDuration();
  if (end > start) {
    LONG d = end - start;
    if (g->m_pRuler && g->m_pRuler->m_snapGrid.IsActive()) {
      d = g->m_pRuler->m_snapGrid.SnapLength(d);
      // A length that snaps to nothing falls back to the one the note had at the press.
      if (d <= 0) d = m_stored.GetNoteDuration();
    }
    dur = (int)std::clamp<LONG>(d, 1, 0xFFFE);
  }
  if (dur != e.GetNoteDuration()) {
    const int oldEnd = g->TimeToX(start - g->m_nLeft + g->GetDisplayDuration(e.GetNoteDuration()));
    e.SetNoteDuration((WORD)dur);
    m_pClip->SetEvent(m_nIndex, e);
    g->m_nDefDuration = (WORD)dur;
    g->m_nDefVelocity = e.GetVelocity();
    g->m_nDefChannel = e.GetChannel();
    const int newEnd = g->TimeToX(start - g->m_nLeft + g->GetDisplayDuration(dur));
    if (g->m_hWnd) {
      const int top = (g->GetTopPitch() - e.GetKey()) * g->KH();
      // Just the strip between the old and the new end is repainted, with a few pixels to spare on
      // both sides for the note's edge.
      CRect r(std::min(oldEnd, newEnd) - 3, top, std::max(oldEnd, newEnd) + 4, top + g->KH());
      g->InvalidateRect(&r, TRUE);
    }
    g->ShowDurationReadout(TRUE, dur);
  }
  if (p.y >= 0 && p.y < g->m_rcClient.bottom) g->ShowReadout(g->SnapTimeAtX(p.x), e.GetKey(), FALSE);
}

void CNoteToolDraw::Move(CPianoRollView* g, CPoint p) {
  HideBar(g);
  const CPoint moved = AutoScroll(g, p, m_bMoveTime, m_bMovePitch);
  const BOOL scrolled = moved.x || moved.y;
  int x = p.x;
  if (m_bMoveTime && g->m_pRuler && g->m_pRuler->m_snapGrid.IsActive()) {
    const LONG t = g->m_nLeft + g->XToTime(p.x);
    const LONG s = g->m_pRuler->m_snapGrid.SnapTime(t);
    // The offset is chosen so that x - m_offset.x gives the snapped place: the bar jumps from grid
    // line to grid line while the pointer moves freely.
    m_offset.x = p.x - g->TimeToX(s - g->m_nLeft);
    if (!g->m_pRuler->m_bSnapMoveTo) m_offset.x -= g->TimeToX(m_nSnapOffset);
    // Lets EndMove arrive at the snapped time: with the pointer at 250 and the grid at 240 this is
    // 10, and 250 - 10 = 240.
    m_nClickOffset = t - s;
  } else if (!m_bMoveTime) {
    // When just the pitch moves, x is derived from the note's own time, so sideways mouse movement
    // does not shift the bar.
    x = g->TimeToX((LONG)m_work.GetTime() - g->m_nLeft) + m_offset.x;
  }
  const int K = std::max(1, g->KH());
  if (m_bMovePitch) {
    // Half a row is added so that the bar goes to the nearest row. With rows 10 high, top pitch 72
    // and a grab 4 below the bar's top, y 47 gives 47 - 4 + 5 = 48, row 4 and pitch 68. floor
    // matters above the pane, where integer division would round -4 / 10 to 0 and not to -1.
    const int y = p.y - m_offset.y + K / 2;
    const int pitch = g->GetTopPitch() - (int)std::floor((double)y / K);
    if (pitch >= 0 && pitch <= 127 && pitch != m_work.GetKey()) {
      // The old key is silenced before the new one starts, and a move within the same row does not
      // strike the note again.
      Audition(g, FALSE);
      m_work.SetKey(pitch);
      m_work.SetEnharmonic(0);
      Audition(g, TRUE);
    }
  }
  CRect bar = m_bar;
  bar.OffsetRect(x - m_offset.x - bar.left, (g->GetTopPitch() - m_work.GetKey()) * K - bar.top);
  ShowBar(g, bar);
  LONG t = g->SnapTimeAtX(x);
  if (g->m_pRuler && !g->m_pRuler->m_bSnapMoveTo) t += m_nSnapOffset;
  g->ShowReadout(t, m_work.GetKey(), FALSE);
  if (scrolled) AutoRepeatMouse(g->m_hWnd, g->m_hWnd, 100);
}

void CNoteToolDraw::OnLButtonUp(CView* pView, UINT nFlags, CPoint p) {
  CPianoRollView* g = Grid(pView);
  if (!g || CWnd::GetCapture() != g) return;
  ReleaseCapture();
  if (m_bResize) EndResize(g, nFlags);
  else if (m_bMoveTime || m_bMovePitch) EndMove(g, nFlags, p);
  // The flags, clip and index are cleared after the finishing call, because EndMove still reads
  // them to tell a move from an insertion.
  m_bMoveTime = m_bMovePitch = m_bResize = m_bHide = FALSE;
  m_pClip = nullptr;
  m_nIndex = -1;
}

void CNoteToolDraw::OnCancelMode(CView* pView) { OnLButtonUp(pView, kCancelFlags, CPoint(0, 0)); }

void CNoteToolDraw::EndResize(CPianoRollView* g, UINT nFlags) {
  m_bResize = FALSE;
  g->ShowDurationReadout(FALSE, 0);
  if (!m_pClip || m_nIndex < 0 || m_nIndex >= m_pClip->GetEventCount()) return;
  CEvent resized;
  m_pClip->GetEvent(resized, m_nIndex);
  // The note as it was goes back first: undo then gives it, never a half
  // resized one.
  m_pClip->SetEvent(m_nIndex, m_stored);
  if (nFlags == kDeleteFlags) {
    if (!CRemoveEvent::DoUndoable(m_pClip, m_nIndex, g)) ShowPianoRollOutOfMemory();
  } else if (nFlags == kCancelFlags) {
    if (CTarvelinDoc* doc = g->GetDocument()) doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, g->GetTrackNumber());
  } else if (resized.GetNoteDuration() != m_stored.GetNoteDuration()) {
    if (!g->ModifyNote(m_pClip, m_nIndex, resized)) ShowPianoRollOutOfMemory();
  }
}

void CNoteToolDraw::EndMove(CPianoRollView* g, UINT nFlags, CPoint p) {
  if (m_bMovePitch) Audition(g, FALSE);
  HideBar(g);
  CTarvelinDoc* doc = g->GetDocument();
  if (nFlags == kDeleteFlags) {
    // Just a note that was picked up for moving is deleted. A new note or a Ctrl copy is not in
    // the clip yet, so dropping it is enough.
    if (m_bHide && m_pClip && !CRemoveEvent::DoUndoable(m_pClip, m_nIndex, g)) ShowPianoRollOutOfMemory();
    return;
  }
  if (nFlags == kCancelFlags) {
    if (doc) doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, g->GetTrackNumber());
    return;
  }
  CEvent result = m_work;
  if (m_bMoveTime) {
    const LONG t = std::max<LONG>(0, g->m_nLeft + g->XToTime(p.x) - m_nClickOffset);
    LONG s = g->m_pRuler ? g->m_pRuler->m_snapGrid.SnapTime(t) : t;
    // The offset can be negative when the start snapped upwards, hence the second limit at 0.
    if (g->m_pRuler && !g->m_pRuler->m_bSnapMoveTo) s = std::max<LONG>(0, s + m_nSnapOffset);
    result.SetTime((DWORD)std::min<LONG>(s, CEvent::MaxTime));
  }
  if (m_bMovePitch) {
    const int K = std::max(1, g->KH());
    const int y = p.y - m_offset.y + K / 2;
    result.SetKey(std::clamp(g->GetTopPitch() - (int)std::floor((double)y / K), 0, 127));
    result.SetEnharmonic(0);
  }
  // m_bHide means that an existing note was picked up without Ctrl, so it is changed in place. A
  // new note and a Ctrl copy both take the other branch and are inserted.
  if (m_bHide && m_pClip) {
    if (g->m_hWnd) {
      CRect r = g->GetNoteRect(m_pClip, m_nIndex);
      r.right += 1;
      r.bottom += 1;
      g->InvalidateRect(&r, TRUE);
    }
    if (!g->ModifyNote(m_pClip, m_nIndex, result)) ShowPianoRollOutOfMemory();
  } else {
    CTrack* track = g->GetTrack();
    const LONG t = (LONG)result.GetTime();
    // A track without clips gets one created to take the note.
    CStream* target = track->GetClipCount() ? track->FindClipAt(t) : CStream::Create(track, 0, TRUE);
    if (!target || !CInsertEvent::DoUndoable(target, target->FindFirstAtOrAfter(t), result, g)) ShowPianoRollOutOfMemory();
  }
  // The next note drawn on empty grid takes its length, velocity and channel from this one.
  g->m_nDefDuration = result.GetNoteDuration();
  g->m_nDefVelocity = result.GetVelocity();
  g->m_nDefChannel = result.GetChannel();
}

// --- Erase ---

CNoteToolErase::CNoteToolErase() { SetToolCursor(LoadToolCursor(IDC_PROLL_ERASER)); }

void CNoteToolErase::OnLButtonDown(CView* pView, UINT, CPoint p) {
  if (CPianoRollView* g = Grid(pView)) g->EraseNoteAt(p.x, p.y);
}

void CNoteToolErase::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CNoteTool::OnMouseMove(pView, nFlags, p);
  // Holding the button while moving wipes out notes along the way, tested at each reported mouse
  // position.
  if (CPianoRollView* g = Grid(pView); g && (nFlags & MK_LBUTTON)) g->EraseNoteAt(p.x, p.y);
}

// --- Scrub ---

CNoteToolScrub::CNoteToolScrub() { SetToolCursor(LoadToolCursor(IDC_PROLL_SCRUB)); }

void CNoteToolScrub::OnLButtonDown(CView* pView, UINT, CPoint p) {
  CPianoRollView* g = Grid(pView);
  if (!g) return;
  const int x = std::max<int>(0, p.x);
  // -1 stands for no line, so this just draws the new line and starts the notes under it.
  MoveLine(g, -1, x);
  m_nLine = x;
  g->SetCapture();
}

void CNoteToolScrub::OnMouseMove(CView* pView, UINT nFlags, CPoint p) {
  CPianoRollView* g = Grid(pView);
  if (!g) return;
  if (CWnd::GetCapture() != g) {
    CNoteTool::OnMouseMove(pView, nFlags, p);
    return;
  }
  const int x = std::max<int>(0, p.x);
  if (x == m_nLine) return;
  MoveLine(g, m_nLine, x);
  m_nLine = x;
}

void CNoteToolScrub::OnLButtonUp(CView* pView, UINT, CPoint) {
  CPianoRollView* g = Grid(pView);
  if (!g || CWnd::GetCapture() != g) return;
  // Moving to no line erases it and ends every note it was sounding; a cancel comes through here
  // too, so no note is left hanging.
  MoveLine(g, m_nLine, -1);
  m_nLine = -1;
  ReleaseCapture();
}

void CNoteToolScrub::OnCancelMode(CView* pView) { OnLButtonUp(pView, kCancelFlags, CPoint(0, 0)); }

// Moves the scrub line from x position a to b and sends just the differences: notes the line
// enters are started, notes it leaves are stopped, and notes under both positions sound on.
void CNoteToolScrub::MoveLine(CPianoRollView* g, int a, int b) {
  if (g->m_hWnd) {
    CClientDC dc(g);
    if (a >= 0) InvertLine(dc, a, 0, a, g->m_rcClient.bottom, PS_SOLID, 1);
    if (b >= 0) InvertLine(dc, b, 0, b, g->m_rcClient.bottom, PS_SOLID, 1);
  }
  CTrack* track = g->GetTrack();
  if (!track) return;
  // No line becomes a time that no examined note can contain, so the comparison below needs no
  // special case.
  const LONG ta = a >= 0 ? g->m_nLeft + g->XToTime(a) : LONG_MAX;
  const LONG tb = b >= 0 ? g->m_nLeft + g->XToTime(b) : LONG_MAX;
  const LONG back = g->GetScanBackTicks();
  // The search starts before the pane's left edge, as a note that begins there can still reach
  // into view.
  const LONG from = std::max<LONG>(0, g->m_nLeft - back), to = g->GetRightTick() + back;
  for (int c = 0; c < track->GetClipCount(); ++c) {
    CStream* clip = track->GetClip(c);
    for (int i = clip->FindFirstAtOrAfter(from), n = clip->GetEventCount(); i < n; ++i) {
      LONG start = 0;
      const CEvent* e = clip->GetEventRef(i, &start);
      if (start >= to) break;
      if (!IsNote(*e)) continue;
      const LONG end = start + g->GetDisplayDuration(e->GetNoteDuration());
      if (end > to) continue;
      // The end does not belong to the note. For one from 480 to 960, going from 400 to 500 starts
      // it, 500 to 700 sends nothing, and reaching 960 stops it. A jump from 400 to 1000 passes
      // over it silently.
      const BOOL inA = start <= ta && ta < end, inB = start <= tb && tb < end;
      if (inA == inB) continue;
      CEvent note;
      clip->GetEvent(note, i);
      if (!inB) note.SetVelocity(0);
      SeqSendTrackEvent(track, note, track->m_nKeyPlus, track->m_nVelPlus);
    }
  }
}

// --- Draw Line ---

CNoteToolLine::CNoteToolLine() { SetToolCursor(LoadToolCursor(IDC_PROLL_PENCIL)); }
