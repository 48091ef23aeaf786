// The staff view's scrolling, keys and mouse, the fields of its frame, the
// snap grid that follows the note being entered, and the display of the
// playback position and of notes being recorded.
#include <algorithm>
#include <cmath>

#include "CAppShell.h"
#include "CDC.h"
#include "CEvent.h"
#include "CFretControlBar.h"
#include "CMeterKeyMap.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffTimeRulerWnd.h"
#include "CStaffPalette.h"
#include "CStaffTool.h"
#include "CStaffView.h"
#include "CStaffViewFrame.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "DocHints.h"
#include "ScreenColors.h"
#include "win32/Win32Beep.h"

namespace {
// Measures and beats count from 1, so a measure of 0 or less is read as measure 1.
LONG MeasureStart(CSeq* seq, int nMeasure) { return seq->GetMeterKeyMap()->MbtToTicks(std::max(nMeasure, 1), 1, 0); }
// A negative time is read as 0, so the answer is a measure the map can hold.
int MeasureOf(CSeq* seq, LONG t) {
  int m = 1, b = 1, k = 0;
  seq->GetMeterKeyMap()->TicksToMbt(std::max<LONG>(t, 0), &m, &b, &k);
  return m;
}
}  // namespace

// A drag on the time ruler counts as well, so the keys and FollowNow treat it like a drag in the
// view.
BOOL CStaffView::HasCapture() const {
  CWnd* c = CWnd::GetCapture();
  return c && (c == this || c == reinterpret_cast<CWnd*>(GetRuler()));
}

// Sends just the parts that differ from the bar's present state and makes no call when nothing
// does, which spares a redraw. The horizontal bar starts at 1 because its positions are measure
// numbers.
void CStaffView::SetBar(int nBar, int nPos, int nMax) {
  if (!m_hWnd) return;
  SCROLLINFO cur{};
  cur.cbSize = sizeof cur;
  cur.fMask = SIF_ALL;
  GetScrollInfo(nBar, &cur);
  const int nMin = nBar == SB_HORZ ? 1 : 0;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = 0;
  if (cur.nMin != nMin || cur.nMax != nMax) {
    si.fMask |= SIF_RANGE | SIF_DISABLENOSCROLL;
    si.nMin = nMin;
    si.nMax = std::max(nMax, nMin);
  }
  if (cur.nPos != nPos) {
    si.fMask |= SIF_POS;
    si.nPos = nPos;
  }
  if (si.fMask) SetScrollInfo(nBar, &si, TRUE);
}

void CStaffView::SetHorzBar(int nMeasure) {
  CSeq* seq = GetSeq();
  const int last = seq ? MeasureOf(seq, seq->GetLastEventTime()) : 1;
  // The range covers 128 measures, the song's last event and the measure in view, whichever is
  // greatest: a song of 40 measures viewed at measure 200 gets a range up to 200.
  SetBar(SB_HORZ, nMeasure, std::max({128, last, nMeasure}));
}

// Turns a scroll code into a new left-edge time, then moves the bar, lays out the line and
// repaints. FALSE means the code was not handled or the time did not change. The thumb's position
// is a measure number.
BOOL CStaffView::ScrollHorz(UINT nCode, int nPos) {
  CSeq* seq = GetSeq();
  if (!seq) return FALSE;
  const CMeterKeyMap* map = seq->GetMeterKeyMap();
  LONG t = m_lTimeLeft;
  BOOL far = TRUE;
  switch (nCode) {
    // Steps by a beat clear the far flag; the larger jumps leave it set.
    case SB_LINELEFT: t = map->PrevBeat(m_lTimeLeft), far = FALSE; break;
    case SB_LINERIGHT: t = map->NextBeat(m_lTimeLeft), far = FALSE; break;
    case SB_PAGELEFT: t = map->PrevMeasure(m_lTimeLeft); break;
    case SB_PAGERIGHT: t = map->NextMeasure(m_lTimeLeft); break;
    case SB_THUMBTRACK: t = MeasureStart(seq, nPos); break;
    case SB_TOP: t = 0; break;
    case SB_BOTTOM: t = MeasureStart(seq, MeasureOf(seq, seq->GetLastEventTime())); break;
    default: return FALSE;
  }
  t = std::max<LONG>(t, 0);
  if (t == m_lTimeLeft) return FALSE;
  m_lTimeLeft = t;
  m_bFarFromOrigin = far;
  SetHorzBar(MeasureOf(seq, t));
  // The time has already moved when the layout fails, so the answer is still TRUE, but nothing is
  // repainted.
  if (LayoutLine(STAFF_LAYOUT_ALL, MeasureOf(seq, t), ClientWidth(), nullptr) == STAFF_LAYOUT_FAILED) return TRUE;
  Invalidate();
  if (CStaffTimeRulerWnd* r = GetRuler()) {
    r->Invalidate();
    r->UpdateWindow();
  }
  return TRUE;
}

BOOL CStaffView::ScrollVert(UINT nCode, int nPos) {
  const int last = std::max(m_nLineHeight / 8, 0);
  const int cur = m_nYOrigin / 8;
  int pos = cur;
  switch (nCode) {
    case SB_LINEUP: case SB_PAGEUP: pos = std::max(cur - 1, 0); break;
    case SB_LINEDOWN: case SB_PAGEDOWN: pos = std::min(cur + 1, last); break;
    case SB_THUMBTRACK: pos = std::clamp(nPos, 0, last); break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = last; break;
    default: return FALSE;
  }
  if (pos == cur) return FALSE;
  SetVertPos(pos);
  return TRUE;
}

void CStaffView::SetVertPos(int nPos) {
  BOOL changed = FALSE;
  if (m_nStaves > 0) StackStaves(&changed);
  const int S = StaffSpace();
  int first = std::max(m_nStaves - 1, 0);
  // Finds the first staff whose lower edge, with four staff spaces added, reaches the new origin.
  // At position 10 the origin is 80: a staff at y 40 with 20 below and a space of 6 reaches 84 and
  // is chosen. If none reaches it, the last staff stands.
  for (int s = 0; s < m_nStaves; s++)
    if (m_Staves[s].y + m_Staves[s].nBelow + 4 * S >= nPos * 8) {
      first = s;
      break;
    }
  m_nFirstVisibleStaff = first;
  SetBar(SB_VERT, nPos, std::max(m_nLineHeight / 8, 0));
  // The position is read back because the scroll bar may have limited it; the drawing origin must
  // agree with what the bar shows.
  m_nYOrigin = (m_hWnd ? GetScrollPos(SB_VERT) : nPos) * 8;
  if (m_hWnd) Invalidate();
}

void CStaffView::OnHScroll(UINT code, UINT pos, CScrollBar*) { ScrollHorz(code, (int)pos); }
void CStaffView::OnVScroll(UINT code, UINT pos, CScrollBar*) { ScrollVert(code, (int)pos); }

void CStaffView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // The fretboard bar gets the first chance at a key, and one it takes goes no further.
  if (CFretControlBar* b = GetFretBar(); b && b->OfferKey(ch, TRUE)) return;
  const BOOL captured = HasCapture();
  switch (ch) {
    case VK_CONTROL:
      if (m_pTool) m_pTool->OnCtrlKey(AsHost(), TRUE);
      return;
    case VK_ESCAPE:
      if (captured) {
        // Escape and Delete end a drag through the tool's button-up call, with flags of 0xFFFE and
        // 0xFFFF. The point (0, 0) that goes with them is no mouse position.
        if (m_pTool) m_pTool->OnButtonUp(AsHost(), 0xFFFE, CPoint(0, 0)), m_pTool->ClearAltMode(AsHost());
      } else {
        MessageBeep(0);
      }
      return;
    case VK_DELETE:
      if (captured && m_pTool) m_pTool->OnButtonUp(AsHost(), 0xFFFF, CPoint(0, 0)), m_pTool->ClearAltMode(AsHost());
      return;
    case VK_LEFT: case VK_RIGHT: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END: case VK_UP: case VK_DOWN:
      // Scrolling is refused during a drag, as it would move the staves under the tool.
      if (captured) {
        MessageBeep(0);
        return;
      }
      break;
    default: CAppView::OnKeyDown(ch, repeat, flags); return;
  }
  switch (ch) {
    case VK_LEFT: ScrollHorz(SB_LINELEFT, 0); break;
    case VK_RIGHT: ScrollHorz(SB_LINERIGHT, 0); break;
    case VK_PRIOR: ScrollHorz(SB_PAGELEFT, 0); break;
    case VK_NEXT: ScrollHorz(SB_PAGERIGHT, 0); break;
    case VK_HOME: ScrollHorz(SB_TOP, 0); break;
    case VK_END: ScrollHorz(SB_BOTTOM, 0); break;
    case VK_UP: ScrollVert(SB_LINEUP, 0); break;
    case VK_DOWN: ScrollVert(SB_LINEDOWN, 0); break;
    default: break;
  }
}

void CStaffView::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (CFretControlBar* b = GetFretBar(); b && b->OfferKey(ch, FALSE)) return;
  if (ch == VK_CONTROL) {
    if (m_pTool) m_pTool->OnCtrlKey(AsHost(), FALSE);
    return;
  }
  CAppView::OnKeyUp(ch, repeat, flags);
}

void CStaffView::OnLButtonDown(UINT flags, CPoint p) {
  // From here on FitSnapToNote works from the note and its position again, not from the length
  // picked in the palette.
  m_bPaletteLength = FALSE;
  if (m_pTool) m_pTool->OnButtonDown(AsHost(), flags, p);
}

void CStaffView::OnLButtonDblClk(UINT flags, CPoint p) {
  if (m_pTool) m_pTool->OnDoubleClick(AsHost(), flags, p);
}

void CStaffView::OnLButtonUp(UINT flags, CPoint p) {
  if (!m_pTool) return;
  m_pTool->OnButtonUp(AsHost(), flags, p);
  // Cleared after the button-up, so the tool can still see the alternate mode while it finishes
  // the drag.
  m_pTool->ClearAltMode(AsHost());
}

void CStaffView::OnMouseMove(UINT flags, CPoint p) {
  if (m_pTool) m_pTool->OnMove(AsHost(), flags, p);
}

void CStaffView::OnTimer(UINT_PTR id) {
  if (m_pTool) m_pTool->OnTimer(AsHost(), id);
}

void CStaffView::OnRButtonDown(UINT flags, CPoint p) {
  // A right press while the left button drags switches the tool's mode. Its release is marked to
  // be swallowed, so the base class does not get a release whose press it was not given.
  if (CWnd::GetCapture() == this && (flags & MK_LBUTTON)) {
    if (m_pTool) m_pTool->SetAltMode(AsHost());
    m_bSwallowRButtonUp = TRUE;
    return;
  }
  CAppView::OnRButtonDown(flags, p);
}

void CStaffView::OnRButtonUp(UINT flags, CPoint p) {
  if (m_bSwallowRButtonUp) {
    m_bSwallowRButtonUp = FALSE;
    return;
  }
  CAppView::OnRButtonUp(flags, p);
}

// ---- the frame's fields

void CStaffView::UpdatePosition(BOOL bSnap, LONG lTime, int nPitch, int nStaff, CTrack* pTrack) {
  CSeq* seq = GetSeq();
  CStaffViewFrame* f = GetStaffFrame();
  if (!seq || !f) return;
  if (lTime < 0) {
    // Without the staff hit test the read-out shows the view's time.
    lTime = m_lTimeLeft;
    nPitch = -1;
  }
  // Mouse moves that change neither time nor pitch stop here, before any text is built.
  if (lTime == m_lShownTime && nPitch == m_nShownPitch) return;
  m_lShownTime = lTime;
  m_nShownPitch = nPitch;
  CString time, text;
  CPropTime(lTime).ToString(time, seq);
  if (nPitch < 0) {
    text = time;
  } else {
    const int measure = MeasureOf(seq, lTime);
    const CMeterKeyMap* map = seq->GetMeterKeyMap();
    // The key comes from the entry found for the measure; without an entry it is 0.
    const int idx = map->FindIndexByMeasure(measure);
    int key = idx >= 0 ? map->GetEntry(idx)->nKey : 0;
    const BOOL perc = nStaff >= 0 && nStaff < m_nStaves && IsPercussionClef(m_Staves[nStaff].nClef);
    // Percussion names use key 0. Otherwise a transposition that is not a whole number of octaves
    // shifts the key by five steps a semitone, wrapped to -6 to 5: m_nKeyPlus 2 in key 0 gives
    // 1216 % 12 - 6 = -2. The 1206 keeps the sum positive for downward transpositions.
    if (perc) key = 0;
    else if (pTrack && pTrack->m_nKeyPlus % 12) key = (pTrack->m_nKeyPlus * 5 + 1206 + key) % 12 - 6;
    CString name;
    CPropPitch(nPitch, key).ToString(name, seq);
    text.Format("%s  %s (%d)", (LPCSTR)time, (LPCSTR)name, nPitch);
  }
  f->SetPositionText(text);
}

void CStaffView::ShowDuration(LONG nTicks) {
  // The last value shown is remembered, so the field is not rewritten without need; the frame sets
  // it to -1 to force a new write.
  if (nTicks == m_nShownDuration) return;
  m_nShownDuration = nTicks;
  if (CStaffViewFrame* f = GetStaffFrame()) f->SetDuration(nTicks);
}

void CStaffView::ShowSnap(LONG nGrid) {
  // With snapping off the grid counts as 0, and 0 leaves the field blank.
  if (!m_bSnapping) nGrid = 0;
  if (nGrid == m_nShownSnap) return;
  m_nShownSnap = nGrid;
  CStaffViewFrame* f = GetStaffFrame();
  if (!f) return;
  CString text;
  if (nGrid) CPropDur((int)nGrid).ToString(text, GetSeq());
  f->SetSnapText(text);
}

namespace {
// The duration of a position value: a 32nd doubled for each trailing zero
// bit of v; two thirds of it in triplets.
LONG PositionDuration(int v, LONG nTimebase, BOOL bTriplet) {
  // With a timebase of 480 a thirty-second is 60 ticks. Position 4 has two trailing zero bits and
  // gives 240, position 8 gives 480, or 320 in triplets. Position 0 does not enter the loop and
  // gives 60.
  LONG d = nTimebase / 8;
  for (int k = 0; k < 8 && v && !(v & (1 << k)); k++) d *= 2;
  return bTriplet ? d * 2 / 3 : d;
}
}  // namespace

void CStaffView::FitSnapToNote() {
  const LONG tb = TimebaseTicks();
  const BOOL triplet = IsTriplet();
  // A length picked in the palette is its own grid.
  if (m_bPaletteLength) {
    m_nSnapLength = m_nDuration;
    return;
  }
  // g is the grid in thirty-seconds, starting at a single tick for when snapping has no length
  // yet. The factor 1.5 undoes the triplet shortening, so g can be compared with note values.
  double g = 1.0 / std::max<double>(tb / 8.0, 1.0);
  if (m_bSnapOn && m_nSnapLength > 0) g = (double)m_nSnapLength / std::max<double>(tb / 8.0, 1.0) * (triplet ? 1.5 : 1.0);
  // A grid coarser than the note is made finer. With 480 ticks a quarter, a grid of 480 gives g =
  // 8; an eighth has the value 4, and at position 0 the bits 4 | 8 give 240. The 8 keeps the
  // result from exceeding a quarter.
  if (g > m_nNoteValue) m_nSnapLength = PositionDuration(m_nBeatPos | m_nNoteValue | 8, tb, triplet);
  // A note inside the beat needs a grid that reaches it: position 2 under a quarter grid gives 120
  // ticks.
  if (m_nBeatPos % 8 && m_nBeatPos % 8 < g) m_nSnapLength = PositionDuration(m_nBeatPos, tb, triplet);
}

StaffPaletteEntry CStaffView::PaletteForLength(double d) {
  struct Step {
    double upTo;
    StaffPaletteEntry e;
  };
  // The length d is in thirty-seconds, and the limits lie halfway between neighbouring values: a
  // quarter is 8 and a dotted quarter 12, so lengths above 7 and up to 10 count as a quarter.
  // Anything above 40 is a dotted whole.
  static const Step kSteps[] = {{1.5, PALETTE_THIRTYSECOND},   {2.5, PALETTE_SIXTEENTH},   {3.5, PALETTE_DOTTED_SIXTEENTH},
                                {5, PALETTE_EIGHTH},           {7, PALETTE_DOTTED_EIGHTH}, {10, PALETTE_QUARTER},
                                {14, PALETTE_DOTTED_QUARTER},  {20, PALETTE_HALF},         {28, PALETTE_DOTTED_HALF},
                                {40, PALETTE_WHOLE}};
  for (const Step& s : kSteps)
    if (d <= s.upTo) return s.e;
  return PALETTE_DOTTED_WHOLE;
}

void CStaffView::ChoosePalette(StaffPaletteEntry e, BOOL bReset) {
  // Indexed by palette entry: the six plain values first, then the undotted values of the five
  // dotted ones. The order must match the enumeration.
  static const int kValues[] = {32, 16, 8, 4, 2, 1, 32, 16, 8, 4, 2};
  if (e < PALETTE_WHOLE || e > PALETTE_DOTTED_SIXTEENTH) return;
  m_nPalette = e;
  SetPalette(CStaffPaletteButton::ForLength(e >= PALETTE_DOTTED_WHOLE ? e - PALETTE_DOTTED_WHOLE : e));
  m_nNoteValue = kValues[e];
  m_bDotted = e >= PALETTE_DOTTED_WHOLE;
  // A dotted quarter becomes 8 * 3 >> 1 = 12 thirty-seconds, which is 720 ticks at 480 a quarter.
  if (e >= PALETTE_DOTTED_WHOLE) m_nNoteValue = m_nNoteValue * 3 >> 1;
  // A reset replaces the current duration and tuplet with the entry's own. AdoptNoteLength passes
  // FALSE, so the exact length of the note it picked up survives.
  if (bReset) {
    m_nTuplet = STAFF_TUPLET_PLAIN;
    m_nDuration = (TimebaseTicks() / 8) * m_nNoteValue;
    m_bPaletteLength = TRUE;
    FitSnapToNote();
  }
  ShowDuration(m_nDuration);
  ShowSnap(m_nSnapLength);
}

void CStaffView::AdoptNoteLength(int nHitCode, int nBeatPos, int nNoteValue, BOOL bTie, LONG nDuration, int nChannel,
                                 int nVelocity, BYTE nTuplet) {
  const LONG tb = TimebaseTicks();
  // With any other hit code just the position is taken over, and the grid is changed only if the
  // position needs a finer one.
  if (nHitCode != 1 && nHitCode != 19) {
    m_nBeatPos = (BYTE)nBeatPos;
    m_nNoteValue = 0;
    const LONG d = PositionDuration(nBeatPos, tb, IsTriplet());
    if (m_nSnapLength > d) {
      m_nSnapLength = d;
      m_bSnapOn = d > 1;
    }
    if (m_pTool) m_pTool->Activate(AsHost());
    return;
  }
  m_nBeatPos = (BYTE)nBeatPos;
  m_nNoteValue = nNoteValue;
  m_bTie = bTie;
  m_nDuration = nDuration;
  m_nChannel = nChannel;
  m_nVelocity = nVelocity;
  // Any marker but the plain ones stands for a triplet.
  const BOOL triplet = nTuplet && nTuplet != STAFF_TUPLET_PLAIN;
  m_nTuplet = triplet ? STAFF_TUPLET_TRIPLET : STAFF_TUPLET_PLAIN;
  FitSnapToNote();
  if (m_pTool) m_pTool->Activate(AsHost());
  ShowDuration(m_nDuration);
  ShowSnap(m_nSnapLength);
  m_bDotted = FALSE;
  double d = (double)nDuration / std::max<double>(tb / 8.0, 1.0);
  // Brings a triplet back to its written value: 160 ticks at 480 a quarter are 2.67
  // thirty-seconds, times 1.5 is 4, an eighth.
  if (triplet) d *= 1.5;
  const StaffPaletteEntry e = PaletteForLength(d);
  ChoosePalette(e, FALSE);
}

void CStaffView::OnResolutionChanged() {
  const CStaffOptions& o = Options();
  const int r = o.m_nResolution;
  if (CStaffViewFrame* f = GetStaffFrame()) f->SelectResolution(r);
  // A value below twice the resolution becomes the resolution itself. With r = 1 the limit is 8,
  // so a dotted eighth (6) turns into a plain eighth (4), while a quarter (8) is kept.
  if (m_nPalette != PALETTE_NONE && m_nNoteValue < (16 >> r)) {
    m_nNoteValue = 8 >> r;
    m_bDotted = FALSE;
    m_nTuplet = STAFF_TUPLET_PLAIN;
    static const StaffPaletteEntry kByValue[] = {PALETTE_QUARTER, PALETTE_EIGHTH, PALETTE_SIXTEENTH,
                                                 PALETTE_THIRTYSECOND};
    m_nPalette = kByValue[std::clamp(r, 0, 3)];
    SetPalette(CStaffPaletteButton::ForLength(m_nPalette));
    m_nDuration = (TimebaseTicks() / 8) * m_nNoteValue;
    m_nSnapLength = m_nDuration;
    m_bSnapOn = m_nDuration > 1;
    if (m_pTool) m_pTool->Activate(AsHost());
    ShowSnap(m_nSnapLength);
  }
  const int res = std::max<int>(o.m_nResTicks, 1);
  // Rounds the duration to whole resolution steps and converts them to thirty-seconds. With r = 2,
  // a step of 120 and a half step of 60, 300 ticks give 3 steps, shifted to 6; a note value of 4
  // is shorter than that, so it needs a tie. The lower limit on res prevents a division by zero.
  const LONG grid32 = ((std::min<LONG>(m_nDuration, 65000) + o.m_nHalfResTicks) / res) << (3 - r);
  m_bTie = m_nNoteValue < grid32;
  if (LayoutLine(STAFF_LAYOUT_ALL, ViewMeasure(), ClientWidth(), nullptr) != STAFF_LAYOUT_FAILED) {
    Invalidate();
    if (m_pFrame) m_pFrame->Invalidate();
  }
}

// ---- following Now

void CStaffView::FollowNow(LONG lNow) {
  // The previous time is kept because the redraw below needs both ends of the move.
  const LONG old = m_lNow;
  m_lNow = lNow;
  if (!m_pTracks || m_nMeasuresInLine < 1 || !GetSeq()) return;
  int m = 0;
  int x = StaffXForTime(lNow, FALSE, &m);
  // During playback the page turns as soon as Now enters the line's last measure, before it runs
  // off the edge. The test for m > 1 spares a line of one measure, which would otherwise turn at
  // every call.
  if (IsSongPlaying() && m > 1 && m >= m_nMeasuresInLine) x = STAFF_NO_X;
  // The low bit is the toggle state, so this asks whether Scroll Lock is on, not whether the key
  // is held.
  const BOOL scrollLock = (GetKeyState(VK_SCROLL) & 1) != 0;
  if (x == STAFF_NO_X && !HasCapture() && !scrollLock) {
    // The page turns to Now.
    m_bFarFromOrigin = IsFarFromOrigin(lNow);
    m_lTimeLeft = lNow;
    SetHorzBar(MeasureOf(GetSeq(), lNow));
    TellBar(HINT_NOW_TIME, lNow);
    Relayout();
    return;
  }
  if (!m_hWnd) return;
  CClientDC dc(this);
  dc.SetWindowOrg(ScreenXOrigin(), m_nYOrigin);
  if (x != m_nNowLineX) {
    CRect client;
    GetClientRect(&client);
    // Drawing with R2_NOT inverts the pixels, so a second pass over the old line removes it.
    // m_nNowLineX must therefore match the line on the screen, and an unchanged x must not be
    // drawn again.
    const int rop = dc.SetROP2(R2_NOT);
    for (int lx : {m_nNowLineX, x}) {
      if (lx == STAFF_NO_X) continue;
      dc.MoveTo(lx, m_nYOrigin + client.top);
      dc.LineTo(lx, m_nYOrigin + client.bottom);
    }
    dc.SetROP2(rop);
    m_nNowLineX = x;
  }
  // A recorded note that has just finished needs a new layout. Otherwise playback redraws for the
  // old and new times, and a move while stopped repaints the whole view.
  if (m_bShowNotesDuringRecording && DrawRecordingNotes(&dc, old, lNow)) {
    Relayout(STAFF_LAYOUT_ALL, TRUE, HINT_NOW_TIME, lNow);
  } else if (IsSongPlaying()) {
    RedrawForNow(&dc, old, lNow, FALSE, FALSE);
  } else {
    Invalidate();
  }
  if (CFretControlBar* b = GetFretBar()) b->OnNowMoved(old, lNow);
}

void CStaffView::OnNowTimeMessage(WPARAM w, LPARAM l) {
  if (!m_hWnd || !m_pTracks) return;
  CClientDC dc(this);
  dc.SetWindowOrg(ScreenXOrigin(), m_nYOrigin);
  // The highlight flag goes up before the first redraw and comes down after the last, so it is set
  // during both.
  if (w) {
    m_bShowHilite = TRUE;
    RedrawForNow(&dc, STAFF_NO_TIME, (LONG)l, FALSE, FALSE);
  } else {
    RedrawForNow(&dc, (LONG)l, STAFF_NO_TIME, TRUE, FALSE);
    m_bShowHilite = FALSE;
  }
}

BOOL CStaffView::DrawRecordingNotes(CDC* pDC, LONG lOld, LONG lNew) {
  CAppShell* app = CAppShell::Get();
  CStream* clip = app && app->m_bRecording ? GetRecordingClip() : nullptr;
  CTrack* track = clip ? clip->GetTrack() : nullptr;
  // A stopped recording, a hidden track or a different clip resets the counters. Scanning then
  // goes on only if there is a shown clip to start from.
  if (!clip || !track || !IsTrackShown(track->m_nNumber) || clip != m_pRecClip) {
    m_nRecDrawn = m_nRecScanned = m_nRecFinished = 0;
    m_pRecClip = clip && track && IsTrackShown(track->m_nNumber) ? clip : nullptr;
    if (!m_pRecClip) return FALSE;
  }
  const int n = clip->GetEventCount();
  // Nothing is drawn unless time has moved forward and the clip holds events beyond those already
  // passed.
  if (lNew <= lOld || n <= m_nRecScanned) return FALSE;
  int h = 0;
  while (h < m_nHeaders && m_Headers[h].nTrack != track->m_nNumber) h++;
  if (h >= m_nHeaders) return FALSE;
  BOOL result = FALSE;
  int finished = m_nRecFinished;
  const int S = StaffSpace();
  for (int i = m_nRecScanned; i < n; i++) {
    LONG t = 0;
    const CEvent* e = clip->GetEventRef(i, &t);
    if (!e) continue;
    if (e->GetType() == CEvent::Note) {
      // A note with this duration is drawn as a ghost and stays ahead of m_nRecScanned, so it is
      // looked at again next time. m_nRecDrawn keeps it from being drawn twice.
      if (e->GetNoteDuration() == 0xFFFF) {
        if (i < m_nRecDrawn) continue;
        const int x = StaffXForTime(t, FALSE);
        if (x == STAFF_NO_X) continue;
        int s = m_Headers[h].nFirstStaff;
        // On a split track, keys below the split point belong to the staff that follows.
        if (m_Headers[h].nSplit && e->GetKey() < m_Headers[h].nSplit) s++;
        NoteNode node{};
        node.nStep = (signed char)PitchToStep(e->GetKey(), 0, e->GetEnharmonic());
        node.nAccidental = ACC_HIDDEN;
        pDC->SelectObject(GetFont(FONT_NOTATION));
        DrawGhostNote(pDC, m_Staves[s], &node, 8, x - NoteWidth() / 2, x - NoteWidth() / 2, 0, GetScreenColor(15),
                      FALSE, TRUE, FALSE);
      } else if (i == m_nRecScanned) {
        // The scan position advances just over an unbroken run of events, so it cannot skip a note
        // that is still open.
        m_nRecScanned++;
        result = TRUE;
      } else {
        finished++;
      }
    } else if (e->GetType() == CEvent::Control && e->GetCtrlNum() == 64 && Options().m_bShowPedalEvents) {
      const int x = StaffXForTime(t, FALSE);
      if (x != STAFF_NO_X && GetFont(FONT_TEXT)) {
        const StaffRecord& st = m_Staves[m_Headers[h].nFirstStaff];
        CFont* old = pDC->SelectObject(GetFont(FONT_TEXT));
        const UINT a = pDC->SetTextAlign(TA_BASELINE | TA_CENTER);
        // The newest event is drawn in the recording colour, earlier ones in black. Controller 64
        // is the MIDI sustain pedal: values from 64 up are pedal down, shown as "P", lower ones
        // its release, shown as "*".
        const COLORREF c = pDC->SetTextColor(i == n - 1 ? GetScreenColor(15) : RGB(0, 0, 0));
        pDC->TextOut(x, st.nInkBottom + S / 2 + GlyphHeight(GLYPH_P), e->GetCtrlValue() >= 64 ? "P" : "*", 1);
        pDC->SetTextColor(c);
        pDC->SetTextAlign(a);
        pDC->SelectObject(old);
      }
    } else if (i == m_nRecScanned) {
      m_nRecScanned++;
    }
  }
  // TRUE tells FollowNow to lay the page out again, which replaces ghosts with proper notes.
  if (finished != m_nRecFinished) result = TRUE;
  m_nRecFinished = finished;
  m_nRecDrawn = n;
  return result;
}
