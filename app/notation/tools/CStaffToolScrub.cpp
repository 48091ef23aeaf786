/*
 * Sounds the notes under the mouse while the button is held and marks the place with a vertical
 * line. Press, captured move and release all go through Step, which compares the notes held at the
 * last time with those at the new one, sends the differences to the sequencer, repaints and moves
 * the line. The last line, time and window start are static, so all scrub tools share them; the
 * release resets them.
 */
#include <algorithm>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "CDC.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStaffOptions.h"
#include "CStaffTool.h"
#include "CStaffToolHost.h"
#include "CStream.h"
#include "CTrack.h"
#include "CWnd.h"
#include "SeqEngine.h"
#include "VnxDraw.h"

int CStaffToolScrub::s_nLineX = CStaffToolScrub::kNoLine;
LONG CStaffToolScrub::s_lTime = CStaffToolScrub::kNoTime;
LONG CStaffToolScrub::s_lWindowStart = CStaffToolScrub::kNoTime;

namespace {
constexpr UINT kAutoRepeatMs = 100;

// R2_NOT inverts the pixels, so a second call at the same x restores the picture.
void InvertLine(CStaffToolHost* v, int x) {
  CDC* dc = v->GetToolDC();
  if (!dc) return;
  CRect rc;
  v->ClientRect(&rc);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&pen);
  const int rop = dc->SetROP2(R2_NOT);
  dc->MoveTo(x, rc.top);
  dc->LineTo(x, rc.bottom);
  dc->SetROP2(rop);
  dc->SelectObject(old);
  v->ReleaseToolDC(dc);
}
}  // namespace

CStaffToolScrub::CStaffToolScrub() : CStaffTool(STAFF_TOOL_SCRUB) {
  SetToolCursor(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_STAFF_SCRUB)));
}

void CStaffToolScrub::OnButtonDown(CStaffToolHost* v, UINT, CPoint p) {
  Capture(v);
  v->m_bScrubbing = TRUE;
  Step(v, p.x, FALSE);
}

void CStaffToolScrub::OnMove(CStaffToolHost* v, UINT, CPoint p) {
  if (!HasCapture(v)) {
    v->ShowToolPosition(-1, -1, -1, nullptr);
    return;
  }
  CRect rc;
  v->ClientRect(&rc);
  const int x = std::clamp<int>(p.x, 0, std::max<int>(rc.Width() - 1, 0));
  const int dx = p.x < 0 ? -1 : p.x >= rc.Width() ? 1 : 0, dy = p.y < 0 ? -1 : p.y >= rc.Height() ? 1 : 0;
  if ((dx || dy) && v->ScrollToolStep(dx, dy)) {
    if (CWnd* w = v->ToolWindow()) w->UpdateWindow();
    Step(v, x, TRUE);
    v->ShowToolPosition(StaffTimeAtX(v, x, FALSE), -1, -1, nullptr);
    if (CWnd* w = v->ToolWindow()) AutoRepeatMouse(w->m_hWnd, w->m_hWnd, kAutoRepeatMs);
    return;
  }
  Step(v, x, FALSE);
}

void CStaffToolScrub::OnButtonUp(CStaffToolHost* v, UINT, CPoint) {
  // Must come before Release: the step to kNoLine ends the notes still held at the last time.
  if (HasCapture(v)) Step(v, kNoLine, FALSE);
  v->m_bScrubbing = FALSE;
  Release(v);
}

void CStaffToolScrub::Step(CStaffToolHost* v, int x, BOOL bRedraw) {
  CSeq* seq = v->GetSeq();
  if (!seq) return;
  const BOOL stopping = x == kNoLine;
  LONG t = kNoTime, windowStart = s_lWindowStart;
  if (!stopping) {
    t = StaffTimeAtX(v, x, FALSE);
    // Notes held into the line from the measures before it sound too.
    const int first = std::max(1, v->m_nFirstMeasure - GetPreScanMeasures());
    windowStart = seq->GetMeterKeyMap()->MbtToTicks(first, 1, 0);
  }
  // The earlier of the old and new window starts, so that notes begun before a scroll are still
  // found and ended.
  const LONG from = std::min(s_lWindowStart, windowStart);
  const LONG to = s_nLineX == kNoLine && !stopping ? t : stopping ? s_lTime : std::max(s_lTime, t);
  if (t != s_lTime && v->m_pTracks && from != kNoTime) {
    const LONG minDur = std::max(1, v->HighlightMinTicks());
    auto holds = [](LONG start, LONG dur, LONG at) { return at != kNoTime && start <= at && at < start + dur; };
    for (int k = 0; k < v->m_pTracks->GetCount(); k++) {
      CTrack* track = v->m_pTracks->GetValueAt(k);
      if (!track) continue;
      for (int c = 0; c < track->GetClipCount(); c++) {
        const CStream* clip = track->GetClip(c);
        for (int i = clip->FindFirstAtOrAfter(from); i >= 0 && i < clip->GetEventCount(); i++) {
          LONG start = 0;
          const CEvent* e = clip->GetEventRef(i, &start);
          if (start > to) break;
          if (e->GetType() != CEvent::Note) continue;
          const LONG dur = std::max<LONG>(e->GetNoteDuration(), minDur);
          // A note at 480 lasting 240 starts when the time goes from 400 to 500 and ends, with
          // velocity 0, when it reaches 720. Notes held at both times are left sounding.
          const BOOL was = holds(start, dur, s_lTime), is = holds(start, dur, t);
          if (was == is) continue;
          CEvent sent = *e;
          if (!is) sent.SetVelocity(0);
          SeqSendTrackEvent(track, sent, track->m_nKeyPlus, track->m_nVelPlus);
        }
      }
    }
  }
  // The old line comes off before RedrawForNow and the new one goes on after it, so the repaint
  // works on a picture without the line. After a scroll the old x no longer fits the picture and
  // is not inverted.
  if (!bRedraw && s_nLineX != kNoLine) InvertLine(v, s_nLineX);
  if (CDC* dc = v->GetToolDC()) {
    v->RedrawForNow(dc, s_lTime == kNoTime ? -1 : s_lTime, stopping ? -1 : t, FALSE, FALSE);
    v->ReleaseToolDC(dc);
  }
  if (!stopping) InvertLine(v, x);
  s_nLineX = stopping ? kNoLine : x;
  s_lTime = t;
  s_lWindowStart = stopping ? kNoTime : windowStart;
}
