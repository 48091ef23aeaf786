// The clips' volume and pan envelopes in the audio view: their display in
// a lane, hit testing, node and segment drags, the node and segment menus'
// commands and the Node Properties dialog. The envelope changes live while
// a gesture runs; the undo step is recorded once, at its end, from a copy
// of the event taken at its start.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AfxCursor.h"
#include "AudioViewRes.h"
#include "CAudEvent.h"
#include "CAudioView.h"
#include "CAutomationTrack.h"
#include "CDC.h"
#include "CEvent.h"
#include "CModifyEvent.h"
#include "CNodePropertiesDlg.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CStream.h"
#include "ResString.h"
#include "ScreenColors.h"

namespace {
// Draws and edits the volume and pan envelopes of audio clips, converting between samples and
// values on one side and pixels on the other. HitEnvelopeAt records the envelope, node and clip
// under the pointer in members, and the drags and commands then work on that target. Commands
// bracket their change with BeginEnvelopeChange, which copies the event, and EndEnvelopeChange,
// which turns the difference into one undo step. AddNodeAt and the drag methods do not bracket
// themselves, so their caller has to. BeginNodeDrag and BeginSegmentDrag come before the matching
// Move method, which relies on the limits or offsets they set.
constexpr int kVolumeColour = 25, kPanColour = 24;
}  // namespace

// ShowEnvelopeMenu walks this table to check the item that matches the node's shape, so a new
// shape command needs a row here.
const CAudioView::ShapeCommand CAudioView::kShapeCommands[4] = {{ID_AUDV_NODE_JUMP, AUTOSHAPE_HOLD},
                                                                {ID_AUDV_NODE_LINEAR, AUTOSHAPE_LINEAR},
                                                                {ID_AUDV_NODE_FAST, AUTOSHAPE_FAST},
                                                                {ID_AUDV_NODE_SLOW, AUTOSHAPE_SLOW}};

// ------------------------------------------------------------- values

int CAudioView::EnvelopeKind(DWORD dwParam) const {
  // The kind picks scale and direction: 0 is volume, 1 is pan with right at the top, 2 is pan with
  // right at the bottom.
  if (dwParam == kVolumeEnvelope) return 0;
  return m_bPanRightAtBottom ? 2 : 1;
}

// Volume spans 0 to 2 and pan 0 to 1, so unity gain and centre both fall halfway up. In a lane
// from 0 to 100, pan 0.25 lands on y 75 for kind 1 and on y 25 for kind 2.
int CAudioView::EnvValueToY(int nKind, double fValue, const CRect& rc) {
  const double max = nKind == 0 ? 2.0 : 1.0;
  const double h = rc.bottom - rc.top;
  return nKind == 2 ? (int)(rc.top + fValue / max * h) : (int)(rc.bottom - fValue / max * h);
}

// The inverse of EnvValueToY, without clamping: a y outside the lane gives a value outside the
// range, so callers limit y first. A lane of no height gives 0 instead of a division by zero.
double CAudioView::EnvYToValue(int nKind, int y, const CRect& rc) {
  const double max = nKind == 0 ? 2.0 : 1.0;
  const int h = rc.bottom - rc.top;
  if (h == 0) return 0.0;
  return nKind == 2 ? max * (y - rc.top) / h : max * (rc.bottom - y) / h;
}

CRect CAudioView::EnvelopeRect(int nLane, LONG nStart, LONG nEnd) const {
  const CRect band = LaneBand(nLane);
  return CRect(m_horz.ToPixel(nStart), band.top, m_horz.ToPixel(nEnd), band.bottom - 2);
}

void CAudioView::FormatVolumeAt(CString& out, int y, const CRect& rc) const {
  y = std::clamp<int>(y, rc.top, rc.bottom);
  const double v = EnvYToValue(0, y, rc);
  // Zero gain has no logarithm, so the bottom of the lane gets its own text.
  if (v <= 0.0) {
    out = GetCachedResString(nullptr, IDS_AUDV_MINUS_INF);
    return;
  }
  const double d = 20.0 * std::log10(v);
  // Four significant digits, at most two decimals.
  char digits[32];
  // The sign is left out here and put back at the end, so the cases below deal with magnitudes
  // alone. A gain of 2 is 6.0206 dB, which becomes 6.021 here and 6.02 after the cut to two
  // decimals.
  std::snprintf(digits, sizeof digits, "%.4g", std::fabs(d));
  double r = std::atof(digits);
  CString num;
  if (r == 0.0) {
    num = "0";
  } else if (r < 0.01) {
    num = "0";
  } else if (r < 0.1) {
    // This range needs the extra 0 before its one digit: 0.05 gives the digits 05.
    num.Format("%s0%d", GetCachedResString(nullptr, IDS_AUDV_ZERO_POINT), (int)(r * 100.0 + 1e-9));
  } else if (r < 1.0) {
    // The small addition makes up for binary rounding: 0.29 * 100 comes out just under 29 and
    // would otherwise be cut to 28.
    num.Format("%s%02d", GetCachedResString(nullptr, IDS_AUDV_ZERO_POINT), (int)(r * 100.0 + 1e-9));
  } else {
    // A gain of 0.1 is -20 dB: "20.00" is trimmed to "20". The test for a point in the loop stops
    // it there; without it the last 0 would go too and leave "2".
    num.Format("%.2f", std::floor(r * 100.0 + 1e-6) / 100.0);
    // Trailing zeros and a bare point go.
    while (num.GetLength() > 0 && num.Find('.') >= 0 && (num.Right(1) == "0" || num.Right(1) == "."))
      num = num.Left(num.GetLength() - 1);
  }
  // A magnitude shown as 0 gets no minus sign.
  if (d < 0 && num != "0") num = "-" + num;
  out = num + GetCachedResString(nullptr, IDS_AUDV_DB_SUFFIX);
}

void CAudioView::FormatPanAt(CString& out, int y, const CRect& rc) const {
  y = std::clamp<int>(y, rc.top, rc.bottom);
  // Going through EnvelopeKind makes the text right whichever way up pan is shown. A value of 0.25
  // reads 50.00% L and 0.75 reads 50.00% R.
  const double v = EnvYToValue(EnvelopeKind(kPanEnvelope), y, rc);
  if (v < 0.5) out.Format("%.2f%% %s", (1.0 - 2.0 * v) * 100.0, "L");
  else if (v > 0.5) out.Format("%.2f%% %s", (2.0 * v - 1.0) * 100.0, "R");
  else out = "C";
}

// ------------------------------------------------------------- envelopes

CAutomationTrack* CAudioView::GetEnvelope(CAudEvent* pEvent, DWORD dwParam) const {
  return pEvent ? pEvent->GetAutomationTrack(dwParam) : nullptr;
}

// May add a track to the event, so a caller that wants the creation undone with the rest calls
// BeginEnvelopeChange first.
CAutomationTrack* CAudioView::GetOrCreateEnvelope(CAudEvent* pEvent, DWORD dwParam) {
  if (!pEvent) return nullptr;
  CAutomationTrack* env = pEvent->GetAutomationTrack(dwParam);
  return env ? env : pEvent->CreateAutomationTrack(dwParam);
}

// Has to run before the first change to the event, since the copy taken here is the undo step's
// starting state. With no clip or an index out of range the record stays empty, and
// EndEnvelopeChange then records nothing.
void CAudioView::BeginEnvelopeChange() {
  m_envEdit = EnvelopeEdit();
  if (!m_pEnvClip || m_nEnvIndex < 0 || m_nEnvIndex >= m_pEnvClip->GetEventCount()) return;
  m_envEdit.pClip = m_pEnvClip;
  m_envEdit.nIndex = m_nEnvIndex;
  m_envEdit.pBefore = std::make_unique<CEvent>(m_pEnvClip->GetEventAt(m_nEnvIndex));
  m_envEdit.pEvent = m_pEnvEvent;
}

// With bCommit FALSE the copy is merely dropped; whatever was changed in the clip by then stays.
// With TRUE the change is recorded as one step under the name nUndoName.
void CAudioView::EndEnvelopeChange(BOOL bCommit, UINT nUndoName) {
  // The record is moved out first, so m_envEdit is already empty while the undo step runs.
  EnvelopeEdit edit = std::move(m_envEdit);
  m_envEdit = EnvelopeEdit();
  if (!bCommit || !edit.pClip || !edit.pBefore || edit.nIndex >= edit.pClip->GetEventCount()) return;
  CPlaybackSuspend suspend(GetSeq());
  // The step goes from the event as it was to the event as it is now: the
  // clip's own payload takes its old envelopes back, so that the step's
  // exchange replaces it as the audio engine knows it.
  const CEvent changed = edit.pClip->GetEventAt(edit.nIndex);
  // The changed event must be copied before this call, which overwrites the live envelopes with
  // the old ones.
  RestoreEnvelopes(edit.pClip, edit.nIndex, *edit.pBefore);
  CModifyEvent::DoUndoable(edit.pClip, edit.nIndex, edit.pClip, changed, this, TRUE, nullptr,
                           GetCachedResString(nullptr, (int)nUndoName));
  // The clip holds a new payload: the gesture's pointers follow it.
  const CEvent* e = edit.pClip->GetEventRef(edit.nIndex);
  // Only a target still on the same event is refreshed; one that has moved elsewhere keeps its
  // pointer.
  if (m_pEnvClip == edit.pClip && m_nEnvIndex == edit.nIndex) m_pEnvEvent = e ? e->GetAudEvent() : nullptr;
  // m_hit also holds a pointer to the event's payload, so it is dropped as well.
  ClearHit();
  if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
}

// Puts back both envelopes from the copy, in place. A track that the copy lacks stays destroyed,
// which is how an envelope created during the gesture disappears again.
void CAudioView::RestoreEnvelopes(CStream* pClip, int nIndex, const CEvent& before) {
  const CEvent* e = pClip->GetEventRef(nIndex);
  CAudEvent* live = e ? e->GetAudEvent() : nullptr;
  const CAudEvent* old = before.GetAudEvent();
  if (!live || !old) return;
  for (DWORD id : {kVolumeEnvelope, kPanEnvelope}) {
    live->DestroyAutomationTrack(id);
    if (const CAutomationTrack* env = old->GetAutomationTrack(id)) {
      auto copy = std::make_unique<CAutomationTrack>(*env);
      // The event owns the track once SetAutomationTrack succeeds, so the pointer is released only
      // then; on failure the copy is deleted here.
      if (live->SetAutomationTrack(id, copy.get())) copy.release();
    }
  }
}

// Looks for a node first and then for the line, one envelope after the other. Volume comes first,
// so its line wins over a pan node at the same spot. Hidden envelopes are passed over. On a hit,
// m_dwEnvParam and m_nEnvNode name the target; for a segment the node is the one at its left end.
int CAudioView::HitTestEnvelopes(LONG nSample, LONG nEventStart, int y, CAudEvent* pEvent, const CRect& rc) {
  m_nEnvHit = EnvHitNone;
  const int x = m_horz.ToPixel(nSample);
  for (DWORD id : {kVolumeEnvelope, kPanEnvelope}) {
    if (!(id == kVolumeEnvelope ? m_bShowVolEnv : m_bShowPanEnv)) continue;
    CAutomationTrack* env = GetEnvelope(pEvent, id);
    if (!env || env->GetSize() == 0) continue;
    const int kind = EnvelopeKind(id);
    int i = 0;
    // The search starts a little right of the pointer, because a node whose handle reaches under
    // the pointer may itself lie later in time. The loop then steps back until a node lies wholly
    // to the left.
    env->GetValueAtSample(nSample + (LONG)(7 * m_horz.m_fScale) - nEventStart, &i);
    i = std::clamp(i, 0, env->GetSize() - 1);
    for (;;) {
      const AutomationPoint& n = (*env)[i];
      const int nx = m_horz.ToPixel(nEventStart + n.lSample), ny = EnvValueToY(kind, n.fValue, rc);
      // A node at y 50 is hit from y 46 to 52, and one at x 100 from x 97 to 102.
      if (ny - 4 <= y && y < ny + 3 && nx - 3 <= x && x < nx + 3) {
        m_nEnvHit = EnvHitNode;
        m_dwEnvParam = id;
        m_nEnvNode = i;
        return m_nEnvHit;
      }
      if (x < nx + 3 && i > 0) i--;
      else break;
    }
    int before = 0;
    const float v = env->GetValueAtSample(nSample - nEventStart, &before);
    const int vy = EnvValueToY(kind, v, rc);
    if (vy - 4 <= y && y < vy + 3) {
      m_nEnvHit = EnvHitSegment;
      m_dwEnvParam = id;
      // The index can be negative when no node lies at or before the position; the first node then
      // stands in.
      m_nEnvNode = std::max(before, 0);
      return m_nEnvHit;
    }
  }
  return m_nEnvHit;
}

// Relies on m_hit being up to date for the point. A miss leaves the earlier target members alone,
// apart from m_nEnvHit, so callers go by the return value.
int CAudioView::HitEnvelopeAt(CPoint p) {
  m_nEnvHit = EnvHitNone;
  if (!m_hit.bHit || !m_hit.pEvent) return EnvHitNone;
  const CRect rc = EnvelopeRect(m_hit.nLane, m_hit.nStart, m_hit.nEnd);
  const int hit = HitTestEnvelopes(m_horz.FromPixel(p.x), m_hit.nStart, p.y, m_hit.pEvent, rc);
  if (hit) {
    m_pEnvClip = m_hit.pClip;
    m_nEnvIndex = m_hit.nIndex;
    m_pEnvEvent = m_hit.pEvent;
    m_nEnvStart = m_hit.nStart;
    m_nEnvLength = m_hit.nEnd - m_hit.nStart;
    m_rcEnvLane = rc;
  }
  return hit;
}

// With bXor the drawing inverts pixels, so the same call made twice with unchanged points restores
// the picture; MoveNode and MoveSegment erase that way. Otherwise it paints in the envelope's
// colour.
void CAudioView::DrawEnvelope(CAutomationTrack* pEnv, DWORD dwParam, const CRect& rc, LONG nEventStart, LONG nLength,
                              CDC* pDC, BOOL bXor) {
  if (!pEnv || pEnv->GetSize() == 0) return;
  const int kind = EnvelopeKind(dwParam);
  const COLORREF colour = GetScreenColor(dwParam == kVolumeEnvelope ? kVolumeColour : kPanColour);
  CRect client(0, 0, 0, 0);
  if (m_pane.m_hWnd) m_pane.GetClientRect(&client);
  // The visible range is kept relative to the event's start, like the nodes' own times, and never
  // reaches outside the event.
  const LONG visFrom = std::max<LONG>(m_horz.FromPixel(0), nEventStart) - nEventStart;
  const LONG visTo = std::min<LONG>(m_horz.FromPixel(client.right) + 1, nEventStart + nLength) - nEventStart;
  auto px = [&](LONG s) { return m_horz.ToPixel(nEventStart + s); };
  auto py = [&](LONG s) { return EnvValueToY(kind, pEnv->GetValueAtSample(s), rc); };
  CPen pen(PS_SOLID, 2, colour);
  CPen* oldPen = pDC->SelectObject(&pen);
  const int rop = bXor ? pDC->SetROP2(R2_NOT) : 0;
  const LONG step = std::max<LONG>(3 * (LONG)m_horz.m_fScale, 1);
  for (int i = 0; i < pEnv->GetSize(); i++) {
    const AutomationPoint& n = (*pEnv)[i];
    const BOOL last = i + 1 >= pEnv->GetSize();
    // The last node has no successor, so its value runs flat to the end of the event.
    LONG a = n.lSample, b = last ? nLength : (*pEnv)[i + 1].lSample;
    if (b <= visFrom || a >= visTo) continue;
    const LONG ca = std::max(a, visFrom), cb = std::min(b, visTo);
    const int ya = ca == a ? EnvValueToY(kind, n.fValue, rc) : py(ca);
    // At a node's own time the end height comes from the node, not from the curve. After a jump
    // node the two differ: the curve still holds the old value just before the next node.
    const int yb = last ? ya : (cb == b ? EnvValueToY(kind, (*pEnv)[i + 1].fValue, rc) : py(cb));
    pDC->MoveTo(px(ca), ya);
    if (last || n.nShape == AUTOSHAPE_HOLD) {
      pDC->LineTo(px(cb), ya);
      // The upright of a jump is drawn only if the next node's time is in view; a segment cut off
      // at the edge stays flat.
      if (!last && cb == b) pDC->LineTo(px(cb), yb);
    } else if (n.nShape == AUTOSHAPE_FAST || n.nShape == AUTOSHAPE_SLOW) {
      int prevX = px(ca), prevY = ya;
      // Points at the same height are gathered into one line: a LineTo is issued only when y
      // changes, to the last point of the old height. The step is at least 1, so the loop moves on
      // even at close zoom.
      for (LONG s = ca + step; s < cb - step; s += step) {
        const int x = px(s), y = py(s);
        if (y != prevY) {
          pDC->LineTo(prevX, prevY);
          prevY = y;
        }
        prevX = x;
      }
      pDC->LineTo(prevX, prevY);
      pDC->LineTo(px(cb), yb);
    } else {
      pDC->LineTo(px(cb), yb);
    }
  }
  pDC->SelectObject(oldPen);
  if (bXor) pDC->SetROP2(rop);
  // The handles over the lines.
  for (int i = 0; i < pEnv->GetSize(); i++) {
    const AutomationPoint& n = (*pEnv)[i];
    if (n.lSample < visFrom || n.lSample > visTo) continue;
    const int x = px(n.lSample), y = EnvValueToY(kind, n.fValue, rc);
    CRect h(x - 3, y - 3, x + 4, y + 4);
    const BOOL touches = h.bottom >= rc.bottom;
    h.IntersectRect(h, rc);
    // Value 0 in volume falls on row rc.bottom, which the rectangle leaves out. The extra row
    // after the trimming keeps the handle covering its line there.
    if (touches) h.bottom++;
    if (h.IsRectEmpty()) continue;
    if (bXor) pDC->InvertRect(&h);
    else pDC->FillSolidRect(&h, colour);
  }
}

void CAudioView::InvalidateEnvelopeEvent() {
  if (!m_pane.m_hWnd) return;
  CRect r = m_rcEnvLane;
  // The margin takes in the pen's width and the handle row below the lane.
  r.InflateRect(4, 4);
  m_pane.InvalidateRect(&r, FALSE);
}

// ------------------------------------------------------------- commands

void CAudioView::AddNodeAt(int x, int) {
  CAutomationTrack* env = GetOrCreateEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env) return;
  const LONG s = std::clamp<LONG>(m_horz.FromPixel(x) - m_nEnvStart, 0, std::max<LONG>(m_nEnvLength, 0));
  int before = -1;
  const float v = env->GetValueAtSample(s, &before);
  // A node added within a jump's flat stretch takes the jump's value. With a jump of 0.8 at sample
  // 1000 and a new node at 3000, both hold 0.8, so the first can turn linear and the stretch stays
  // flat. On the jump's own sample the new node replaces it, and nothing more is needed.
  const BOOL afterJump = before >= 0 && (*env)[before].nShape == AUTOSHAPE_HOLD && (*env)[before].lSample != s;
  // Copied by value, since the Insert that follows may rearrange the points.
  const AutomationPoint prev = before >= 0 ? (*env)[before] : AutomationPoint{0, 0.0f, 0};
  // The new node first: the clean-up keeps only the last node a jump.
  env->Insert({s, v, AUTOSHAPE_LINEAR});
  if (afterJump) env->Insert({prev.lSample, prev.fValue, AUTOSHAPE_LINEAR});
  InvalidateEnvelopeEvent();
}

void CAudioView::SetNodeShape(int nShape) {
  // Comes before GetOrCreateEnvelope so that a track created there belongs to the undo step. The
  // early return must close the record again.
  BeginEnvelopeChange();
  CAutomationTrack* env = GetOrCreateEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env || m_nEnvNode < 0 || m_nEnvNode >= env->GetSize() || (*env)[m_nEnvNode].nShape == nShape) {
    EndEnvelopeChange(FALSE, 0);
    return;
  }
  AutomationPoint p = (*env)[m_nEnvNode];
  p.nShape = nShape;
  // Insert at a time that already has a node replaces that node; ResetNode and the drags count on
  // this too.
  env->Insert(p);
  InvalidateEnvelopeEvent();
  EndEnvelopeChange(TRUE, IDS_AUDV_MODIFY_ENVELOPE);
}

void CAudioView::DeleteNode() {
  CAutomationTrack* env = GetEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env || m_nEnvNode < 0 || m_nEnvNode >= env->GetSize()) return;
  BeginEnvelopeChange();
  env->RemoveAt(m_nEnvNode, 1);
  InvalidateEnvelopeEvent();
  EndEnvelopeChange(TRUE, IDS_AUDV_DELETE_NODE);
}

void CAudioView::ResetNode() {
  CAutomationTrack* env = GetEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env || m_nEnvNode < 0 || m_nEnvNode >= env->GetSize()) return;
  BeginEnvelopeChange();
  AutomationPoint p = (*env)[m_nEnvNode];
  // The neutral values: gain 1 is 0 dB and pan 0.5 is the centre.
  p.fValue = m_dwEnvParam == kPanEnvelope ? 0.5f : 1.0f;
  env->Insert(p);
  InvalidateEnvelopeEvent();
  EndEnvelopeChange(TRUE, IDS_AUDV_RESET_NODE);
}

// Keeps the track but reduces it to one neutral node at sample 0, whereas DeleteEnvelope removes
// the track itself.
void CAudioView::ClearEnvelope() {
  CAutomationTrack* env = GetEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env) return;
  BeginEnvelopeChange();
  if (env->GetSize() > 1) env->RemoveAll();
  env->Insert({0, m_dwEnvParam == kVolumeEnvelope ? 1.0f : 0.5f, AUTOSHAPE_HOLD});
  // One point at the start alone.
  while (env->GetSize() > 1) env->RemoveAt(env->GetSize() - 1, 1);
  InvalidateEnvelopeEvent();
  EndEnvelopeChange(TRUE, IDS_AUDV_CLEAR_ALL);
}

void CAudioView::DeleteEnvelope() {
  if (!m_pEnvEvent || !GetEnvelope(m_pEnvEvent, m_dwEnvParam)) return;
  BeginEnvelopeChange();
  m_pEnvEvent->DestroyAutomationTrack(m_dwEnvParam);
  if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
  EndEnvelopeChange(TRUE, IDS_AUDV_DELETE_ENVELOPE);
}

void CAudioView::ToggleEnvelope(DWORD dwParam) {
  if (!m_pEnvEvent) return;
  BeginEnvelopeChange();
  // Taken before the change, because it also chooses the undo step's name afterwards.
  const BOOL had = GetEnvelope(m_pEnvEvent, dwParam) != nullptr;
  if (had) m_pEnvEvent->DestroyAutomationTrack(dwParam);
  else m_pEnvEvent->CreateAutomationTrack(dwParam);
  if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
  EndEnvelopeChange(TRUE, had ? IDS_AUDV_DELETE_ENVELOPE : IDS_AUDV_CREATE_ENVELOPE);
}

void CAudioView::EditNodeProperties() {
  CAutomationTrack* env = GetEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env || m_nEnvNode < 0 || m_nEnvNode >= env->GetSize()) return;
  BeginEnvelopeChange();
  const AutomationPoint node = (*env)[m_nEnvNode];
  CSeq* seq = GetSeq();
  // The same lower limit has to serve ToDisplay and FromDisplay, or an unchanged value would not
  // come back as it was. Without a song 16 bits are assumed.
  const int lowest = CNodePropertiesDlg::LowerLimit(m_dwEnvParam, seq ? seq->GetBitDepth() : 16);
  CNodePropertiesDlg dlg(seq, m_nTimeFormat, lowest, CNodePropertiesDlg::ToDisplay(m_dwEnvParam, node.fValue, lowest),
                         node.lSample, m_dwEnvParam, m_nEnvNode >= 1, this);
  // The time stays between the neighbours and inside the clip, as a drag.
  if (m_nEnvNode >= 1) {
    // With neighbours at 1000 and 5000 the node may go from 1001 to 4999, so nodes neither meet
    // nor change order.
    const LONG first = (*env)[m_nEnvNode - 1].lSample + 1;
    const LONG last = m_nEnvNode + 1 < env->GetSize() ? (*env)[m_nEnvNode + 1].lSample - 1 : m_nEnvLength;
    dlg.SetTimeRange(first, last);
  }
  if (dlg.DoModal() != IDOK) {
    EndEnvelopeChange(FALSE, 0);
    return;
  }
  // The first node stays at sample 0 whatever the dialog holds.
  const LONG sample = m_nEnvNode >= 1 ? dlg.m_nSample : 0;
  env->Insert({sample, CNodePropertiesDlg::FromDisplay(m_dwEnvParam, dlg.m_nMagnitude, lowest),
               node.nShape == AUTOSHAPE_HOLD ? AUTOSHAPE_LINEAR : node.nShape});
  if (sample != node.lSample) {
    // The insertion may have shifted the indices, so the old node is found again by its time. The
    // exact comparison keeps an earlier node from being removed in its place.
    int old = -1;
    env->GetValueAtSample(node.lSample, &old);
    if (old >= 0 && old < env->GetSize() && (*env)[old].lSample == node.lSample) env->RemoveAt(old, 1);
  }
  InvalidateEnvelopeEvent();
  EndEnvelopeChange(TRUE, IDS_AUDV_MODIFY_ENVELOPE);
}

// ------------------------------------------------------------- drags

void CAudioView::BeginNodeDrag() {
  CAutomationTrack* env = GetEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env || m_nEnvNode < 0 || m_nEnvNode >= env->GetSize()) return;
  CRect r = m_rcEnvLane;
  // ClipCursor leaves out the bottom row, and without the extra one the pointer could not reach
  // the lane's lowest value.
  r.bottom += 1;
  const LONG at = (*env)[m_nEnvNode].lSample;
  const int x = m_horz.ToPixel(m_nEnvStart + at);
  const int y = EnvValueToY(EnvelopeKind(m_dwEnvParam), (*env)[m_nEnvNode].fValue, m_rcEnvLane);
  if (m_nEnvNode == 0) {
    m_nNodeMin = m_nNodeMax = 0;
    r.left = x;
    r.right = x + 1;
  } else if (m_bLockVert) {
    m_nNodeMin = m_nNodeMax = at;
    r.left = x;
    r.right = x + 1;
  } else {
    m_nNodeMin = (*env)[m_nEnvNode - 1].lSample + 1;
    m_nNodeMax = m_nEnvNode + 1 < env->GetSize() ? (*env)[m_nEnvNode + 1].lSample - 1 : m_nEnvLength;
    r.left = m_horz.ToPixel(m_nEnvStart + m_nNodeMin);
    r.right = m_horz.ToPixel(m_nEnvStart + m_nNodeMax) + 1;
  }
  if (m_bLockHorz) {
    r.top = y;
    r.bottom = y + 1;
  }
  m_pane.ClientToScreen(&r);
  ClipCursor(&r);
}

void CAudioView::MoveNode(int x, int y) {
  CAutomationTrack* env = GetEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env || m_nEnvNode < 0 || m_nEnvNode >= env->GetSize()) return;
  const AutomationPoint old = (*env)[m_nEnvNode];
  LONG s = m_horz.FromPixel(x);
  // Snapping works on song time, so it comes before the event's start is subtracted. The clamp
  // comes last, so a snapped time cannot land on or pass a neighbour.
  if (!m_bLockVert) s = SnapSamples(s, 0);
  s -= m_nEnvStart;
  if (m_nEnvNode == 0) s = 0;
  if (m_bLockVert) s = old.lSample;
  s = std::clamp(s, m_nNodeMin, m_nNodeMax);
  const int kind = EnvelopeKind(m_dwEnvParam);
  const int yy = m_bLockHorz ? EnvValueToY(kind, old.fValue, m_rcEnvLane) : std::clamp<int>(y, m_rcEnvLane.top, m_rcEnvLane.bottom);
  // A locked value is taken from the node itself, not from its pixel, which would round it.
  const float v = m_bLockHorz ? old.fValue : (float)EnvYToValue(kind, yy, m_rcEnvLane);
  CClientDC dc(&m_pane);
  // Has to run before the points change: it inverts the old outline, and the second pass below
  // draws the new one.
  DrawEnvelope(env, m_dwEnvParam, m_rcEnvLane, m_nEnvStart, m_nEnvLength, &dc, TRUE);
  const int at = env->Insert({s, v, old.nShape});
  // If the new node went in at the old index, the old one moved up by one; otherwise it is still
  // where it was. Moving node 2 from 4000 to 3500 leaves the old node at 3; moving it to 4500
  // leaves it at 2.
  if (s != old.lSample && at >= 0) env->RemoveAt(at == m_nEnvNode ? m_nEnvNode + 1 : m_nEnvNode, 1);
  int now = -1;
  env->GetValueAtSample(s, &now);
  // The node's index is looked up again by time, so the next move takes hold of the same node.
  if (now >= 0) m_nEnvNode = now;
  DrawEnvelope(env, m_dwEnvParam, m_rcEnvLane, m_nEnvStart, m_nEnvLength, &dc, TRUE);
}

// Stores how far the pointer is from the higher and the lower end. Ends at y 40 and 70 gripped at
// 50 give 10 and 20, and MoveSegment at y 60 then puts them at 50 and 80.
void CAudioView::BeginSegmentDrag(int y) {
  CAutomationTrack* env = GetEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env || m_nEnvNode < 0 || m_nEnvNode >= env->GetSize()) return;
  const int kind = EnvelopeKind(m_dwEnvParam);
  const int y0 = EnvValueToY(kind, (*env)[m_nEnvNode].fValue, m_rcEnvLane);
  const int y1 = m_nEnvNode + 1 < env->GetSize() ? EnvValueToY(kind, (*env)[m_nEnvNode + 1].fValue, m_rcEnvLane) : y0;
  m_nSegUp = y - std::min(y0, y1);
  m_nSegDown = std::max(y0, y1) - y;
}

void CAudioView::MoveSegment(int, int y) {
  CAutomationTrack* env = GetEnvelope(m_pEnvEvent, m_dwEnvParam);
  if (!env || m_nEnvNode < 0 || m_nEnvNode >= env->GetSize()) return;
  const int kind = EnvelopeKind(m_dwEnvParam);
  int top = y - m_nSegUp, bottom = y + m_nSegDown;
  const int height = bottom - top;
  // At the lane's edge the segment stops as a whole, keeping its height and so its slope: in a
  // lane from 0 to 100, ends at -5 and 25 become 0 and 30.
  if (top < m_rcEnvLane.top) {
    top = m_rcEnvLane.top;
    bottom = top + height;
  }
  if (bottom > m_rcEnvLane.bottom) {
    bottom = m_rcEnvLane.bottom;
    top = bottom - height;
  }
  CClientDC dc(&m_pane);
  DrawEnvelope(env, m_dwEnvParam, m_rcEnvLane, m_nEnvStart, m_nEnvLength, &dc, TRUE);
  const float vTop = (float)EnvYToValue(kind, top, m_rcEnvLane), vBottom = (float)EnvYToValue(kind, bottom, m_rcEnvLane);
  AutomationPoint a = (*env)[m_nEnvNode];
  // After the last node there is only a flat line, so one value moves and both offsets meet at it.
  if (m_nEnvNode + 1 >= env->GetSize()) {
    a.fValue = vTop;
    env->Insert(a);
  } else {
    AutomationPoint b = (*env)[m_nEnvNode + 1];
    // The node nearer the top takes the top's value (for pan shown with
    // right at the bottom, the smaller value is the higher one).
    const BOOL aHigher = kind == 2 ? a.fValue <= b.fValue : a.fValue >= b.fValue;
    a.fValue = aHigher ? vTop : vBottom;
    b.fValue = aHigher ? vBottom : vTop;
    env->Insert(a);
    env->Insert(b);
  }
  DrawEnvelope(env, m_dwEnvParam, m_rcEnvLane, m_nEnvStart, m_nEnvLength, &dc, TRUE);
}

// ------------------------------------------------------------- menus and cursor

void CAudioView::ShowEnvelopeMenu(CPoint p) {
  CMenu& menu = m_nEnvHit == EnvHitNode ? m_nodeMenu : m_segmentMenu;
  if (!menu.m_hMenu && !menu.LoadMenu(m_nEnvHit == EnvHitNode ? IDR_AUDV_NODE_MENU : IDR_AUDV_SEGMENT_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  CAutomationTrack* env = GetEnvelope(m_pEnvEvent, m_dwEnvParam);
  // The last node has nothing to ramp towards, so the three sloping shapes are greyed and the jump
  // stays available.
  const BOOL last = !env || m_nEnvNode + 1 >= env->GetSize();
  // -99 stands for no valid node and matches no shape in the table, so nothing is checked.
  const int shape = env && m_nEnvNode >= 0 && m_nEnvNode < env->GetSize() ? (int)(*env)[m_nEnvNode].nShape : -99;
  for (UINT id : {ID_AUDV_NODE_LINEAR, ID_AUDV_NODE_FAST, ID_AUDV_NODE_SLOW})
    popup->EnableMenuItem(id, MF_BYCOMMAND | (last ? MF_GRAYED : MF_ENABLED));
  for (const ShapeCommand& s : kShapeCommands)
    popup->CheckMenuItem(s.nId, MF_BYCOMMAND | (s.nShape == shape ? MF_CHECKED : MF_UNCHECKED));
  // Kept in pane coordinates, before the copy is turned into screen coordinates for the menu.
  m_ptDown = p;
  CPoint at = p;
  m_pane.ClientToScreen(&at);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CAudioView::SetEnvelopeCursor() {
  if (m_bLockHorz) SetCursor(m_cursors[CurLeftRight]);
  else if (m_bLockVert || m_nEnvNode == 0) SetCursor(m_cursors[CurUpDown]);
  else SetCursor(m_cursors[CurFourWay]);
}
