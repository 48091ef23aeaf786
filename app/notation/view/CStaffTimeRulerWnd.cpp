/*
 * Paints the ruler and turns mouse and key input into edits of the song and its selection. A
 * button press stores what was hit and takes the capture, moves turn the press into a drag, and
 * the release copies that state, clears it through OnCancelMode and then carries out the edit.
 * XOfTime and TimeAt convert between pixels and song time through the view, so callers must have
 * checked that a view is set. Range edits go through AnnounceRange, and marker, loop and punch
 * edits through RulerMarkerOps.
 */
#include "CStaffTimeRulerWnd.h"

#include <algorithm>
#include <cstdlib>

#include "AfxCursor.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CMarkerList.h"
#include "CMenu.h"
#include "CPlaybackSuspend.h"
#include "CRemoveMarker.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStaffView.h"
#include "CTarvelinDoc.h"
#include "CTimeRulerView.h"
#include "CTrkEvtSelection.h"
#include "CWinApp.h"
#include "DocHints.h"
#include "RulerMarkerOps.h"
#include "ScreenColors.h"
#include "StaffHitTest.h"
#include "StaffViewRes.h"
#include "VnxDraw.h"
#include "win32/Win32Beep.h"

namespace {
constexpr int kMarkerColour = 19, kLoopColour = 20, kPunchColour = 21;
// Horizontal pixels between press and pointer before a press counts as a drag; vertical movement
// is not measured.
constexpr int kDragDistance = 3;
constexpr UINT kAutoRepeatMs = 100;
constexpr UINT IDS_STAFF_RULER_SELECTS_ALL = 16894;

// The lower limits of 8 and 1 keep the rows and hit zones from shrinking to nothing when the font
// metrics are zero or very small.
int LineH() { return std::max(8, g_nLineHeight); }
int CharW() { return std::max(1, g_nAveCharWidth); }
}  // namespace

BOOL CStaffTimeRulerWnd::Create(CWnd* pParent, UINT nId) {
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nId);
}

// Also the dividing line for the mouse: a y below this value belongs to the markers, the rest to
// the time selection. A line height of 16 gives 20.
int CStaffTimeRulerWnd::MarkerRowHeight() const { return LineH() * 5 / 4; }

// Marker row, a band of one and a half lines and two borders: with a line height of 16 and 1-pixel
// borders, 20 + 24 + 2 = 46.
int CStaffTimeRulerWnd::GetHeight() const {
  return LineH() * 5 / 4 + LineH() * 3 / 2 + 2 * GetSystemMetrics(SM_CYBORDER);
}

CTarvelinDoc* CStaffTimeRulerWnd::Doc() const { return m_pView ? m_pView->GetDocument() : nullptr; }
CSeq* CStaffTimeRulerWnd::Seq() const { return m_pView ? m_pView->GetSeq() : nullptr; }

// The same two points serve looping and stopping at the end, so either switch makes them visible
// and draggable.
BOOL CStaffTimeRulerWnd::LoopShown() const {
  CSeq* s = Seq();
  return s && (s->m_Shuttle.bLoop || s->m_Shuttle.bStopAtEnd);
}

BOOL CStaffTimeRulerWnd::PunchShown() const {
  CSeq* s = Seq();
  return s && s->m_bRecAutoPunch;
}

// Gives a client x: the position in the line less the view's scroll origin. It can be negative or
// lie past the right edge, so callers clip or compare.
int CStaffTimeRulerWnd::XOfTime(LONG t) const {
  return StaffTimeToX(m_pView->AsHost(), t) - m_pView->ScreenXOrigin();
}

// Snaps only when the caller asks for it and the view's snapping is on. Times before the song's
// start become 0.
LONG CStaffTimeRulerWnd::TimeAt(int x, BOOL bSnap) const {
  return std::max<LONG>(0, StaffTimeAtX(m_pView->AsHost(), x, bSnap && m_pView->m_bSnapping));
}

// ---- hit tests

int CStaffTimeRulerWnd::HitMarker(int x) const {
  CSeq* s = Seq();
  const CMarkerList* markers = s ? s->GetMarkers() : nullptr;
  // Without a laid-out line no time has an x, so nothing can be hit.
  if (!markers || !m_pView->m_nMeasuresInLine) return -1;
  for (int i = 0; i < markers->GetCount(); i++) {
    const int mx = XOfTime(markers->GetTicks(*markers->GetAt(i)));
    // The zone starts at the marker's line and reaches two characters to the right, over the start
    // of its name. With 7-pixel characters a marker at 100 takes 100 to 114. Where zones overlap,
    // the marker earlier in the list wins.
    if (x >= mx && x <= mx + 2 * CharW()) return i;
  }
  return -1;
}

namespace {
// The start's zone lies to its right, the end's zone on both sides. The start is tested first, so
// it wins an overlap: with 7-pixel characters, a start at 100 and an end at 110, x = 105 gives 1.
int HitEnds(int x, int xStart, int xEnd) {
  const int w = CharW();
  if (x >= xStart && x <= xStart + 2 * w) return 1;
  if (x >= xEnd - w && x <= xEnd + w) return 2;
  return 0;
}
}  // namespace

int CStaffTimeRulerWnd::HitLoop(int x) const {
  // LoopShown is FALSE without a song, so the Seq() calls below cannot return null.
  if (!LoopShown() || !m_pView->m_nMeasuresInLine) return 0;
  return HitEnds(x, XOfTime(Seq()->m_Shuttle.nStart), XOfTime(Seq()->m_Shuttle.nEnd));
}

int CStaffTimeRulerWnd::HitPunch(int x) const {
  if (!PunchShown() || !m_pView->m_nMeasuresInLine) return 0;
  return HitEnds(x, XOfTime(Seq()->m_nPunchIn), XOfTime(Seq()->m_nPunchOut));
}

// ---- painting

void CStaffTimeRulerWnd::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  CRect edge = r;
  dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
  CSeq* s = Seq();
  // Without a laid-out measure the ruler stays an empty sunken strip.
  if (!m_pView || !s || m_pView->m_nMeasuresInLine < 1) return;
  const int h = LineH(), w = CharW(), row = MarkerRowHeight();
  // Drawing stops one scroll bar's width short of the ruler's right edge.
  const int right = r.right - GetSystemMetrics(SM_CXVSCROLL);
  CFont* old = dc.SelectObject(&g_fontNormal);
  dc.SetBkMode(TRANSPARENT);
  // Markers from the one at or before the view time.
  if (const CMarkerList* markers = s->GetMarkers(); markers && markers->GetCount()) {
    const COLORREF c = GetScreenColor(kMarkerColour);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    // A negative search result, when no marker lies that early, becomes index 0. The break below
    // relies on the list being in time order.
    for (int i = std::max(0, markers->FindAtOrBefore(m_pView->m_lTimeLeft)); i < markers->GetCount(); i++) {
      const CMarkerEntry* m = markers->GetAt(i);
      const int x = XOfTime(markers->GetTicks(*m));
      if (x > right) break;
      dc.FillSolidRect(x, 0, 1, r.bottom, c);
      dc.FillSolidRect(x, h / 4, 2, row - h / 2, c);
      dc.TextOut(x + w * 5 / 4, (row - h) / 2, m->strName.c_str(), (int)m->strName.size());
    }
  }
  // Draws a pair of points as triangles facing each other, each with a line down the whole ruler.
  // The pen and brush are locals and must be selected out before they are destroyed, because GDI
  // objects may not be deleted while a device context holds them.
  auto ends = [&](LONG a, LONG b, int nColour, int bottom) {
    const COLORREF c = GetScreenColor(nColour);
    CPen pen(PS_SOLID, 1, c);
    CBrush brush(c);
    CPen* op = dc.SelectObject(&pen);
    CBrush* ob = dc.SelectObject(&brush);
    const int xa = XOfTime(a), xb = XOfTime(b), mid = (h / 4 + bottom) / 2;
    POINT start[3] = {{xa, h / 4}, {xa + w, mid}, {xa, bottom}};
    POINT end[3] = {{xb, h / 4}, {xb - w, mid}, {xb, bottom}};
    dc.Polygon(start, 3);
    dc.Polygon(end, 3);
    dc.FillSolidRect(xa, 0, 1, r.bottom, c);
    dc.FillSolidRect(xb, 0, 1, r.bottom, c);
    dc.SelectObject(op);
    dc.SelectObject(ob);
  };
  if (LoopShown()) ends(s->m_Shuttle.nStart, s->m_Shuttle.nEnd, kLoopColour, 3 * h / 4);
  if (PunchShown()) ends(s->m_nPunchIn, s->m_nPunchOut, kPunchColour, 13 * h / 16);
  // The measure strip: beat ticks, the number, the bar line, all etched.
  const int stripBottom = r.bottom - h * 4 / 10, stripTop = stripBottom - h;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // A dark line with a light one directly to its right gives the engraved look.
  auto etched = [&](int x, int top) {
    dc.FillSolidRect(x, top, 1, stripBottom - top, shadow);
    dc.FillSolidRect(x + 1, top, 1, stripBottom - top, light);
  };
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  // The measure records count from 1; index 0 is not part of the line.
  for (int k = 1; k <= m_pView->m_nMeasuresInLine; k++) {
    const MeasureRecord& m = m_pView->m_Measures[k];
    if (m.nMeasure == 0) continue;
    // m.x is where the first beat stands; the bar line lies m.lead pixels before it.
    const int bar = m.x - m.lead - m_pView->ScreenXOrigin(), first = m.x - m_pView->ScreenXOrigin();
    if (bar > right) break;
    int lastBeat = first;
    for (int b = 1; b < m.nNumerator; b++) {
      // The scale covers 32 units, and adding 16 rounds to the nearest pixel. With unit 8 and
      // scale 101, beat 2 lies (1616 + 16) / 32 = 51 pixels after the first. The product is formed
      // in 64 bits so that it cannot overflow an int.
      lastBeat = first + (int)(((long long)b * m.nUnit * m.scale + 16) / 32);
      etched(lastBeat, stripTop + h / 2);
    }
    CString num;
    num.Format(" %u", (unsigned)m.nMeasure);
    const CSize ext = dc.GetTextExtent(num, num.GetLength());
    // The number is centred between the bar line and the last beat tick. If it is wider than that
    // gap, it starts at the bar line.
    dc.TextOut(bar + std::max(0, (lastBeat - bar - (int)ext.cx) / 2), stripTop + (h - (int)ext.cy) / 2, num,
               num.GetLength());
    etched(bar, stripTop + h / 3);
  }
  dc.SelectObject(old);
  // The selected range: the ruler's own while it drags.
  if (m_bSelecting && m_bSelStarted) {
    InvertBand(&dc, m_lAnchor, m_lCurrent);
  } else if (CTarvelinDoc* doc = Doc(); doc && doc->GetSelection()) {
    const CTrkEvtSelection* sel = doc->GetSelection();
    // The document's range includes its last tick, whereas the band ends before its right x, hence
    // the + 1.
    if (sel->GetThru() >= sel->GetFrom()) InvertBand(&dc, sel->GetFrom(), sel->GetThru() + 1);
  }
}

// Takes the two times in either order, since a drag may run leftwards, and clips them to the
// client area. Inverting twice would undo the band, so OnPaint calls this once, on a freshly
// painted background.
void CStaffTimeRulerWnd::InvertBand(CDC* pDC, LONG a, LONG b) {
  CRect r;
  GetClientRect(&r);
  int xa = XOfTime(std::min(a, b)), xb = XOfTime(std::max(a, b));
  xa = std::max<int>(xa, 0);
  xb = std::min<int>(xb, r.right);
  if (xb <= xa) return;
  CRect band(xa, r.bottom - LineH() * 3 / 2, xb, r.bottom);
  pDC->InvertRect(&band);
}

// Draws on the view, not on the ruler. R2_NOT inverts the pixels, so a second call with the same x
// removes the line; callers must therefore erase with the stored m_xLine before changing it.
// m_bLineShown flips with each drawn call to keep track.
void CStaffTimeRulerWnd::InvertDragLine(int x) {
  if (!m_pView || !m_pView->m_hWnd) return;
  CClientDC dc(m_pView);
  CRect r;
  m_pView->GetClientRect(&r);
  CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  CPen* old = dc.SelectObject(&pen);
  const int rop = dc.SetROP2(R2_NOT);
  dc.MoveTo(x, 0);
  dc.LineTo(x, r.bottom);
  dc.SetROP2(rop);
  dc.SelectObject(old);
  m_bLineShown = !m_bLineShown;
}

// ---- selections

void CStaffTimeRulerWnd::SelectShownTracks() {
  CTrkEvtSelection* sel = Doc() ? Doc()->GetSelection() : nullptr;
  if (!sel || !m_pView->m_pTracks) return;
  // The old selection is dropped first, so tracks this view does not show end up unselected.
  sel->SelectNone();
  for (int i = 0; i < m_pView->m_pTracks->GetCount(); i++) sel->SelectTrack(m_pView->m_pTracks->GetKeyAt(i), TRUE);
}

// Both ends are inclusive. The tracks and the range are set before the holder notifies, so that
// listeners find the finished selection.
void CStaffTimeRulerWnd::AnnounceRange(LONG nFrom, LONG nThru) {
  CTarvelinDoc* doc = Doc();
  if (!doc) return;
  SelectShownTracks();
  if (CTrkEvtSelection* sel = doc->GetSelection()) sel->SetTimeRange(nFrom, nThru);
  doc->GetSelectionHolder().NotifyRangeChanged(m_pView);
  Invalidate();
}

// ---- the mouse

void CStaffTimeRulerWnd::SetDragCursor(BOOL bCtrl) {
  // A marker mode with a negative index means a marker is being created, which shows the copy
  // cursor whether or not Ctrl is down.
  const BOOL bNew = (m_nMode == ModeMarkerPressed || m_nMode == ModeMarkerDragged) && m_iMarker < 0;
  m_pView->ShowCursor(bNew || bCtrl ? STAFF_CURSOR_MARKERCOPY : STAFF_CURSOR_MARKERDRAG);
}

void CStaffTimeRulerWnd::OnLButtonDown(UINT flags, CPoint p) {
  CSeq* s = Seq();
  CTarvelinDoc* doc = Doc();
  if (!m_pView || !s || !doc || CWnd::GetCapture() == this) return;
  const BOOL shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
  if (p.y >= MarkerRowHeight()) {
    const LONG t = TimeAt(p.x, TRUE);
    if (!shift && !ctrl) {
      SetCapture();
      CRect r;
      GetWindowRect(&r);
      // The pointer is held to the ruler's height but left free sideways, so it can pass the ends
      // and scroll. OnCancelMode lifts the confinement.
      CRect confine(-32768, r.top, 32767, r.bottom);
      ClipCursor(&confine);
      m_bSelecting = TRUE;
      m_bSelStarted = FALSE;
      m_lAnchor = m_lCurrent = t;
      m_xPress = p.x;
      return;
    }
    // The nearer end of the selection moves to the time.
    CTrkEvtSelection* sel = doc->GetSelection();
    if (!sel) return;
    LONG from = sel->GetFrom(), thru = sel->GetThru();
    const LONG oldThru = thru;
    // With a range of 100 to 200, a click at 130 moves the start and one at 170 moves the end. A
    // click at 150 is equally far from both and moves the end.
    if (t <= from) from = t;
    else if (t >= thru) thru = t;
    else if (t - from < thru - t) from = t;
    else thru = t;
    // A moved end is a boundary, while the stored end is the last tick inside, so 170 becomes 169.
    // The end is not lowered when that would put it before the start.
    if (thru != oldThru && thru > from) thru--;
    AnnounceRange(from, thru);
    CString text;
    if (text.LoadString(IDS_STAFF_RULER_SELECTS_ALL)) SetStatusText("%s", (LPCSTR)text);
    return;
  }
  m_nEnd = 0;
  // Markers take precedence over loop points, and those over punch points. A miss leaves -1 in
  // m_iMarker, which the Ctrl branch below needs to mean a new marker.
  if ((m_iMarker = HitMarker(p.x)) >= 0) {
    m_nMode = ModeMarkerPressed;
  } else if ((m_nEnd = HitLoop(p.x)) != 0) {
    m_nMode = ModeLoopPressed;
  } else if ((m_nEnd = HitPunch(p.x)) != 0) {
    m_nMode = ModePunchPressed;
  } else if (ctrl) {
    m_nMode = ModeMarkerPressed;  // a new marker
  } else {
    // A plain click on free space selects the region around it, found with the unsnapped time so
    // that snapping cannot push the click into a neighbouring region.
    LONG from = 0, thru = 0;
    if (RulerRegionAt(s, TimeAt(p.x, FALSE), LoopShown(), PunchShown(), &from, &thru))
      AnnounceRange(from, thru);
    else
      MessageBeep(0);
    return;
  }
  SetCapture();
  m_xPress = m_xLine = p.x;
  m_bLineShown = FALSE;
  SetDragCursor(ctrl);
}

void CStaffTimeRulerWnd::AutoScroll(CPoint p) {
  CRect r;
  GetClientRect(&r);
  // The anchor's x is measured before and after scrolling and the press x shifted by the
  // difference. If it goes from 300 to 260, the press moves 40 pixels left and the drag distance
  // still counts from the same spot in the song.
  const int before = XOfTime(m_lAnchor);
  BOOL scrolled = FALSE;
  if (p.x < 0) scrolled = m_pView->ScrollHorz(SB_LINELEFT, 0);
  else if (p.x > r.right) scrolled = m_pView->ScrollHorz(SB_LINERIGHT, 0);
  if (!scrolled) return;
  // The press point moves with the line.
  m_xPress += XOfTime(m_lAnchor) - before;
  Invalidate();
  // Asked for only after a scroll that succeeded, so the repetition ends when the line cannot move
  // further.
  AutoRepeatMouse(m_hWnd, m_hWnd, kAutoRepeatMs);
}

void CStaffTimeRulerWnd::OnMouseMove(UINT flags, CPoint p) {
  if (!m_pView || !Seq()) return;
  if (CWnd::GetCapture() != this) {
    m_pView->UpdatePosition(FALSE, TimeAt(p.x, FALSE));
    if (p.y < MarkerRowHeight())
      m_pView->ShowCursor(HitMarker(p.x) >= 0 || HitLoop(p.x) || HitPunch(p.x) ? STAFF_CURSOR_MARKERMOVE
                                                                                 : STAFF_CURSOR_TABLETOP);
    else
      ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return;
  }
  const BOOL far = std::abs(p.x - m_xPress) >= kDragDistance;
  if (m_bSelecting) {
    AutoScroll(p);
    // Once the drag has started, coming back within the threshold does not stop it.
    if (!m_bSelStarted && !far) return;
    const LONG t = TimeAt(p.x, TRUE);
    m_pView->UpdatePosition(TRUE, t);
    // Several pixels can snap to one time, so the ruler is repainted only when the time changes.
    if (!m_bSelStarted || t != m_lCurrent) {
      m_bSelStarted = TRUE;
      m_lCurrent = t;
      Invalidate();
      UpdateWindow();
    }
    return;
  }
  switch (m_nMode) {
    case ModeMarkerPressed:
    case ModeLoopPressed:
    case ModePunchPressed:
      if (!far) return;
      // Relies on the enum order: each dragged mode is one above its pressed mode.
      m_nMode++;
      break;
    case ModeMarkerDragged:
    case ModeLoopDragged:
    case ModePunchDragged:
      break;
    default: return;
  }
  // The old line must go before AutoScroll moves the picture; afterwards an inversion at the old x
  // would no longer meet the same pixels. The new line stands at the snapped time, not under the
  // pointer.
  if (m_bLineShown) InvertDragLine(m_xLine);
  AutoScroll(p);
  const LONG t = TimeAt(p.x, TRUE);
  m_xLine = XOfTime(t);
  InvertDragLine(m_xLine);
  m_pView->UpdatePosition(TRUE, t);
}

void CStaffTimeRulerWnd::OnLButtonUp(UINT flags, CPoint p) {
  if (CWnd::GetCapture() != this || !m_pView) {
    OnCancelMode();
    return;
  }
  CTarvelinDoc* doc = Doc();
  CSeq* s = Seq();
  // These two flag values mark a release that ends the drag without carrying out any edit.
  const BOOL cancelled = flags == 0xFFFE || flags == 0xFFFF;
  const BOOL ctrl = !cancelled && (flags & MK_CONTROL) != 0;
  // Everything the edit needs is copied here, because OnCancelMode clears the modes and the end.
  // It runs before the edit so that capture and cursor limits are gone if the edit opens a window.
  const int mode = m_nMode;
  const BOOL selecting = m_bSelecting, started = m_bSelStarted;
  const LONG anchor = m_lAnchor, current = m_lCurrent;
  const int iMarker = m_iMarker, nEnd = m_nEnd;
  const LONG drop = TimeAt(std::max<int>(p.x, 0), TRUE), pressed = TimeAt(m_xPress, TRUE);
  OnCancelMode();
  if (cancelled || !doc || !s) return;
  if (selecting) {
    if (!started) {
      // A click without a drag moves Now. The inner block ends the playback suspension before the
      // views are told of the new time.
      if (s->GetNow() != anchor) {
        {
          CPlaybackSuspend suspend(s);
          s->SetNow(anchor);
        }
        doc->NotifyViews(nullptr, HINT_NOW_TIME, anchor);
      }
      return;
    }
    const LONG from = std::min(anchor, current), to = std::max(anchor, current);
    // The later end is exclusive while dragging, so 480 to 960 selects 480 to 959. If both ends
    // snapped to one time, the range is that single tick.
    AnnounceRange(from, from != to ? to - 1 : to);
    return;
  }
  const BOOL playing = m_pView && CAppShell::Get() && CAppShell::Get()->m_bPlaying;
  switch (mode) {
    case ModeMarkerPressed:
      // A click on an existing marker without Ctrl changes nothing, and neither does a click on a
      // loop or punch end.
      if (ctrl || iMarker < 0) RulerMarkerOps::AddMarkerAt(doc, pressed, iMarker, playing, m_pView);
      break;
    case ModeMarkerDragged:
      // Whether a marker is copied or moved depends on Ctrl at the release, not at the press.
      if (ctrl || iMarker < 0) RulerMarkerOps::AddMarkerAt(doc, drop, iMarker, playing, m_pView);
      else RulerMarkerOps::MoveMarkerTo(doc, iMarker, drop, m_pView);
      break;
    case ModeLoopDragged: RulerMarkerOps::SetLoopPoint(doc, nEnd, drop); break;
    case ModePunchDragged: RulerMarkerOps::SetPunchPoint(doc, nEnd, drop, TRUE); break;
    default: break;
  }
  Invalidate();
}

void CStaffTimeRulerWnd::OnCancelMode() {
  // Read before the capture is released, since the cursor is reset only if this window held it.
  // The method also runs without a drag, after Escape or Delete, and then mostly resets fields
  // that are already clear.
  const BOOL captured = CWnd::GetCapture() == this;
  if (captured) ReleaseCapture();
  ClipCursor(nullptr);
  if (m_bLineShown) InvertDragLine(m_xLine);
  m_bLineShown = FALSE;
  if (m_bSelecting) Invalidate();
  m_bSelecting = m_bSelStarted = FALSE;
  m_nMode = ModeNone;
  m_nEnd = 0;
  if (captured) ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void CStaffTimeRulerWnd::OnRButtonDown(UINT, CPoint p) {
  if (CWnd::GetCapture() || p.y >= MarkerRowHeight()) return;
  const int i = HitMarker(p.x);
  if (i < 0) return;
  // Windows sends a context menu message when the right button goes up; the flag makes
  // OnContextMenu drop it, so the ruler menu does not follow the marker editor.
  m_bSwallowMenu = TRUE;
  RulerMarkerOps::EditMarkerAt(Doc(), i, m_pView);
}

void CStaffTimeRulerWnd::OnContextMenu(CWnd*, CPoint p) {
  if (m_bSwallowMenu) {
    m_bSwallowMenu = FALSE;
    return;
  }
  if (CWnd::GetCapture() || !m_pView || !Doc()) return;
  // The message carries screen coordinates. The hit test needs client ones, while the menu is
  // placed with the original point.
  CPoint client = p;
  ScreenToClient(&client);
  const int i = client.y < MarkerRowHeight() ? HitMarker(client.x) : -1;
  if (i >= 0) {
    RulerMarkerOps::EditMarkerAt(Doc(), i, m_pView);
    return;
  }
  // The snap grid is the view's; the other commands are the main window's.
  RulerMarkerOps::RunRulerMenu(this, p.x, p.y, [this] { m_pView->OnSnapProperties(); });
}

void CStaffTimeRulerWnd::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_CONTROL && (m_nMode == ModeMarkerPressed || m_nMode == ModeMarkerDragged)) {
    SetDragCursor(TRUE);
    return;
  }
  if (ch == VK_ESCAPE) {
    OnCancelMode();
    return;
  }
  if (ch == VK_DELETE) {
    // Delete acts on the marker under the pointer, not on one being dragged. Any drag is ended
    // afterwards, as its marker index may no longer fit the shortened list.
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(&at);
    const int i = at.y >= 0 && at.y < MarkerRowHeight() ? HitMarker(at.x) : -1;
    if (i >= 0 && Seq()) CRemoveMarker::DoUndoable(Seq(), i, m_pView);
    OnCancelMode();
    Invalidate();
    return;
  }
  CWnd::OnKeyDown(ch, repeat, flags);
}

void CStaffTimeRulerWnd::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_CONTROL && (m_nMode == ModeMarkerPressed || m_nMode == ModeMarkerDragged)) {
    SetDragCursor(FALSE);
    return;
  }
  CWnd::OnKeyUp(ch, repeat, flags);
}

BOOL CStaffTimeRulerWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) {
    OnCancelMode();
    *result = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}
