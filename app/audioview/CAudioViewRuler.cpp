// The audio view's side of its ruler: Now from a pixel, the time formats,
// SMPTE text, the marker band's press, drag and release (markers, loop and
// punch points, regions between markers), the ruler's right button and the
// keys that act on the ruler's gestures.
#include <algorithm>
#include <cstdlib>

#include "AfxCursor.h"
#include "AppViews.h"
#include "CAddMarker.h"
#include "CAppShell.h"
#include "CAudDocument.h"
#include "CAudioTool.h"
#include "CAudioView.h"
#include "CDC.h"
#include "CDocCommandHooks.h"
#include "CEvent.h"
#include "CStream.h"
#include "CMarkerList.h"
#include "CMenu.h"
#include "CModifyMarker.h"
#include "CPlaybackSuspend.h"
#include "CRemoveMarker.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "CTimeRulerView.h"
#include "TimeRulerRes.h"
#include "VnxDraw.h"
#include "win32/Win32Beep.h"

namespace {
// A press becomes a drag once the pointer is this far from where it went down; 2 pixels away is
// still a click.
constexpr int kDragPixels = 3;
BOOL SongPlaying() { return CAppShell::Get() && CAppShell::Get()->m_bPlaying; }
}  // namespace

// ------------------------------------------------------------- Now

void CAudioView::SetNowFromPixel(int x, BOOL bSnap) {
  CSeq* seq = GetSeq();
  if (!seq) return;
  LONG t = m_horz.FromPixel(std::max(x, 0));
  t = std::max<LONG>(t, 0);
  if (bSnap) t = SnapSamples(t, 0);
  // Lives to the end of the method, so playback stays suspended while Now is moved.
  CPlaybackSuspend suspend(seq);
  SetSongNow(t);
}

void CAudioView::SetSongNow(LONG nSample) {
  CSeq* seq = GetSeq();
  if (!seq) return;
  // The flag is down while the view moves its own line and up before the song is told, so the
  // order of these steps matters. The line takes the sample itself; the song takes a tick, never
  // below 0.
  m_bIgnoreNextNow = FALSE;
  MoveNowLine(nSample, TRUE);
  m_bIgnoreNextNow = TRUE;
  seq->SetNow(std::max<LONG>(SnapToTicks(nSample, 0), 0));
}

// ------------------------------------------------------------- formats

int CAudioView::RulerBand() const { return 2 * MetricU() / 3 + 2; }

void CAudioView::SetTimeFormat(int nFormat) {
  // Any other format number is ignored and the current format stays.
  if (nFormat < 0 || nFormat > 2) return;
  m_nTimeFormat = nFormat;
  InvalidateRuler();
}

void CAudioView::FormatSmpte(const CTempoMap* pMap, LONG nSample, CString& out) const {
  if (!pMap) {
    out = "00:00:00:00";
    return;
  }
  // Frames are counted at the real rate, 29.97 for drop-frame: the map's
  // labels then skip the dropped numbers and stay with the clock.
  const double f = pMap->GetSmpteFormat() == CTempoMap::Smpte30Drop ? pMap->GetFramesPer100Sec() / 100.0
                                                                     : pMap->GetFramesPer100Sec() / 100;
  // Keeps a sample rate of 0 from becoming a divisor below.
  const double rate = std::max<LONG>(m_nSampleRate, 1);
  // Half a frame is added so that the cast rounds to the nearest frame. At 48000 samples and 25
  // frames a second a frame is 1920 samples: sample 959 gives frame 0, sample 960 gives frame 1.
  // The offset is added in whole frames.
  const LONG frames = (LONG)((nSample + rate / f / 2) * f / rate) + pMap->GetSmpteOffset();
  int h = 0, m = 0, s = 0, fr = 0;
  pMap->FramesToHmsf(frames, &h, &m, &s, &fr);
  out.Format("%02u:%02u:%02u:%02u", (unsigned)h, (unsigned)m, (unsigned)s, (unsigned)fr);
}

// ------------------------------------------------------------- loop and punch

BOOL CAudioView::LoopShown() const {
  const CSeq* seq = GetSeq();
  return seq && (seq->m_Shuttle.bStopAtEnd || seq->m_Shuttle.bLoop);
}

void CAudioView::LoopSamples(LONG* pFrom, LONG* pThru) const {
  // Without a song both ends come back as 0.
  const CSeq* seq = GetSeq();
  *pFrom = seq ? SeqTicksToSamples(seq, seq->m_Shuttle.nStart) : 0;
  *pThru = seq ? SeqTicksToSamples(seq, seq->m_Shuttle.nEnd) : 0;
}

// ------------------------------------------------------------- the marker band

int CAudioView::HitMarkerAt(int x) const {
  CSeq* seq = GetSeq();
  CMarkerList* markers = seq ? seq->GetMarkers() : nullptr;
  if (!markers || markers->GetCount() == 0) return -1;
  const LONG s = std::max<LONG>(m_horz.FromPixel(x), 0);
  const LONG tick = SeqSamplesToTicks(seq, s);
  // The reach is two character widths, measured in ticks just left of the pointer. Both ends are
  // converted, not the width alone, because ticks and samples need not keep one ratio throughout
  // the song.
  const LONG tol = tick - SeqSamplesToTicks(seq, std::max<LONG>(s - (LONG)(2 * m_nCharWidth * m_horz.m_fScale), 0));
  for (int i = 0; i < markers->GetCount(); i++) {
    const LONG mt = markers->GetTicks(*markers->GetAt(i));
    // Relies on the markers being in time order: the first one past the pointer ends the search.
    if (mt > tick) break;
    // A marker is hit from its own time rightwards. Where reaches overlap, the later marker wins:
    // with markers at 100 and 110, a reach of 30 and the pointer at 115, the first passes the test
    // but the second is returned.
    if (tick <= mt + tol) return markers->FindAtOrBefore(tick);
  }
  return -1;
}

void CAudioView::MarkerCursor(BOOL bCtrl) {
  // With no marker under the press the gesture can only add one, so it shows the copy cursor even
  // without Ctrl.
  SetCursor(m_cursors[bCtrl || m_nBandMarker < 0 ? CurMarkerCopy : CurMarkerDrag]);
}

// Starts a gesture, trying marker, loop point, punch point and Ctrl on empty band in that order.
// m_nBandMode becomes 1, 3 or 5 for a pressed marker, loop or punch point, and MarkerBandMove
// raises it to 2, 4 or 6 once it is a drag. m_nBandPoint is 1 for the start or in point and 2 for
// the end or out point.
void CAudioView::MarkerBandPress(int x, UINT flags) {
  CSeq* seq = GetSeq();
  if (!seq) return;
  const BOOL ctrl = (flags & MK_CONTROL) != 0;
  const LONG s = std::max<LONG>(m_horz.FromPixel(x), 0);
  const LONG tick = SeqSamplesToTicks(seq, s);
  const LONG wide = (LONG)(m_nCharWidth * m_horz.m_fScale);
  m_nBandMarker = -1;
  m_nBandPoint = 0;
  if (const int i = HitMarkerAt(x); i >= 0) {
    m_nBandMode = 1;
    m_nBandMarker = i;
  } else if (LoopShown() && [&] {
               LONG a, b;
               LoopSamples(&a, &b);
               // The start is caught to its right only, the end on both sides. With wide at 100
               // and a loop from 1000 to 5000 the zones are 1000 to 1200 and 4900 to 5100; in a
               // very short loop the start wins.
               if (s >= a && s <= a + 2 * wide) m_nBandPoint = 1;
               else if (s >= b - wide && s <= b + wide) m_nBandPoint = 2;
               return m_nBandPoint != 0;
             }()) {
    m_nBandMode = 3;
  } else if (seq->m_bRecAutoPunch && [&] {
               // One character width in ticks, measured at the pointer, since the punch points are
               // kept in ticks.
               const LONG tw = SeqSamplesToTicks(seq, s + wide) - tick;
               if (tick >= seq->m_nPunchIn && tick <= seq->m_nPunchIn + 2 * tw) m_nBandPoint = 1;
               else if (tick >= seq->m_nPunchOut - tw && tick <= seq->m_nPunchOut + tw) m_nBandPoint = 2;
               return m_nBandPoint != 0;
             }()) {
    m_nBandMode = 5;
  } else if (ctrl) {
    // Mode 1 with m_nBandMarker still -1: the release adds a new marker.
    m_nBandMode = 1;
  } else {
    // A plain press between the points is complete at once, so no capture is taken.
    SelectBandRegion(tick);
    return;
  }
  // With the capture, the moves and the release reach the ruler even when the pointer has left it.
  m_ruler.SetCapture();
  m_nBandPressX = m_nBandX = x;
  if (m_nBandMode == 1) MarkerCursor(ctrl);
  else SetCursor(m_cursors[CurMarkerDrag]);
}

void CAudioView::SelectBandRegion(LONG tick) {
  CSeq* seq = GetSeq();
  CTarvelinDoc* doc = GetDoc();
  if (!seq || !doc) return;
  LONG from = 0, thru = 0;
  if (!RulerRegionAt(seq, tick, LoopShown(), seq->m_bRecAutoPunch, &from, &thru)) {
    MessageBeep(0);
    return;
  }
  if (CTrkEvtSelection* sel = GetSelection()) {
    // Invalidated before and after the change, so that both the old and the new range are
    // repainted.
    InvalidateSelection();
    sel->SetTimeRange(from, thru);
    InvalidateSelection();
  }
  InvalidateRuler();
  doc->GetSelectionHolder().NotifyRangeChanged(this);
}

void CAudioView::DrawBandLine(int x) {
  for (CWnd* w : {static_cast<CWnd*>(&m_ruler), static_cast<CWnd*>(&m_pane)}) {
    if (!w->m_hWnd) continue;
    CRect r;
    w->GetClientRect(&r);
    CClientDC dc(w);
    // R2_NOT inverts the pixels, so drawing again at the same x removes the line. m_nBandX must
    // therefore hold the x last drawn until it is erased.
    const int rop = dc.SetROP2(R2_NOT);
    dc.MoveTo(x, r.top);
    dc.LineTo(x, r.bottom);
    dc.SetROP2(rop);
  }
}

void CAudioView::MarkerBandMove(int x, UINT flags) {
  const BOOL ctrl = (flags & MK_CONTROL) != 0;
  const BOOL far = std::abs(x - m_nBandPressX) >= kDragPixels;
  // Goes from pixel to sample, to the snapped sample and back to a pixel, so the line stands where
  // the drop would land.
  auto snapped = [this](int px) {
    return m_horz.ToPixel(SnapSamples(std::max<LONG>(m_horz.FromPixel(std::max(px, 0)), 0), 0));
  };
  switch (m_nBandMode) {
    case 1:
      MarkerCursor(ctrl);
      if (far) {
        m_nBandMode = 2;
        m_nBandX = snapped(x);
        DrawBandLine(m_nBandX);
      }
      return;
    case 3:
    case 5:
      SetCursor(m_cursors[CurMarkerDrag]);
      if (far) {
        // 3 becomes 4 and 5 becomes 6, the dragging form of the same gesture.
        m_nBandMode++;
        m_nBandX = snapped(x);
        DrawBandLine(m_nBandX);
      }
      return;
    case 2:
    case 4:
    case 6: {
      // The old line must go before AutoScroll moves the picture, or the second inversion would
      // miss it.
      DrawBandLine(m_nBandX);
      int px = x, py = RulerBand();
      const BOOL scrolled = AutoScroll(&px, &py);
      m_nBandX = snapped(px);
      DrawBandLine(m_nBandX);
      // Keeps the scrolling going while the pointer rests outside the view.
      if (scrolled) AutoRepeatMouse(m_ruler.m_hWnd, m_ruler.m_hWnd, 100);
      return;
    }
    default: return;
  }
}

BOOL CAudioView::EditMarker(CMarkerEntry& marker) {
  // Without an installed hook or a song this counts as a cancelled edit.
  const auto& edit = CDocCommandHooks::Get().editMarker;
  return edit && GetSeq() && edit(marker, GetSeq());
}

void CAudioView::AddMarkerAt(LONG nTicks) {
  CSeq* seq = GetSeq();
  CMarkerList* markers = seq ? seq->GetMarkers() : nullptr;
  if (!markers) return;
  CMarkerEntry entry;
  // A marker under the press is the template, so Ctrl and drag makes a copy of it at the new time;
  // otherwise the entry starts blank.
  if (m_nBandMarker >= 0 && m_nBandMarker < markers->GetCount()) entry = *markers->GetAt(m_nBandMarker);
  markers->SetTime(entry, nTicks);
  // While the song plays the marker gets a default name at once instead of waiting for the editor.
  if (SongPlaying()) markers->MakeDefaultName(entry.strName);
  else if (!EditMarker(entry)) return;
  CAddMarker::DoUndoable(seq, entry, this);
  InvalidateRuler();
}

void CAudioView::SetLoopPoint(LONG nSample) {
  CSeq* seq = GetSeq();
  CTarvelinDoc* doc = GetDoc();
  if (!seq || !doc) return;
  SeqAutoShuttle loop = seq->m_Shuttle;
  const LONG t = std::max<LONG>(SnapToTicks(nSample, 0), 0);
  int point = m_nBandPoint;
  // When both points coincide the press cannot tell them apart, so the side of the drop decides:
  // left of them moves the start, otherwise the end.
  if (loop.nStart == loop.nEnd) point = t < loop.nStart ? 1 : 2;
  if (point == 1) {
    loop.nStart = t;
    if (t > loop.nEnd) loop.nEnd = t;
  } else {
    // The end is the last tick inside the loop: with the start at 0, a drop at 1920 stores 1919. A
    // drop on the start itself is stored as it is, so the end does not fall before the start.
    loop.nEnd = t > loop.nStart ? t - 1 : t;
    if (t < loop.nStart) loop.nStart = t;
  }
  // A point dragged past the other takes it along, leaving both at the
  // drop; only a loop that would end before it starts is refused.
  const LONG from = SeqTicksToSamples(seq, loop.nStart), thru = SeqTicksToSamples(seq, loop.nEnd);
  if (from > thru) return;
  StoreLoop(loop, from, thru);
}

void CAudioView::StoreLoop(const SeqAutoShuttle& loop, LONG nFromSample, LONG nThruSample) {
  CSeq* seq = GetSeq();
  CTarvelinDoc* doc = GetDoc();
  if (!seq || !doc) return;
  if (seq->HasAudio()) {
    // Playback is suspended only around the change of the loop, and only for a song with audio.
    CPlaybackSuspend suspend(seq);
    seq->SetLoop(loop);
  } else {
    seq->SetLoop(loop);
  }
  // The song keeps the loop in ticks, the audio document in samples.
  if (seq->m_pAudDoc) seq->m_pAudDoc->SetLoop(nFromSample, nThruSample);
  doc->NotifyViews(nullptr, HINT_MARKERS, -1);
}

void CAudioView::SetPunchPoint(LONG nTicks) {
  CSeq* seq = GetSeq();
  if (!seq) return;
  int point = m_nBandPoint;
  if (seq->m_nPunchIn == seq->m_nPunchOut) point = nTicks < seq->m_nPunchIn ? 1 : 2;
  if (point == 1) {
    seq->m_nPunchIn = nTicks;
    if (nTicks > seq->m_nPunchOut) seq->m_nPunchOut = nTicks;
  } else {
    // Unlike the loop's end, the out point is stored at the drop itself, without taking off a
    // tick.
    seq->m_nPunchOut = nTicks;
    if (nTicks < seq->m_nPunchIn) seq->m_nPunchIn = nTicks;
  }
  CTarvelinDoc::NotifyAllDocs(HINT_MARKERS, -1);
}

void CAudioView::MarkerBandRelease(int x, UINT flags) {
  CSeq* seq = GetSeq();
  const BOOL ctrl = (flags & MK_CONTROL) != 0;
  // The mode is copied and cleared before ReleaseCapture, which sends WM_CAPTURECHANGED before it
  // returns; code run from there finds no gesture under way.
  const int mode = m_nBandMode;
  m_nBandMode = 0;
  if (CWnd::GetCapture() == &m_ruler) ReleaseCapture();
  const LONG drop = std::max<LONG>(SnapSamples(std::max<LONG>(m_horz.FromPixel(std::max(x, 0)), 0), 0), 0);
  // Erased before the edits below, while the pixels under the line are still those it inverted.
  if (mode == 2 || mode == 4 || mode == 6) DrawBandLine(m_nBandX);
  if (seq) switch (mode) {
      case 1:
        // A plain click on a marker changes nothing. Ctrl is read at the release, not the press,
        // and the new marker goes where the button went down.
        if (m_nBandMarker < 0 || ctrl)
          AddMarkerAt(std::max<LONG>(SnapToTicks(std::max<LONG>(m_horz.FromPixel(m_nBandPressX), 0), 0), 0));
        break;
      case 2:
        if (m_nBandMarker >= 0 && !ctrl) {
          CMarkerList* markers = seq->GetMarkers();
          if (markers && m_nBandMarker < markers->GetCount()) {
            CMarkerEntry moved = *markers->GetAt(m_nBandMarker);
            markers->SetTime(moved, std::max<LONG>(SnapToTicks(drop, 0), 0));
            CModifyMarker::DoUndoable(seq, m_nBandMarker, moved, this);
            InvalidateRuler();
          }
        } else {
          AddMarkerAt(std::max<LONG>(SnapToTicks(drop, 0), 0));
        }
        break;
      case 4: SetLoopPoint(drop); break;
      case 6: SetPunchPoint(std::max<LONG>(SnapToTicks(drop, 0), 0)); break;
      default: break;
    }
  // Reset only now: AddMarkerAt reads m_nBandMarker, and SetLoopPoint and SetPunchPoint read
  // m_nBandPoint.
  m_nBandMarker = -1;
  m_nBandPoint = 0;
  m_nBandPressX = m_nBandX = 0;
  if (m_pTool) m_pTool->SetToolCursor();
}

void CAudioView::RulerRightPress(CPoint p) {
  CSeq* seq = GetSeq();
  if (!seq) return;
  if (p.y < RulerBand() && HitMarkerAt(p.x) >= 0) {
    CMarkerList* markers = seq->GetMarkers();
    const int i = markers->FindAtOrBefore(SeqSamplesToTicks(seq, std::max<LONG>(m_horz.FromPixel(p.x), 0)));
    if (i < 0) return;
    // The editor works on a copy, so cancelling leaves the list as it was.
    CMarkerEntry copy = *markers->GetAt(i);
    if (EditMarker(copy)) {
      CModifyMarker::DoUndoable(seq, i, copy, this);
      InvalidateRuler();
    }
    return;
  }
  CMenu menu;
  CMenu* popup = menu.LoadMenu(IDR_RULER_POPUP) ? menu.GetSubMenu(0) : nullptr;
  if (!popup) return;
  CPoint at = p;
  m_ruler.ClientToScreen(&at);
  CWnd* main = GetThreadMainWnd();
  // Commands go to the main window, or to the view if there is none.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, main ? main : this);
}

// ------------------------------------------------------------- keys

BOOL CAudioView::OnViewKey(UINT nKey, BOOL bDown, UINT, UINT) {
  if (nKey == VK_CONTROL && CWnd::GetCapture() && m_nBandMode >= 1 && m_nBandMode <= 6) {
    HCURSOR want = m_cursors[bDown || m_nBandMarker < 0 ? CurMarkerCopy : CurMarkerDrag];
    if (want != GetCursor()) {
      SetCursor(want);
      POINT at;
      GetCursorPos(&at);
      SetCursorPos(at.x, at.y);
    }
    return TRUE;
  }
  if (!bDown) return FALSE;
  // Delete acts on the marker under the pointer; anywhere else the key is reported as unhandled.
  if (nKey == VK_DELETE && m_ruler.m_hWnd) {
    POINT at;
    GetCursorPos(&at);
    m_ruler.ScreenToClient(&at);
    CRect r;
    m_ruler.GetClientRect(&r);
    if (r.PtInRect(at) && at.y < RulerBand() && HitMarkerAt(at.x) >= 0) {
      // The song and its marker list exist here, since HitMarkerAt returns -1 without them.
      CSeq* seq = GetSeq();
      const int i =
          seq->GetMarkers()->FindAtOrBefore(SeqSamplesToTicks(seq, std::max<LONG>(m_horz.FromPixel(at.x), 0)));
      if (i >= 0) CRemoveMarker::DoUndoable(seq, i, this);
      InvalidateRuler();
      // A gesture under way holds its marker by index, which the removal may have shifted.
      CancelGesture();
      return TRUE;
    }
  }
  return FALSE;
}

void CAudioView::CancelGesture() {
  if (m_bNodePressed || m_bSegmentPressed) {
    // The envelope goes back to what it was before the gesture.
    if (m_envEdit.pClip && m_envEdit.pBefore && m_envEdit.nIndex < m_envEdit.pClip->GetEventCount())
      RestoreEnvelopes(m_envEdit.pClip, m_envEdit.nIndex, *m_envEdit.pBefore);
    EndEnvelopeChange(FALSE, 0);
    m_bNodePressed = m_bSegmentPressed = m_bEnvDragStarted = FALSE;
    m_bLockHorz = m_bLockVert = FALSE;
    m_pEnvEvent = nullptr;
    ClearHit();
    // Lifts any limit the gesture put on the pointer's movement.
    ClipCursor(nullptr);
    if (CWnd::GetCapture() == &m_pane) ReleaseCapture();
    if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
  }
  // Only the dragging modes have a line on screen to erase. With the mode at 0 a later move or
  // release in the band edits nothing.
  if (m_nBandMode) {
    if (m_nBandMode == 2 || m_nBandMode == 4 || m_nBandMode == 6) DrawBandLine(m_nBandX);
    m_nBandMode = 0;
    m_nBandMarker = -1;
    m_nBandPoint = 0;
    if (CWnd::GetCapture() == &m_ruler) ReleaseCapture();
  }
  if (m_pTool) m_pTool->Cancel();
}
