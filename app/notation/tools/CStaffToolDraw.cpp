// The Draw tool: a press on an empty place starts a new event of the
// palette's kind, a press on an existing one takes it for moving; a ghost
// follows the mouse while the button is held (for notes a head that sounds
// through the track's output) and the release writes the event, each edit
// one undo step.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "CDC.h"
#include "CEvtSel.h"
#include "CInsertEvent.h"
#include "CModifyEvent.h"
#include "CRemoveEvent.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStaffOptions.h"
#include "CStaffPalette.h"
#include "CStaffTool.h"
#include "CStaffToolHost.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "CTrkEvtSelection.h"
#include "CUndoComposite.h"
#include "CUndoHistory.h"
#include "UndoRes.h"
#include "CWnd.h"
#include "ScreenColors.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Time.h"
#include "SeqEngine.h"
#include "TuningFrets.h"

namespace {

constexpr DWORD kTabStepMs = 150;

BOOL IsSlotCode(int code) {
  switch (code) {
    case HitEmptyPosition: case HitLyricSlot: case HitChordSlot: case HitExpressionSlot: case HitHairpinSlot:
    case HitPedalSlot: return TRUE;
    default: return FALSE;
  }
}

// The confinement of the pointer to a column around a client point.
void ConfineAround(CStaffToolHost* v, CPoint p, int nHalfHeight) {
  CWnd* w = v->ToolWindow();
  if (!w) return;
  CPoint s = p;
  w->ClientToScreen(&s);
  const RECT r{s.x, s.y - nHalfHeight, s.x + 1, s.y + nHalfHeight + 1};
  ClipCursor(&r);
}

// Never under 2 pixels. With a staff space of 16 it is 18 / 4 = 4, so ConfineAround leaves a strip
// one pixel wide and 9 high.
int TabHalfHeight(const CStaffToolHost* v) { return std::max(2, (v->StaffSpace() * 9 / 8) / 4); }


// A time outside every clip falls back to the track's first clip. Null means no track or a track
// without clips, and InsertAll takes it as a failure.
CStream* ClipFor(CTrack* pTrack, LONG t) {
  if (!pTrack) return nullptr;
  CStream* clip = pTrack->FindClipAt(t);
  if (!clip && pTrack->GetClipCount() > 0) clip = pTrack->GetClip(0);
  return clip;
}

// The events of one click, each before the first event at or after its
// time in the clip of the track there, as one undo step.
BOOL InsertAll(CTarvelinDoc* pDoc, CTrack* pTrack, const std::vector<CEvent>& events) {
  if (events.empty()) return TRUE;
  // One event is an undo step of its own already, and without a document there is no history to
  // take a composite.
  if (events.size() == 1 || !pDoc) {
    for (const CEvent& e : events) {
      CStream* clip = ClipFor(pTrack, (LONG)e.GetTime());
      if (!clip || !CInsertEvent::DoUndoable(clip, clip->FindFirstAtOrAfter((LONG)e.GetTime()), e, nullptr))
        return FALSE;
    }
    return TRUE;
  }
  auto* step = new CUndoComposite(IDS_INSERT_EVENT);
  for (const CEvent& e : events) {
    CStream* clip = ClipFor(pTrack, (LONG)e.GetTime());
    CInsertEvent* a = clip ? CInsertEvent::Create(clip, clip->FindFirstAtOrAfter((LONG)e.GetTime()), e, nullptr) : nullptr;
    if (!a) {
      // One failed insertion gives up the whole group: the composite is emptied and freed here and
      // never reaches the history.
      step->DeleteAll();
      delete step;
      return FALSE;
    }
    step->Add(a);
  }
  pDoc->GetUndoHistory().Add(step);
  return TRUE;
}

}  // namespace

BOOL ModifyStaffEvent(CStaffToolHost* v, CStream* pClip, int nIndex, CStream* pNewClip, const CEvent& e) {
  CTarvelinDoc* doc = v->ToolDocument();
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  const CEvtSel* es = sel ? sel->FindEvtSel(pClip) : nullptr;
  // Read before the edit, because afterwards nIndex need not name this event any more.
  const BOOL wasSelected = es && es->Contains(nIndex);
  int newIndex = -1;
  if (!CModifyEvent::DoUndoable(pClip, nIndex, pNewClip, e, nullptr, FALSE, &newIndex, nullptr)) return FALSE;
  if (wasSelected && sel && newIndex >= 0) {
    const CEvtSel* ns = sel->FindEvtSel(pNewClip);
    // Selected by its new clip and index, and only if the edit has not left it selected already.
    // The holder is told in both cases.
    if (!ns || !ns->Contains(newIndex)) sel->SelectEvent(pNewClip, newIndex);
    if (doc) doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  }
  return TRUE;
}

CStaffToolDraw::CStaffToolDraw() : CStaffToolChromatic(STAFF_TOOL_DRAW) {
  SetToolCursor(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_STAFF_PENCIL)));
  m_pressed.event.SetKind(0);
  m_current.event.SetKind(0);
}

// The tool can be replaced in the middle of a drag, so a sounding note is stopped and the
// pointer's confinement lifted here too. Silence does not use its host argument, which is why null
// will do.
CStaffToolDraw::~CStaffToolDraw() {
  Silence(nullptr);
  ClipCursor(nullptr);
}

// During a drag, clearing m_bGhost makes OnMove see a change even at the same place, so outside
// the tablature mode the move sent by the base builds the ghost anew, for instance after the
// palette's kind has changed.
void CStaffToolDraw::Activate(CStaffToolHost* v) {
  if (HasCapture(v)) {
    m_bMoved = TRUE;
    m_bGhost = FALSE;
  }
  CStaffTool::Activate(v);
}

// Sounds one note at a time: the previous one is stopped first. The key, track and channel are
// kept for Silence, because the view's channel may be another one by the time the note has to
// stop.
void CStaffToolDraw::Sound(CStaffToolHost* v, const CStaffHit& hit) {
  Silence(v);
  CTrack* t = hit.pTrack;
  if (!t) return;
  CEvent e;
  e.Init(CEvent::Note, hit.event.GetTime());
  e.SetChannel(v->m_nChannel);
  e.SetKey(hit.Key());
  e.SetVelocity(std::clamp(v->m_nVelocity, 1, 127));
  e.SetNoteDuration((WORD)std::clamp<LONG>(v->m_nDuration, 1, 0xFFFF));
  m_nSounding = hit.Key();
  m_pSoundTrack = t;
  m_nSoundChannel = v->m_nChannel;
  SeqSendTrackEvent(t, e, t->m_nKeyPlus, t->m_nVelPlus);
}

void CStaffToolDraw::Silence(CStaffToolHost*) {
  if (m_nSounding < 0 || !m_pSoundTrack) return;
  CEvent off;
  off.Init(CEvent::Note, 0);
  off.SetChannel(m_nSoundChannel);
  off.SetKey(m_nSounding);
  // Velocity 0 makes this the note's end. It goes out with the same track, key and channel as the
  // start did.
  off.SetVelocity(0);
  SeqSendTrackEvent(m_pSoundTrack, off, m_pSoundTrack->m_nKeyPlus, m_pSoundTrack->m_nVelPlus);
  m_nSounding = -1;
  m_pSoundTrack = nullptr;
}

// Only the kind of m_current is cleared. Its tab word and time stay, and OnMove still reads them
// after the pointer has left the window or a place that takes no event.
void CStaffToolDraw::RemoveGhost(CStaffToolHost* v) {
  Silence(v);
  if (m_bGhost)
    if (CWnd* w = v->ToolWindow(); w && w->m_hWnd) w->InvalidateRect(&m_ghostRect, FALSE);
  m_bGhost = FALSE;
  m_current.event.SetKind(0);
}

// The old ghost goes first, while m_ghostRect still tells which area to repaint and m_nSounding
// which key to stop. A hit of kind 0 therefore just removes the ghost. The rectangle is in client
// coordinates, so the scroll origin is taken off the staff's positions.
void CStaffToolDraw::UpdateGhost(CStaffToolHost* v, const CStaffHit& hit) {
  RemoveGhost(v);
  m_current = hit;
  if (!hit.event.GetKind()) return;
  const int NW = v->NoteWidth(), S = v->StaffSpace();
  CRect rc;
  v->ClientRect(&rc);
  const StaffRecord& st = v->m_Staves[std::clamp(hit.nStaff, 0, std::max(v->m_nStaves - 1, 0))];
  const int yo = v->m_nYOrigin;
  const CStaffOptions& o = v->Options();
  switch (v->PaletteKind()) {
    case STAFF_KIND_NOTE:
      // Full client height, so that the head fits at any pitch. With x 100 and a note width of 10
      // it runs from 75 to 125 before it is inflated.
      m_ghostRect.SetRect(hit.x - NW / 2 - 2 * NW, rc.top, hit.x - NW / 2 + 3 * NW, rc.bottom);
      Sound(v, hit);
      break;
    case STAFF_KIND_LYRIC: {
      const int top = st.nInkBottom - yo;
      // The font height is scaled by the staff space over 128, with half as much again for room:
      // height 64 and space 16 give 64 * 3 / 2 * 16 / 128 = 12 pixels.
      m_ghostRect.SetRect(hit.x - 2 * NW, top, hit.x + 2 * NW, top + o.m_Fonts[CStaffOptions::FONT_LYRIC].nHeight * 3 / 2 * S / 128);
      break;
    }
    case STAFF_KIND_EXPRESSION: {
      const int top = st.nInkBottom + 2 * S - yo;
      m_ghostRect.SetRect(hit.x - NW, top, hit.x + 2 * NW, top + o.m_Fonts[CStaffOptions::FONT_EXPR].nHeight * 3 / 2 * S / 128);
      break;
    }
    case STAFF_KIND_HAIRPIN: {
      // The shared template takes the ghost's time so that its duration gives the right end.
      // StaffTimeToX includes the horizontal origin, which is subtracted, and a very short hairpin
      // still gets one note width to the right of x.
      CStaffToolHost::s_LastHairpin.SetTime(hit.event.GetTime());
      const int yc = st.nInkBottom + 2 * S + v->GlyphHeight(GLYPH_P) / 2 - yo;
      int xEnd = StaffTimeToX(v, (LONG)hit.event.GetTime() + CStaffToolHost::s_LastHairpin.GetNoteDuration()) -
                 v->ScreenXOrigin();
      xEnd = std::max(xEnd, hit.x + NW);
      m_ghostRect.SetRect(hit.x - NW / 2, yc - 5 * S / 8, xEnd, yc + 5 * S / 8);
      break;
    }
    case STAFF_KIND_CHORD: {
      // Chords stand above the staff, so the lower edge is fixed and the box grows upwards with
      // the font.
      const int bottom = st.nInkTop - S - yo;
      m_ghostRect.SetRect(hit.x - 2 * NW, bottom - o.m_Fonts[CStaffOptions::FONT_CHORD].nHeight * 4 / 3 * S / 128,
                          hit.x + 2 * NW, bottom);
      break;
    }
    default: {
      const int top = st.nInkBottom + S / 2 - yo;
      m_ghostRect.SetRect(hit.x - NW, top, hit.x + NW, top + 3 * S);
      break;
    }
  }
  // PaintOver shrinks the box by the same 2 pixels, which keeps its 3 pixel outline inside the
  // invalidated area. The two numbers have to change together.
  m_ghostRect.InflateRect(2, 2);
  m_bGhost = TRUE;
  if (CWnd* w = v->ToolWindow(); w && w->m_hWnd) w->InvalidateRect(&m_ghostRect, FALSE);
}

void CStaffToolDraw::PaintOver(CStaffToolHost* v, CDC* pDC) {
  // The stave count is tested before the clamp below, whose upper bound would be -1 without
  // staves.
  if (!m_bGhost || !m_current.event.GetKind() || v->m_nStaves < 1) return;
  const COLORREF c = GetScreenColor(15);
  if (v->PaletteKind() == STAFF_KIND_NOTE) {
    const StaffRecord& st = v->m_Staves[std::clamp(m_current.nStaff, 0, v->m_nStaves - 1)];
    NoteNode n = m_current.note;
    // The copy is cut from its chain so that just this one note is handed to the painter.
    n.pNext = nullptr;
    if (m_current.bTab) {
      n.nStep = (signed char)(CStaffLayout::PitchToStep(m_current.Key(), 0, 0) & 0xFF);
    }
    // The painter works in scrolled staff coordinates, so the window origin is moved and x gets
    // the origin added. Client x 100 with origin 500 and note width 10 gives 595, which lands at
    // 95 on the screen.
    const CPoint old = pDC->SetWindowOrg(v->ScreenXOrigin(), v->m_nYOrigin);
    const int x = m_current.x + v->ScreenXOrigin() - v->NoteWidth() / 2;
    v->DrawGhostNote(pDC, st, &n, std::max(v->m_nNoteValue, 1), x, x, 0, c, TRUE,
                     CStaffPainter::StemGoesUp(n.nStep, n.nStep, st), v->m_bTie);
    pDC->SetWindowOrg(old.x, old.y);
    return;
  }
  CRect r = m_ghostRect;
  r.DeflateRect(2, 2);
  CPen pen(PS_SOLID, 3, c);
  CPen* oldPen = pDC->SelectObject(&pen);
  CGdiObject* oldBrush = pDC->SelectStockObject(HOLLOW_BRUSH);
  pDC->Rectangle(&r);
  if (auto* b = dynamic_cast<CBrush*>(oldBrush)) pDC->SelectObject(b);
  // The pen is a local object and must be out of the device context before it is destroyed.
  pDC->SelectObject(oldPen);
}

// Tells the view which event is being dragged, or with FALSE that there is none, and repaints the
// whole window since the event may lie anywhere in it.
void CStaffToolDraw::PaintPressed(CStaffToolHost* v, BOOL bDragged) {
  if (bDragged) {
    v->m_pToolClip = m_pressed.Clip();
    v->m_nToolEvent = m_pressed.Index();
  } else {
    v->m_pToolClip = nullptr;
    v->m_nToolEvent = -1;
  }
  if (CWnd* w = v->ToolWindow(); w && w->m_hWnd) w->Invalidate(FALSE);
}

// Starts a drag: the old drag's state is reset, the hit decides the cursor, the mode and whether
// an event is taken, and only then is the mouse captured. The branches that return early leave no
// capture, so the following moves and the release see no drag.
void CStaffToolDraw::OnButtonDown(CStaffToolHost* v, UINT nFlags, CPoint p) {
  m_bScrolled = FALSE;
  m_bChromatic = FALSE;
  m_bPressedEvent = FALSE;
  m_nTabMode = 0;
  m_nLastY = -1;
  m_pressed.Clear();
  m_pressed.event.SetKind(0);
  CStaffHit hit;
  const int code = HitTestStaff(v, v->m_nFirstMeasure, p.x, p.y, &hit, TRUE, FALSE, v->m_bSnapping, FALSE);
  const BOOL ctrl = (nFlags & MK_CONTROL) != 0;
  BOOL existing = FALSE;  // a press on an existing event (also with Ctrl)
  auto takeExisting = [&] {
    existing = TRUE;
    PutPointer(v, CPoint(hit.x, hit.y));
    // With Ctrl the event is not stored in m_pressed, so the release takes the path of a new event
    // and this one stays where it is.
    if (ctrl) {
      v->ShowCursor(STAFF_CURSOR_DRAGCOPY);
      return;
    }
    v->ShowCursor(STAFF_CURSOR_DRAGMOVE);
    m_pressed = hit;
    m_bPressedEvent = TRUE;
  };
  switch (code) {
    case HitNote:
      takeExisting();
      if (m_bPressedEvent) PaintPressed(v, TRUE);
      break;
    case HitTiedNote:
      v->ToolMessage(IDS_STAFF_TIED_HEAD);
      return;
    case HitLyric: case HitChord: case HitExpression: case HitHairpin: case HitPedal: {
      // The press chooses the palette's mode of the event it lands on, and
      // the templates new events copy follow it.
      int kind = STAFF_KIND_LYRIC;
      if (code == HitChord) {
        CStaffToolHost::s_LastChord = hit.event;
        kind = STAFF_KIND_CHORD;
      } else if (code == HitExpression) {
        kind = STAFF_KIND_EXPRESSION;
      } else if (code == HitHairpin) {
        CStaffToolHost::s_LastHairpin = hit.event;
        kind = STAFF_KIND_HAIRPIN;
      } else if (code == HitPedal) {
        CStaffToolHost::s_LastPedal = hit.event;
        // s_LastPedalDown follows only values from 64 up, so that it stays a pressed pedal;
        // s_LastPedal takes whatever was hit.
        if (hit.event.GetCtrlValue() >= 64) CStaffToolHost::s_LastPedalDown = hit.event;
        v->m_nChannel = hit.event.GetChannel();
        kind = STAFF_KIND_PEDAL;
      }
      // Done before UpdateGhost, which picks the ghost's shape by the palette's kind.
      v->ChooseModeOfKind(kind);
      takeExisting();
      break;
    }
    case HitPedalSlot:
      // The default event put here is what the release looks at to decide whether the new pedal
      // also gets its lift.
      CStaffToolHost::s_LastPedal = CEvent();
      v->ShowCursor(STAFF_CURSOR_DRAGCOPY);
      break;
    case HitEmptyPosition: case HitLyricSlot: case HitChordSlot: case HitExpressionSlot: case HitHairpinSlot:
      v->ShowCursor(STAFF_CURSOR_DRAGCOPY);
      break;
    case HitTabNote:
      existing = TRUE;
      if (ctrl) {
        v->ShowCursor(STAFF_CURSOR_XHAIRCOPY);
      } else {
        v->ShowCursor(STAFF_CURSOR_XHAIRMOVE);
        m_pressed = hit;
        m_bPressedEvent = TRUE;
        PaintPressed(v, TRUE);
      }
      // The confinement is set before the pointer is moved, so Windows keeps the moved pointer
      // within the strip.
      ConfineAround(v, p, TabHalfHeight(v));
      PutPointer(v, CPoint(hit.x, hit.y));
      m_nTabMode = 1;
      break;
    case HitTabString:
      v->ShowCursor(STAFF_CURSOR_XHAIRCOPY);
      ConfineAround(v, p, TabHalfHeight(v));
      m_nTabMode = 1;
      break;
    default:
      MessageBeep(0);
      return;
  }
  if (existing) v->AdoptHit(hit, code);
  // A new event is moved from the start; an existing one once the drag changes something.
  m_bMoved = !m_bPressedEvent;
  Capture(v);
  // Velocities other than 0xA0 lose bit 7, so 0xE4 becomes 0x64. This touches the local hit only;
  // m_pressed was copied earlier and keeps the value that Write uses for a move.
  if (v->PaletteKind() == STAFF_KIND_NOTE && hit.event.GetVelocity() != 0xA0)
    hit.event.SetVelocity(hit.event.GetVelocity() & 0x7F);
  if (m_nTabMode) hit.bTabDrag = TRUE;
  m_current.event.SetKind(0);
  m_bGhost = FALSE;
  UpdateGhost(v, hit);
}

// Steps from m_current, not from the place under the pointer. FALSE means no step, and hit is left
// as it came.
BOOL CStaffToolDraw::TabStep(CStaffToolHost* v, CStaffHit& hit, int nPointerY) {
  // Fret mode: a move up raises the fret on the same string, down lowers
  // it, at most one step each 150 ms; the pitch follows the fret.
  const DWORD now = GetTickCount();
  if (m_nLastY < 0) {
    m_nLastY = nPointerY;
    // The first move only sets the reference height. Dating the last step 150 ms back lets the
    // very next move make a step.
    m_nLastStep = now - kTabStepMs;
    return FALSE;
  }
  const int dy = nPointerY - m_nLastY;
  // The unsigned difference stays right when the tick count wraps. A move that comes too early
  // does not update m_nLastY, so slow movement adds up until a step is due.
  if (!dy || now - m_nLastStep < kTabStepMs) return FALSE;
  const CTrackTuning* tu = hit.pTrack ? hit.pTrack->m_pTuning : nullptr;
  const int string = TabWordString(m_current.note.wTab) ? TabWordString(m_current.note.wTab) : 1;
  int fret = FretForPitch(tu, m_current.Key(), string);
  if (fret < 0) return FALSE;
  // Client y grows downwards, so a negative dy is a move up.
  fret += dy < 0 ? 1 : -1;
  const int pitch = PitchForFret(tu, fret, string);
  // The pitch must lead back to the same fret on this string, which rejects frets the tuning does
  // not give. Nothing has been stored yet, so the ghost stays at the last good fret.
  if (fret < 0 || pitch < 0 || FretForPitch(tu, pitch, string) != fret) return FALSE;
  m_nLastStep = now;
  m_nLastY = nPointerY;
  hit = m_current;
  hit.event.SetKey(pitch);
  hit.note.wTab = MakeTabWord(string, fret, 0);
  return TRUE;
}

void CStaffToolDraw::OnMove(CStaffToolHost* v, UINT nFlags, CPoint p) {
  // Without the capture there is no drag: only the cursor and the position display follow the
  // mouse, and no ghost is made.
  if (!HasCapture(v)) {
    CStaffHit hit;
    const int code = HitTestStaff(v, v->m_nFirstMeasure, p.x, p.y, &hit, TRUE, FALSE, v->m_bSnapping, FALSE);
    switch (code) {
      case HitNote: case HitLyric: case HitChord: case HitExpression: case HitHairpin: case HitPedal:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        break;
      case HitTiedNote: case HitRefused: v->ShowCursor(STAFF_CURSOR_NODROP); break;
      case HitTabNote: case HitTabString: v->ShowCursor(STAFF_CURSOR_XHAIR); break;
      default:
        if (IsSlotCode(code)) SetToolCursor();
        break;
    }
    const BOOL pitched = code == HitNote || code == HitTiedNote || code == HitEmptyPosition || code == HitTabNote ||
                         code == HitTabString;
    v->ShowToolPosition(hit.Time(), pitched ? hit.Key() : -1, hit.nStaff, hit.pTrack);
    return;
  }
  CRect rc;
  v->ClientRect(&rc);
  if (!rc.PtInRect(p)) {
    v->ShowCursor(STAFF_CURSOR_NODROP);
    RemoveGhost(v);
    m_bMoved = TRUE;
    // Outside the window the view scrolls one step per move towards the pointer. A tablature drag
    // does not scroll.
    if (!m_nTabMode) {
      if (p.x < rc.left || p.x >= rc.right) m_bScrolled |= v->ScrollToolStep(p.x < rc.left ? -1 : 1, 0);
      if (p.y < rc.top || p.y >= rc.bottom) v->ScrollToolStep(0, p.y < rc.top ? -1 : 1);
    }
    return;
  }
  CStaffHit hit;
  // The hit test below starts from the string and fret reached so far, so the tab word has to be
  // in the hit before the call.
  if (m_nTabMode) hit.note.wTab = m_current.note.wTab;
  const int code =
      HitTestStaff(v, v->m_nFirstMeasure, p.x, p.y, &hit, FALSE, m_bChromatic, v->m_bSnapping, m_nTabMode != 0);
  if (IsSlotCode(code)) {
    v->ShowCursor(m_bPressedEvent ? STAFF_CURSOR_DRAGMOVE : STAFF_CURSOR_DRAGCOPY);
  } else if (code == HitTabString && m_nTabMode) {
    v->ShowCursor(m_bPressedEvent ? STAFF_CURSOR_XHAIRMOVE : STAFF_CURSOR_XHAIRCOPY);
  } else {
    if (code == HitRefused) v->ShowToolPosition(hit.Time(), -1, hit.nStaff, hit.pTrack);
    v->ShowCursor(STAFF_CURSOR_NODROP);
    RemoveGhost(v);
    m_bMoved = TRUE;
    return;
  }
  // Kind 0 means the ghost was removed on the way; the move then goes on below and makes a new one
  // instead of a fret step.
  if (m_nTabMode && m_current.event.GetKind()) {
    if (!TabStep(v, hit, p.y)) return;
    UpdateGhost(v, hit);
    m_bMoved = TRUE;
    return;
  }
  // The ghost is rebuilt only on a change, because each rebuild also stops and restarts the
  // sounding note. Notes compare key and staff; the other kinds have no pitch and compare staff
  // and header.
  BOOL changed = !m_bGhost;
  if (v->PaletteKind() != STAFF_KIND_NOTE) changed |= hit.nStaff != m_current.nStaff || hit.nHeader != m_current.nHeader;
  else changed |= hit.Key() != m_current.Key() || hit.nStaff != m_current.nStaff;
  const LONG pressedTime = m_bPressedEvent ? m_pressed.Time() : m_current.Time();
  if (m_bMoved) {
    changed |= hit.Time() != m_current.Time();
  } else {
    // Until the first change, small shifts in time are ignored. With a timebase of 480 and
    // resolution 2 the limit is 480 >> 3 = 60 ticks: 60 is no move, 61 is. Once m_bMoved is set,
    // any other time counts.
    const LONG half = (LONG)v->Options().m_nTimebase >> (v->Options().m_nResolution + 1);
    changed |= std::labs(hit.Time() - pressedTime) > half;
  }
  if (!changed) return;
  UpdateGhost(v, hit);
  v->ShowToolPosition(hit.Time(), v->PaletteKind() == STAFF_KIND_NOTE ? hit.Key() : -1, hit.nStaff, hit.pTrack);
  m_bMoved = TRUE;
}

// Fills hit.event for the place of the drop, but edits no clip. A taken event keeps its own data
// and gets the new time, while a new one comes from the view's settings or the shared templates.
// Codes that take no event give FALSE and leave the hit alone.
BOOL CStaffToolDraw::Write(CStaffToolHost* v, CStaffHit& hit, int code) {
  const LONG t = hit.Time();
  CEvent e;
  switch (code) {
    case HitEmptyPosition: case HitTabString: {
      if (m_bPressedEvent && m_pressed.event.GetType() == CEvent::Note) {
        e = m_pressed.event;
        e.SetTime((DWORD)t);
      } else {
        e.Init(CEvent::Note, (DWORD)t);
        e.SetChannel(v->m_nChannel);
        e.SetVelocity(std::clamp(v->m_nVelocity, 1, 127));
        e.SetNoteDuration((WORD)std::clamp<LONG>(v->m_nDuration, 1, 0xFFFF));
      }
      e.SetKey(hit.Key());
      // Only a drop on tablature sets the string, and string 0 counts as none.
      if (code == HitTabString && TabWordString(hit.note.wTab)) e.SetTabString(TabWordString(hit.note.wTab));
      break;
    }
    case HitLyricSlot: case HitExpressionSlot:
      if (m_bPressedEvent) {
        e = m_pressed.event;
        e.SetTime((DWORD)t);
      } else {
        e.InitText(code == HitLyricSlot ? CEvent::Lyric : CEvent::Exprsn, "");
        e.SetTime((DWORD)t);
      }
      break;
    case HitChordSlot:
      e = m_bPressedEvent ? m_pressed.event : CStaffToolHost::s_LastChord;
      e.SetTime((DWORD)t);
      break;
    case HitHairpinSlot:
      e = m_bPressedEvent ? m_pressed.event : CStaffToolHost::s_LastHairpin;
      e.SetTime((DWORD)t);
      break;
    case HitPedalSlot:
      if (m_bPressedEvent) {
        e = m_pressed.event;
      } else {
        // Starts from the last pressed pedal, then takes the value of s_LastPedal if that is a
        // controller event. After a press on an empty slot the value of s_LastPedalDown can thus
        // remain.
        e = CStaffToolHost::s_LastPedalDown;
        e.SetChannel(v->m_nChannel);
        if (CStaffToolHost::s_LastPedal.GetType() == CEvent::Control)
          e.SetCtrlValue(CStaffToolHost::s_LastPedal.GetCtrlValue());
      }
      e.SetTime((DWORD)t);
      break;
    default:
      return FALSE;
  }
  hit.event = e;
  return TRUE;
}

// Ends the drag before any edit: capture, confinement, ghost and sound are gone even when the drag
// is cancelled or an edit fails. The tab mode and m_current are copied first because the cleanup
// resets them.
void CStaffToolDraw::OnButtonUp(CStaffToolHost* v, UINT nFlags, CPoint p) {
  if (!HasCapture(v)) return;
  Release(v);
  ClipCursor(nullptr);
  const int tabMode = m_nTabMode;
  const CStaffHit stepped = m_current;  // where the fret steps went
  m_nTabMode = 0;
  m_nLastY = -1;
  RemoveGhost(v);
  const BOOL pressed = m_bPressedEvent;
  m_bPressedEvent = FALSE;
  PaintPressed(v, FALSE);
  // Compared as whole values, not as bits, since these two stand in for the mouse flags.
  if (nFlags == kCancelFlags) return;
  if (nFlags == kDeleteFlags) {
    // Only a taken event is removed; Delete during the drag of a new one just drops it.
    if (pressed && !CRemoveEvent::DoUndoable(m_pressed.Clip(), m_pressed.Index(), nullptr)) v->OnEditFailed();
    return;
  }
  CStaffHit hit;
  if (tabMode) hit.note.wTab = stepped.note.wTab;
  const int code =
      HitTestStaff(v, v->m_nFirstMeasure, p.x, p.y, &hit, FALSE, m_bChromatic, v->m_bSnapping, tabMode != 0);
  if (tabMode && stepped.event.GetKind()) {
    // The key the fret steps reached stays.
    hit.event.SetKey(stepped.Key());
    hit.note.wTab = stepped.note.wTab;
  }
  // Write reads m_bPressedEvent to tell a move from a new event, so the flag is put back for this
  // one call.
  m_bPressedEvent = pressed;
  const BOOL written = Write(v, hit, code);
  m_bPressedEvent = FALSE;
  if (!written) return;
  PutPointer(v, CPoint(hit.x, hit.y));
  CTrack* track = hit.pTrack;
  const CEvent& e = hit.event;
  if (!pressed) {
    if (e.GetType() == CEvent::Lyric || e.GetType() == CEvent::Exprsn) {
      CStaffHit at = hit;
      // No clip and index -1 mark a text that does not exist yet. The text entry takes over from
      // here, and nothing is inserted by this method.
      at.note.pClip = nullptr;
      at.note.nEvent = -1;
      v->BeginTextEntry(at);
      return;
    }
    std::vector<CEvent> events{e};
    if (e.GetType() == CEvent::Note && v->IsTriplet()) {
      // A triplet drawn where a whole group starts enters the whole group.
      const int res = v->ResolutionTicks(), per32 = v->TicksPer32();
      // The tick is rounded to the resolution and turned into 32nds. With a resolution of 120, 60
      // ticks per 32nd and tick 970 this is 960 / 60 = 16. For a quarter, value 8, a group spans
      // 16, so 16 % 16 = 0 starts one.
      const int pos32 = ((hit.nTick + res / 2) / res) * res / per32;
      const int value = std::max(v->m_nNoteValue, 1);
      if (pos32 % (2 * value) == 0) {
        // Three notes fill the time of two: with timebase 480 and value 8 the step is 40 * 8 =
        // 320, so the notes start at 0, 320 and 640 of 960 ticks.
        const LONG step = (LONG)(v->Options().m_nTimebase / 12) * value;
        for (int k = 1; k <= 2; k++) {
          CEvent n = e;
          n.SetTime((DWORD)((LONG)e.GetTime() + k * step));
          events.push_back(n);
        }
      }
    }
    if (e.GetType() == CEvent::Control && CStaffToolHost::s_LastPedal.GetKind() == 0) {
      // The first pedal on an empty place comes with its release.
      CEvent up = e;
      up.SetCtrlValue(0);
      // Two timebases later: with 480, a pedal at 960 is lifted at 1920. Both events go into one
      // undo step.
      up.SetTime((DWORD)((LONG)e.GetTime() + 2 * (LONG)v->Options().m_nTimebase));
      events.push_back(up);
    }
    const BOOL ok = InsertAll(v->ToolDocument(), track, events);
    if (!ok) v->OnEditFailed();
    return;
  }
  const CEvent& old = m_pressed.event;
  // A drag that comes back to its starting place writes nothing and leaves no undo step.
  const BOOL changed = hit.nStaff != m_pressed.nStaff || hit.nHeader != m_pressed.nHeader ||
                       e.GetTime() != old.GetTime() ||
                       (old.GetType() == CEvent::Note && (e.GetKey() != old.GetKey() ||
                                                          e.GetTabString() != old.GetTabString()));
  if (m_bMoved && changed) {
    CStream* to = track ? track->FindClipAt((LONG)e.GetTime()) : nullptr;
    // With no clip at the new time on the target track, the event stays in its old clip.
    if (!to) to = m_pressed.Clip();
    if (!ModifyStaffEvent(v, m_pressed.Clip(), m_pressed.Index(), to, e)) v->OnEditFailed();
    return;
  }
  // A lyric or expression released where it was pressed is opened for editing, with m_pressed
  // naming the existing event.
  if (old.GetType() == CEvent::Lyric || old.GetType() == CEvent::Exprsn) v->BeginTextEntry(m_pressed);
}
