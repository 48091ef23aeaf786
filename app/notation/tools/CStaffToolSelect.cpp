// The Select tool: a click selects what lies under the mouse (Shift or Ctrl
// extend the selection, Ctrl toggles), a press on empty space starts a band
// that selects what its time and vertical place cover, and a drag of the
// selection moves it in time, across tracks and in pitch (a copy with Ctrl)
// through the song's drag-and-drop; dragging fret numbers moves notes up
// the neck or, with the alternate mode, across strings. The tool itself
// only changes the selection.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "AfxCursor.h"
#include "CDC.h"
#include "CDocCommandHooks.h"
#include "CEvtSel.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStaffOptions.h"
#include "CStaffTool.h"
#include "CStaffToolHost.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "CTrkEvtSelection.h"
#include "CWaitCursor.h"
#include "CWnd.h"
#include "CBaseApp.h"
#include "TuningFrets.h"
#include "win32/Win32Time.h"

namespace {

constexpr UINT_PTR kHoldTimer = 1;
constexpr UINT kHoldMs = 300;
constexpr DWORD kTabStepMs = 150;
// The ends of the int range, outside the categories EventCategory gives. As a band's limit they
// match nothing on the corner's staff: no category is at or below kBelow, or at or above kAbove.
constexpr int kAbove = 0x7FFFFFFF, kBelow = (int)0x80000000;

// Null when the host has no document, as with the windowless defaults, so callers test the result
// before they use it.
CTrkEvtSelection* SelectionOf(CStaffToolHost* v) {
  CTarvelinDoc* doc = v->ToolDocument();
  return doc ? doc->GetSelection() : nullptr;
}

BOOL IsSelected(CTrkEvtSelection* sel, CStream* pClip, int nIndex) {
  const CEvtSel* es = sel && pClip ? sel->FindEvtSel(pClip) : nullptr;
  return es && es->Contains(nIndex);
}

void Notify(CStaffToolHost* v) {
  v->OnToolSelectionChanged();
  if (CTarvelinDoc* doc = v->ToolDocument()) doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}

// A tied note's second head is not in the list, so a press on it starts a band, as on empty space.
BOOL IsEventCode(int code) {
  switch (code) {
    case HitNote: case HitLyric: case HitChord: case HitExpression: case HitHairpin: case HitPedal: case HitTabNote:
      return TRUE;
    default: return FALSE;
  }
}

// The vertical category of an event of a track: its pitch (display note on
// a percussion staff) for a note, else the row it is drawn in.
int EventCategory(const CStaffToolHost* v, const CTrack* pTrack, const CEvent& e) {
  // The numbers fall from the top of a staff downwards: 129 and 128 for chords, 0 to 127 for
  // pitches, then -1, -2 and -3 for the rows below. BandEnd compares them as heights, so a new
  // value must keep this order.
  switch (e.GetType()) {
    case CEvent::Note: {
      for (int h = 0; h < v->m_nHeaders; h++)
        if (v->m_Headers[h].nTrack == pTrack->m_nNumber &&
            IsPercussionClef(v->m_Staves[v->m_Headers[h].nFirstStaff].nClef) && v->GetPercMap(pTrack))
          return v->MapPercussionNote(pTrack, e.GetKey(), nullptr);
      return e.GetKey();
    }
    case CEvent::Lyric: return -1;
    case CEvent::Exprsn: case CEvent::Hairpin: return -3;
    case CEvent::Chord: {
      const CEventChord* c = e.GetChord();
      return c && e.GetChordStringCount() > 0 && v->ShowChordGrids() ? 129 : 128;
    }
    case CEvent::Control: return e.GetCtrlNum() == 64 ? -2 : -1;
    default: return -1;
  }
}

// The shown track numbers, as the drop takes them.
void ShownTracks(const CStaffToolHost* v, CSet<int>* pTracks) {
  for (int h = 0; h < v->m_nHeaders; h++) pTracks->Add(v->m_Headers[h].nTrack);
}

}  // namespace

CStaffToolSelect::CStaffToolSelect() : CStaffToolChromatic(STAFF_TOOL_SELECT) {}

int CStaffToolSelect::CategoryOf(CStaffToolHost* v, const CStaffHit& hit, int nCode) const {
  switch (nCode) {
    case HitNote: case HitTabNote:
      // Without a track there is no percussion map to ask, so the plain key stands in.
      return hit.pTrack ? EventCategory(v, hit.pTrack, hit.event) : hit.Key();
    case HitLyric: return -1;
    case HitChord: return EventCategory(v, hit.pTrack, hit.event);
    case HitExpression: case HitHairpin: return -3;
    case HitPedal: return -2;
    default: return -1;
  }
}

void CStaffToolSelect::OnButtonDown(CStaffToolHost* v, UINT nFlags, CPoint p) {
  m_press.Clear();
  m_outline.SetRectEmpty();
  m_bOutlineDrawn = FALSE;
  m_bTabMode = FALSE;
  m_nLastY = -1;
  m_nPitchOffset = m_nStringOffset = 0;
  m_bChromatic = FALSE;
  m_bDroppable = TRUE;
  CStaffHit hit;
  const int code = HitTestStaff(v, v->m_nFirstMeasure, p.x, p.y, &hit, TRUE, FALSE, FALSE, FALSE);
  CTrkEvtSelection* sel = SelectionOf(v);
  const BOOL extend = (nFlags & (MK_SHIFT | MK_CONTROL)) != 0;
  BOOL changed = FALSE;
  m_nPressCode = code;
  m_pressPoint = p;
  if (IsEventCode(code)) {
    PutPointer(v, CPoint(hit.x, hit.y));
    // Kept for the release: a Ctrl click on a selected event deselects it only in OnButtonUp,
    // because the same press may still become a copying drag of the whole selection.
    m_bWasSelected = IsSelected(sel, hit.Clip(), hit.Index());
    if (sel && !m_bWasSelected) {
      // Only a press on an unselected event clears the rest. A press on a selected one leaves the
      // selection whole, so that all of it can be dragged.
      if (!extend && !sel->IsEventSelectionEmpty()) sel->SelectNone();
      sel->SelectEvent(hit.Clip(), hit.Index());
      changed = TRUE;
    }
    m_nState = Pressed;
    // The press becomes a drag after 300 ms, or sooner when OnMove sees the mouse leave the press
    // point.
    if (CWnd* w = v->ToolWindow()) w->SetTimer(kHoldTimer, kHoldMs, nullptr);
    Capture(v);
    m_press = hit;
    m_pressAt = Place{hit.Time(), hit.nHeader, hit.nStaff, CategoryOf(v, hit, code), hit.note.nStep};
    m_now = m_pressAt;
  } else {
    m_nState = Band;
    Capture(v);
    m_press = hit;
    // Kept in line coordinates so that the anchor stays on the music when the view scrolls: a
    // press at x 100 with origin 500 is stored as 600 and drawn at 60 once the origin is 540.
    m_bandAnchor = CPoint(p.x + v->ScreenXOrigin(), p.y + v->m_nYOrigin);
    m_pressAt = Place{hit.Time(), hit.nHeader, hit.nStaff, hit.Key(), hit.note.nStep};
    m_now = m_pressAt;
    if (sel && !extend && !sel->IsEventSelectionEmpty()) {
      sel->SelectNone();
      changed = TRUE;
    }
  }
  if (changed) Notify(v);
}

void CStaffToolSelect::OnTimer(CStaffToolHost* v, UINT_PTR nId) {
  // OnMove calls this too. The state test lets only the first of the two start the drag, and the
  // timer is stopped so that it does not fire again.
  if (nId != kHoldTimer || m_nState != Pressed) return;
  if (CWnd* w = v->ToolWindow()) w->KillTimer(kHoldTimer);
  m_nState = Dragging;
  v->ShowCursor(GetKeyState(VK_CONTROL) < 0 ? STAFF_CURSOR_DRAGCOPY : STAFF_CURSOR_DRAGMOVE);
  ComputeExtent(v);
  m_nTimeCorrection = -1;
  m_bCorrected = FALSE;
  m_bOutlineDrawn = FALSE;
  m_bDroppable = TRUE;
  v->AdoptHit(m_press, m_nPressCode);
}

void CStaffToolSelect::ComputeExtent(CStaffToolHost* v) {
  // Measures the selection over the shown tracks once, at the start of a drag. DragMove then
  // checks its limits against these bounds without walking the events on each mouse move.
  CTrkEvtSelection* sel = SelectionOf(v);
  m_lEarliest = INT_MAX;
  m_lLatest = INT_MIN;
  m_nFirstHeader = INT_MAX;
  m_nLastHeader = INT_MIN;
  m_nLowPitch = m_nHighPitch = kAbove;
  m_bHasNotes = FALSE;
  m_nSelectedHeaders = 0;
  if (!sel) return;
  for (int h = 0; h < v->m_nHeaders; h++) {
    CTrack* t = v->GetSeq() ? v->GetSeq()->GetTrack(v->m_Headers[h].nTrack) : nullptr;
    if (!t) continue;
    BOOL any = FALSE;
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      const CEvtSel* es = sel->FindEvtSel(clip);
      if (!es) continue;
      for (int i = 0; i < clip->GetEventCount(); i++) {
        if (!es->Contains(i)) continue;
        LONG time = 0;
        const CEvent* e = clip->GetEventRef(i, &time);
        if (!e) continue;
        any = TRUE;
        const LONG end = e->GetType() == CEvent::Hairpin || e->GetType() == CEvent::Note ? time + e->GetNoteDuration()
                                                                                        : time;
        m_lEarliest = std::min(m_lEarliest, time);
        m_lLatest = std::max(m_lLatest, end);
        m_nFirstHeader = std::min(m_nFirstHeader, h);
        m_nLastHeader = std::max(m_nLastHeader, h);
        if (e->GetType() == CEvent::Note) {
          // The first note sets both bounds. Starting from kAbove, the high pitch could otherwise
          // never come down to a real one.
          if (!m_bHasNotes) m_nLowPitch = m_nHighPitch = e->GetKey();
          m_bHasNotes = TRUE;
          m_nLowPitch = std::min(m_nLowPitch, e->GetKey());
          m_nHighPitch = std::max(m_nHighPitch, e->GetKey());
        }
      }
    }
    if (any) m_nSelectedHeaders++;
  }
  // With nothing selected the bounds become 0, so that later sums do not work with INT_MAX or
  // INT_MIN.
  if (m_lEarliest == INT_MAX) m_lEarliest = m_lLatest = 0;
  if (m_nFirstHeader == INT_MAX) m_nFirstHeader = m_nLastHeader = 0;
}

// Called before m_outline changes, to clear the old place, and again after it, to show the new
// one. Leaving out the first call would leave the old frame on the screen.
void CStaffToolSelect::DrawOutline(CStaffToolHost* v) {
  // The outline is drawn over the line by PaintOver; a repaint of its
  // rectangle removes it.
  if (CWnd* w = v->ToolWindow(); w && w->m_hWnd) {
    CRect r = m_outline;
    r.NormalizeRect();
    // The drag's pen is 3 pixels wide and reaches past the rectangle, so the repainted area has to
    // be larger than it.
    r.InflateRect(3, 3);
    w->InvalidateRect(&r, FALSE);
  }
}

void CStaffToolSelect::PaintOver(CStaffToolHost* v, CDC* pDC) {
  if (m_nState != Band && m_nState != Dragging) return;
  // IsRectEmpty is also true for a band pulled to the left or upwards, whose sides are still
  // reversed here. The second test keeps such bands and skips only those without width.
  if (m_outline.IsRectEmpty() && m_outline.left == m_outline.right) return;
  CRect r = m_outline;
  r.NormalizeRect();
  CPen pen(m_nState == Band ? PS_DOT : PS_SOLID, m_nState == Band ? 1 : 3, RGB(0, 0, 0));
  CPen* oldPen = pDC->SelectObject(&pen);
  CGdiObject* oldBrush = pDC->SelectStockObject(HOLLOW_BRUSH);
  pDC->Rectangle(&r);
  // SelectStockObject returns the old brush as a general GDI object; the cast gets it back as a
  // brush so that it can be selected again.
  if (auto* b = dynamic_cast<CBrush*>(oldBrush)) pDC->SelectObject(b);
  pDC->SelectObject(oldPen);
}

void CStaffToolSelect::OnMove(CStaffToolHost* v, UINT nFlags, CPoint p) {
  if (!HasCapture(v)) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    CStaffHit hit;
    const int code = HitTestStaff(v, v->m_nFirstMeasure, p.x, p.y, &hit, TRUE, FALSE, FALSE, FALSE);
    const BOOL pitched = code == HitNote || code == HitTiedNote || code == HitEmptyPosition || code == HitTabNote ||
                         code == HitTabString;
    v->ShowToolPosition(hit.Time(), pitched ? hit.Key() : -1, hit.nStaff, hit.pTrack);
    return;
  }
  if (m_nState == Pressed) {
    // Three pixels either way start the drag without waiting for the timer. Smaller movements
    // leave the press a click.
    if (std::abs(p.x - m_pressPoint.x) >= 3 || std::abs(p.y - m_pressPoint.y) >= 3) OnTimer(v, kHoldTimer);
    if (m_nState != Dragging) return;
  }
  // Fret drags leave before the scrolling below, since their pointer is held in place and moves
  // nothing in time.
  if (m_nState == Dragging && m_nPressCode == HitTabNote) {
    TabMove(v, nFlags, p);
    return;
  }
  CRect rc;
  v->ClientRect(&rc);
  if (!rc.PtInRect(p)) {
    // Pulled back onto the edge while the view scrolls towards the point.
    if (p.x < rc.left || p.x >= rc.right) v->ScrollToolStep(p.x < rc.left ? -1 : 1, 0);
    else v->ScrollToolStep(0, p.y < rc.top ? -1 : 1);
    // PtInRect leaves out the right and bottom edges, so the last point inside is one less than
    // each.
    p.x = std::clamp<int>(p.x, rc.left, rc.right - 1);
    p.y = std::clamp<int>(p.y, rc.top, rc.bottom - 1);
  }
  if (m_nState == Band) {
    CStaffHit hit;
    HitTestStaff(v, v->m_nFirstMeasure, p.x, p.y, &hit, FALSE, FALSE, FALSE, FALSE);
    v->ShowToolPosition(hit.Time(), hit.Key(), hit.nStaff, hit.pTrack);
    DrawOutline(v);
    m_outline.SetRect(m_bandAnchor.x - v->ScreenXOrigin(), m_bandAnchor.y - v->m_nYOrigin, p.x, p.y);
    m_now = Place{hit.Time(), hit.nHeader, hit.nStaff, hit.Key(), hit.note.nStep};
    DrawOutline(v);
    return;
  }
  if (m_nState == Dragging) DragMove(v, nFlags, p);
}

void CStaffToolSelect::DragMove(CStaffToolHost* v, UINT nFlags, CPoint p) {
  const BOOL noteDrag = m_pressAt.nCategory >= 0 && m_pressAt.nCategory <= 127;
  CStaffHit hit;
  const int code = HitTestStaff(v, v->m_nFirstMeasure, p.x, p.y, &hit, FALSE, m_bChromatic, v->m_bSnapping, FALSE);
  if (!m_bCorrected) {
    // A note off the grid keeps its distance from it.
    m_nTimeCorrection = v->m_bSnapping ? m_press.Time() - StaffTimeAtX(v, m_pressPoint.x, TRUE) : 0;
    m_bCorrected = TRUE;
  }
  // A note at 490 pressed where the grid gives 480 has a correction of 10; over grid time 960 it
  // lands at 970.
  const LONG t = hit.Time() + m_nTimeCorrection;
  // Events that are not notes may also go where a note is refused, because their drag has no pitch
  // to place.
  const BOOL droppable = code == HitEmptyPosition || (code == HitRefused && !noteDrag);
  if (!droppable) {
    if (code == HitRefused) v->ShowToolPosition(t, -1, hit.nStaff, hit.pTrack);
    v->ShowCursor(STAFF_CURSOR_NODROP);
    m_bDroppable = FALSE;
    return;
  }
  const int header = hit.nHeader;
  // Other events keep their category through the whole drag, so Drop finds no vertical change for
  // them.
  const int category = noteDrag ? CategoryOf(v, hit, HitNote) : m_now.nCategory;
  if (t != m_now.lTime || header != m_now.nHeader || category != m_now.nCategory || hit.note.nStep != m_now.nStep) {
    const LONG dt = t - m_pressAt.lTime;
    const int dh = header - m_pressAt.nHeader;
    const int dp = noteDrag ? hit.Key() - m_press.Key() : 0;
    // The whole selection has to fit, not just the pressed event: no time below 0, no track
    // outside the shown ones, no pitch outside 0 to 127. With a highest note of 72, a rise of 55
    // passes and one of 56 is refused.
    BOOL ok = m_lEarliest + dt >= 0;
    ok = ok && m_nFirstHeader + dh >= 0 && m_nLastHeader + dh < v->m_nHeaders;
    if (m_bHasNotes) ok = ok && m_nLowPitch + dp >= 0 && m_nHighPitch + dp <= 127;
    if (!ok) {
      v->ShowCursor(STAFF_CURSOR_NODROP);
      // m_now keeps the last valid place, but a release here drops nothing. Coming back to that
      // place makes the drag droppable again without a new check.
      m_bDroppable = FALSE;
      return;
    }
    DrawOutline(v);
    m_now = Place{t, header, hit.nStaff, category, hit.note.nStep};
    // The frame spans the selection's shifted times with a note's width on each side, but in
    // height only two staff spaces above and below the hit.
    const int left = StaffTimeToX(v, m_lEarliest + dt) - v->ScreenXOrigin() - v->NoteWidth();
    const int right = StaffTimeToX(v, m_lLatest + dt) - v->ScreenXOrigin() + v->NoteWidth();
    const int S = v->StaffSpace();
    m_outline.SetRect(left, hit.y - 2 * S, right, hit.y + 2 * S);
    DrawOutline(v);
  }
  v->ShowToolPosition(t, noteDrag ? hit.Key() : -1, hit.nStaff, hit.pTrack);
  m_bDroppable = TRUE;
  v->ShowCursor((nFlags & MK_CONTROL) ? STAFF_CURSOR_DRAGCOPY : STAFF_CURSOR_DRAGMOVE);
}

void CStaffToolSelect::TabMove(CStaffToolHost* v, UINT nFlags, CPoint p) {
  if (!m_bTabMode) {
    // Strings and frets belong to one track's tuning, so a selection across several headers cannot
    // be moved this way.
    if (m_nSelectedHeaders > 1) {
      v->ShowCursor(STAFF_CURSOR_NODROP);
      m_bDroppable = FALSE;
      return;
    }
    m_bTabMode = TRUE;
    m_nLockedY = m_pressPoint.y;
    m_nLastY = m_pressPoint.y;
    m_nLastStep = 0;
    // The pointer is shut in a strip one pixel wide, tall enough only to show a direction. A staff
    // space of 16 gives half 4 and so 9 rows.
    const int half = std::max(2, (v->StaffSpace() * 9 / 8) / 4);
    if (CWnd* w = v->ToolWindow()) {
      CPoint s(m_pressPoint.x + 2 * std::max(g_nAveCharWidth, 1), m_pressPoint.y);
      w->ClientToScreen(&s);
      const RECT r{s.x, s.y - half, s.x + 1, s.y + half + 1};
      ClipCursor(&r);
      SetCursorPos(s.x, s.y);
    }
  }
  if (p.y == m_nLastY) return;
  const DWORD now = GetTickCount();
  // At most one step every 150 ms, so that a quick movement does not run up the neck. The pointer
  // is not put back here, so the next move is still seen.
  if (m_nLastStep && now - m_nLastStep < kTabStepMs) return;
  const int dir = p.y < m_nLastY ? 1 : -1;
  const int oldPitch = m_nPitchOffset, oldString = m_nStringOffset;
  // Upwards is dir 1: it raises the fret by one or, in the alternate mode, lowers the string
  // number by one.
  if (GetKeyState(VK_MENU) < 0 || m_bChromatic) m_nStringOffset -= dir;
  else m_nPitchOffset += dir;
  // Every selected note of the track must still be playable.
  CTrkEvtSelection* sel = SelectionOf(v);
  CTrack* track = m_press.pTrack;
  const CTrackTuning* tu = track ? track->m_pTuning : nullptr;
  BOOL ok = tu != nullptr && sel != nullptr;
  for (int c = 0; ok && c < track->GetClipCount(); c++) {
    CStream* clip = track->GetClip(c);
    const CEvtSel* es = sel->FindEvtSel(clip);
    for (int i = 0; ok && es && i < clip->GetEventCount(); i++) {
      if (!es->Contains(i)) continue;
      const CEvent* e = clip->GetEventRef(i, nullptr);
      if (!e || e->GetType() != CEvent::Note) continue;
      const int string = e->GetTabString() + m_nStringOffset;
      // The fret is looked up for the note's own pitch on the new string and the fret offset is
      // added after. A note at fret 3 with an offset of 2 needs fret 5; a string outside the
      // tuning gives -1 and fails.
      const int fret = string >= 1 && string <= tu->GetStringCount() ? FretForPitch(tu, e->GetKey(), string) : -1;
      ok = fret >= 0 && fret + m_nPitchOffset >= 0 && fret + m_nPitchOffset <= tu->m_nFrets;
    }
  }
  // If one note does not fit, the step is taken back for all of them, so the offsets always
  // describe a move that passed the check.
  if (!ok) {
    m_nPitchOffset = oldPitch;
    m_nStringOffset = oldString;
  }
  // 0 means that no step was made yet, so a tick count of 0 is stored as 1.
  m_nLastStep = now ? now : 1;
  m_nLastY = m_nLockedY;
  // Back to the locked height, so that the next movement is again measured from there and a long
  // drag does not run into the strip's edge.
  PutPointer(v, CPoint(p.x, m_nLockedY));
  if (CWnd* w = v->ToolWindow(); w && w->m_hWnd) w->Invalidate(FALSE);
}

void CStaffToolSelect::BandEnd(CStaffToolHost* v, UINT nFlags, CPoint p) {
  CTrkEvtSelection* sel = SelectionOf(v);
  CSeq* seq = v->GetSeq();
  if (!sel || !seq) return;
  const int S = v->StaffSpace();
  const CStaffOptions& o = v->Options();
  const int lyric = o.m_Fonts[CStaffOptions::FONT_LYRIC].nHeight * S / 128;
  const int expr = o.m_Fonts[CStaffOptions::FONT_EXPR].nHeight * S / 128;
  const int chord = o.m_Fonts[CStaffOptions::FONT_CHORD].nHeight * S / 128;
  // The corners in line coordinates, the upper staff first.
  struct Corner {
    LONG t;
    int staff;
    int y;
    int pitch;
  } a{m_pressAt.lTime, m_pressAt.nStaff, m_bandAnchor.y, m_pressAt.nCategory},
      b{m_now.lTime, m_now.nStaff, p.y + v->m_nYOrigin, m_now.nCategory};
  // After this a is the upper corner, but its time may be the later one; the times are therefore
  // sorted on their own below.
  if (b.staff < a.staff || (b.staff == a.staff && b.y < a.y)) std::swap(a, b);
  // The highest category the band takes in on its upper staff. With S 8, a corner 48 or more above
  // the ink gives 129 and includes chords with grids; a nearer one gives 128 and leaves them out.
  auto upperCategory = [&](const Corner& c) {
    const StaffRecord& st = v->m_Staves[c.staff];
    if (c.y < st.nInkTop) return st.nInkTop - c.y >= 6 * S ? 129 : 128;
    if (c.y <= st.nInkBottom) return c.pitch;
    const int d = c.y - st.nInkBottom;
    if (d <= lyric * 2 / 3) return -1;
    if (d <= (S & ~1)) return -2;
    if (d <= 2 * S + expr / 2) return -3;
    return kBelow;
  };
  // The lowest category taken in on the lower staff. With S 8 and expr 10, a corner 19 below the
  // ink stops at lyrics, 22 reaches the pedals and 26 the expressions.
  auto lowerCategory = [&](const Corner& c) {
    const StaffRecord& st = v->m_Staves[c.staff];
    if (c.y < st.nInkTop) return c.y < st.nInkTop - S - chord / 3 ? kAbove : 128;
    if (c.y <= st.nInkBottom) return c.pitch;
    const int d = c.y - st.nInkBottom;
    if (d >= 2 * S + expr) return -3;
    if (d < 5 * S / 2) return -1;
    return -2;
  };
  const int upperCat = upperCategory(a), lowerCat = lowerCategory(b);
  LONG from = std::min(a.t, b.t), to = std::max(a.t, b.t);
  // Bands from or to a bar line reach half a grid before it.
  const LONG half = v->ResolutionTicks() / 2;
  for (int r = 1; r <= v->m_nMeasuresInLine; r++) {
    if (v->m_Measures[r].lTick == from) from = std::max<LONG>(from - half, 0);
    if (v->m_Measures[r].lTick == to) to -= half + 1;
  }
  const BOOL ctrl = (nFlags & MK_CONTROL) != 0;
  BOOL changed = FALSE;
  // Compares by staff first and by category only on the two corner staves; a staff between them is
  // taken in whole. The staff number grows downwards while the category falls.
  auto inside = [&](int staff, int cat) {
    const BOOL belowUpper = staff > a.staff || (staff == a.staff && cat <= upperCat);
    const BOOL aboveLower = staff < b.staff || (staff == b.staff && cat >= lowerCat);
    return belowUpper && aboveLower;
  };
  for (int h = 0; h < v->m_nHeaders; h++) {
    const StaffHeader& H = v->m_Headers[h];
    CTrack* t = seq->GetTrack(H.nTrack);
    if (!t) continue;
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      for (int i = clip->FindFirstAtOrAfter(from); i < clip->GetEventCount(); i++) {
        LONG time = 0;
        const CEvent* e = clip->GetEventRef(i, &time);
        if (!e || time > to) break;
        const int type = e->GetType();
        // Of the controllers only number 64 can be selected, and only while pedal events are
        // shown, so a band does not pick up what the user cannot see.
        if (type == CEvent::Control && (e->GetCtrlNum() != 64 || !o.m_bShowPedalEvents)) continue;
        if (type != CEvent::Note && type != CEvent::Lyric && type != CEvent::Exprsn && type != CEvent::Hairpin &&
            type != CEvent::Chord && type != CEvent::Control)
          continue;
        // A hairpin has to end inside the band as well; for a note its start is enough.
        const LONG end = type == CEvent::Hairpin ? time + e->GetNoteDuration() : time;
        if (end > to) continue;
        int staff = H.nFirstStaff;
        // In a split track notes below the split go to the second staff, as do pedals: with a
        // split at 60, key 59 is on the lower staff and 60 on the upper.
        if (H.nSplit && ((type == CEvent::Note && e->GetKey() < H.nSplit) || type == CEvent::Control)) staff++;
        if (!inside(staff, EventCategory(v, t, *e))) continue;
        const BOOL was = IsSelected(sel, clip, i);
        // With Ctrl the band toggles. Without it, selected events stay as they are, which is what
        // lets Shift add to a selection.
        if (ctrl && was) {
          sel->DeselectEvent(clip, i);
          changed = TRUE;
        } else if (!was) {
          sel->SelectEvent(clip, i);
          changed = TRUE;
        }
      }
    }
  }
  if (changed) Notify(v);
}

// Passes the finished drag on as offsets; the events themselves are changed by the hook. Without a
// document or a hook nothing happens.
void CStaffToolSelect::Drop(CStaffToolHost* v, UINT nFlags) {
  CTrkEvtSelection* sel = SelectionOf(v);
  const auto& perform = CDocCommandHooks::Get().dragDropEvents;
  if (!sel || !perform) return;
  CSet<int> tracks;
  ShownTracks(v, &tracks);
  if (m_bTabMode) {
    if (!m_nPitchOffset && !m_nStringOffset) return;
    if (m_nSelectedHeaders != 1 || !m_press.pTrack || !sel->IsTrackSelected(m_press.pTrack->m_nNumber, TRUE)) return;
    perform(sel, &tracks, 0, 0, m_nPitchOffset, 24, m_nStringOffset);
    return;
  }
  const LONG dt = m_now.lTime - m_pressAt.lTime;
  const int dh = m_now.nHeader - m_pressAt.nHeader;
  const BOOL pitchDrag = m_pressAt.nCategory >= 0 && m_pressAt.nCategory <= 127;
  // A pitch drag counts in nStep unless it is chromatic, when the difference of the categories is
  // used: key 60 to 64 gives 4. The hook learns which unit it gets from kDragChromatic.
  const int dp = pitchDrag && !m_bChromatic ? m_now.nStep - m_pressAt.nStep : m_now.nCategory - m_pressAt.nCategory;
  if (!dt && !dh && !dp) return;
  UINT flags = 0;
  // Ctrl counts as it stands at the release, so the user can still choose between move and copy
  // during the drag.
  if (nFlags & MK_CONTROL) flags |= CDocCommandHooks::kDragCopy;
  if (m_bChromatic) flags |= CDocCommandHooks::kDragChromatic;
  CWaitCursor wait;
  perform(sel, &tracks, dt, dh, dp, flags, 0);
}

void CStaffToolSelect::OnButtonUp(CStaffToolHost* v, UINT nFlags, CPoint p) {
  if (!HasCapture(v)) return;
  if (m_nState == Band) {
    DrawOutline(v);
    m_outline.SetRectEmpty();
    // kCancelFlags and kDeleteFlags are passed in place of real mouse flags. They are compared
    // whole, before any single bit such as MK_CONTROL is read from them.
    if (nFlags != kCancelFlags && nFlags != kDeleteFlags) BandEnd(v, nFlags, p);
  } else if (m_nState == Dragging) {
    DrawOutline(v);
    m_outline.SetRectEmpty();
    // Done for cancel and delete too, or the pointer would stay shut in the strip after the drag.
    if (m_bTabMode) ClipCursor(nullptr);
    if (nFlags == kDeleteFlags) {
      // Deleting during a drag applies to a move only; with Ctrl down the drag is a copy and the
      // selection stays.
      if (GetKeyState(VK_CONTROL) >= 0)
        if (const auto& del = CDocCommandHooks::Get().deleteOnSelection; del && SelectionOf(v)) del(SelectionOf(v));
    } else if (nFlags != kCancelFlags && m_bDroppable) {
      Drop(v, nFlags);
    }
  } else if (m_nState == Pressed) {
    if (nFlags != kCancelFlags && nFlags != kDeleteFlags && (nFlags & MK_CONTROL) && m_bWasSelected) {
      if (CTrkEvtSelection* sel = SelectionOf(v)) {
        sel->DeselectEvent(m_press.Clip(), m_press.Index());
        Notify(v);
      }
    }
    if (CWnd* w = v->ToolWindow()) w->KillTimer(kHoldTimer);
  }
  // Each way out of a captured press ends here, so the next one starts from Idle with the capture
  // released.
  Release(v);
  SetToolCursor();
  m_nState = Idle;
  m_bTabMode = FALSE;
  m_bChromatic = FALSE;
}

void CStaffToolSelect::OnCtrlKey(CStaffToolHost* v, BOOL bDown) {
  // Changes only the cursor. A fret drag has no copy, so it keeps the move cursor even with Ctrl
  // down.
  if (m_nState != Dragging) return;
  v->ShowCursor(bDown && !m_bTabMode ? STAFF_CURSOR_DRAGCOPY : STAFF_CURSOR_DRAGMOVE);
}
