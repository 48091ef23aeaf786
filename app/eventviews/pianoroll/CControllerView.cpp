/*
 * Shows one track's note velocities or one controller kind as bars over time and edits them
 * through mouse tools. GetEventValue decides which events belong to the pane from its kind, number
 * and channel, which the frame's three combo boxes change through OnCmdMsg. ApplyRows,
 * ApplyValueLine and EraseColumns turn pixel columns into ticks and change the track as one undo
 * step per call. OnInitialUpdate links the frame, time ruler and label view before the kind is
 * set, because setting it updates the labels and the scroll bar. The label view draws the value
 * scale and borrows the pane's scrolling limits.
 */
#include "CControllerView.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "AfxCtrl.h"
#include "AfxCursor.h"
#include "AfxGdi.h"
#include "AppViews.h"
#include "CBaseApp.h"
#include "CCommand.h"
#include "CDC.h"
#include "CEvent.h"
#include "CEvtSel.h"
#include "CGdiObject.h"
#include "CInstrument.h"
#include "CMeterKeyMap.h"
#include "CModifyEvent.h"
#include "CNameList.h"
#include "CPianoRollView.h"
#include "CPianoRollViewFrame.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CSplitterWndEx.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoComposite.h"
#include "CUndoDupeAndSwap.h"
#include "CDuperSwapper.h"
#include "CUndoHistory.h"
#include "CValueTool.h"
#include "DocHints.h"
#include "PianoRollRes.h"
#include "PianoRollShared.h"
#include "ResString.h"
#include "ScreenColors.h"
#include "SeqEngine.h"

IMPLEMENT_DYNCREATE(CControllerView, CView)
IMPLEMENT_DYNCREATE(CControllerLabelView, CView)

// The pane's four values in the frame's layout record.
static_assert(offsetof(PIANOROLLLAYOUT, nCtrlScale) == 64, "record field");
static_assert(offsetof(PIANOROLLLAYOUT, nCtrlKind) == 80, "record field");
static_assert(offsetof(PIANOROLLLAYOUT, nCtrlNumber) == 84, "record field");
static_assert(offsetof(PIANOROLLLAYOUT, nCtrlChannel) == 88, "record field");

namespace {
constexpr int kWindowBackground = 0, kWindowText = 1, kRules = 2, kMajorRules = 3, kEvents = 16;
// This table and the next are indexed by the pane kind, so both must keep the order of the kind
// values. The kind box is filled in this order too, and its selected index is used directly as the
// kind.
constexpr UINT kKindTexts[CControllerView::kKinds] = {IDS_PROLL_KIND_VELOCITY, IDS_PROLL_KIND_WHEEL,
                                                     IDS_PROLL_KIND_CHANAFT,  IDS_PROLL_KIND_CONTROL,
                                                     IDS_PROLL_KIND_RPN,      IDS_PROLL_KIND_NRPN};
// The event kind byte (without channel) of each pane kind.
constexpr int kEventKinds[CControllerView::kKinds] = {CEvent::Note, CEvent::Wheel, CEvent::ChanAft,
                                                     CEvent::Control, CEvent::RPN, CEvent::NRPN};
// The last readout of the program: an unchanged pair is not shown again.
LONG g_nReadoutTick = INT_MIN;
// Ticks are raised to at least 0 before the comparison in ShowReadout, so these starting values
// cannot match and the first readout is shown.
int g_nReadoutValue = INT_MIN;

// Keeps a pixel column within 16 bits: 100000 becomes 32767.
int Clamp16(LONG v) { return (int)std::clamp<LONG>(v, -32768, 32767); }

}  // namespace

CControllerView::CControllerView() = default;
CControllerView::~CControllerView() = default;

// --- what the frame asks ---

void CControllerView::SetTrack(CTrack* pTrack) {
  m_pTrack = pTrack;
  if (m_hWnd) Invalidate(TRUE);
}

// Switches the kind and starts afresh: number 0, default scale and the highest value in the top
// row. An unknown kind becomes velocity. The pane itself is not redrawn and the boxes are not
// refilled, so callers do both afterwards.
void CControllerView::SetKind(int nKind) {
  if (nKind < 0 || nKind >= kKinds) nKind = KindVelocity;
  m_nKind = nKind;
  m_nNumber = 0;
  // With 128 values per row, the 16384 values of a 14-bit kind take 128 rows, as many as a 7-bit
  // kind at one value per row.
  m_nScale = Is14Bit(nKind) ? 128 : 1;
  m_nTop = MaxValue(nKind);
  if (m_pLabels) {
    m_pLabels->SetTop(m_nTop);
    if (m_pLabels->m_hWnd) m_pLabels->Invalidate(TRUE);
  }
  UpdateVScrollBar();
}

void CControllerView::ShowController(CTrack* pTrack, int nNumber, int nChannel) {
  m_pTrack = pTrack;
  // SetKind clears the number, so it has to come before the number is stored.
  SetKind(KindControl);
  m_nScale = 1;
  m_nNumber = std::clamp(nNumber, 0, 127);
  m_nChannel = std::clamp(nChannel, 0, 15);
  FillKindBox();
  FillNumberBox();
  FillChannelBox();
  RedrawBoth();
}

// The scroll position is not recorded; RestoreLayout gets a fresh top from SetKind.
void CControllerView::SaveLayout(PIANOROLLLAYOUT* p) const {
  p->nCtrlScale = m_nScale;
  p->nCtrlKind = m_nKind;
  p->nCtrlNumber = m_nNumber;
  p->nCtrlChannel = m_nChannel;
}

void CControllerView::RestoreLayout(const PIANOROLLLAYOUT& r, BOOL bCurrentTrack) {
  // The track comes from the document's current track or from the record, as the caller asks. If
  // the song has no such track, the pane keeps the one it has.
  CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(m_pDocument);
  if (CSeq* seq = doc ? doc->GetSeq() : nullptr)
    if (CTrack* t = seq->GetTrack(bCurrentTrack ? doc->GetCurrentTrack() : r.nTrack)) m_pTrack = t;
  // The kind sets the scale and the top: the stored scale has no effect.
  SetKind(r.nCtrlKind >= 0 && r.nCtrlKind < kKinds ? r.nCtrlKind : KindVelocity);
  // Set after SetKind, which would clear it, and limited by the restored kind because the number
  // ranges differ.
  m_nNumber = std::clamp(r.nCtrlNumber, 0, MaxNumber(m_nKind));
  FillKindBox();
  FillNumberBox();
  FillChannelBox();
  RedrawBoth();
}

// The pane owns its tool, and the previous one is released here. A tool must therefore not be
// replaced from inside one of its own handlers.
void CControllerView::SetTool(CTool* pTool) { m_pTool.reset(pTool); }
void CControllerView::SetSelectTool() { SetTool(new CValueToolSelect); }
void CControllerView::SetDrawTool() { SetTool(new CValueToolDraw); }
void CControllerView::SetEraseTool() { SetTool(new CValueToolErase); }
void CControllerView::SetScrubTool() { SetTool(new CValueToolScrub); }
void CControllerView::SetLineTool() { SetTool(new CValueToolLine); }

// --- geometry and events ---

int CControllerView::TimeToX(LONG t) const {
  // Without a ruler, one timebase unit is ten pixels wide: at timebase 120, tick 600 lands on
  // column 50. The product is formed in 64 bits so that late ticks do not overflow.
  if (m_pRuler) return m_pRuler->TimeToX(t);
  return Clamp16((LONG)((long long)t * 10 / std::max(1, m_nTimebase)));
}

// The inverse of TimeToX: without a ruler, column 50 at timebase 120 gives tick 600.
LONG CControllerView::XToTime(int x) const {
  if (m_pRuler) return m_pRuler->XToTime(x);
  return (LONG)((long long)x * m_nTimebase / 10);
}

// Row 0 stands for the top value and each row below is one scale step lower: with top 127 and
// scale 1, row 27 is 100. Rows beyond the range give 0 or the maximum.
int CControllerView::YToValue(int y) const { return std::clamp(m_nTop - m_nScale * y, 0, GetMaxValue()); }

// The value an edit writes for a row. For the wheel with top 16383 and scale 128, row 64 gives
// 16383 - 8192 = 8191, and the added one makes it 8192.
int CControllerView::RowValue(int y) const {
  // The wheel's rows are one value higher, so that the centre row of an
  // unscrolled pane writes 8192.
  return std::clamp(m_nTop - m_nScale * y + (m_nKind == KindWheel ? 1 : 0), 0, GetMaxValue());
}

// The row of value 0 in an unscrolled pane, or the pane height if that is less. At 200 pixels,
// velocity gives 127, and so does a 14-bit kind, as 16383 / 128 is 127.
int CControllerView::LowestUsableRow() const {
  return std::min<int>(m_rcClient.Height(), GetMaxValue() / std::max(1, m_nScale));
}

// Tells whether an event belongs to the pane and, if so, gives its value. The output is left
// untouched on FALSE, and a null pointer asks for the answer alone.
BOOL CControllerView::GetEventValue(const CEvent& e, int* pnValue) const {
  const int type = e.GetType();
  if (type != kEventKinds[m_nKind]) return FALSE;
  // Velocity looks at the track's notes on every channel; the other kinds show just the chosen
  // one.
  if (m_nKind != KindVelocity && e.GetChannel() != m_nChannel) return FALSE;
  int v = 0;
  switch (m_nKind) {
    case KindVelocity: v = e.GetVelocity(); break;
    case KindWheel: v = e.GetValue14(); break;
    case KindChanAft: v = e.GetValue() & 0x7F; break;
    default:
      // Controllers, RPN and NRPN: the number, then its value (an RPN's
      // 14-bit number and value, each two 7-bit bytes high first).
      if (e.GetCtrlNum() != m_nNumber) return FALSE;
      v = e.GetCtrlValue() & (m_nKind == KindControl ? 0x7F : 0x3FFF);
      break;
  }
  if (pnValue) *pnValue = v;
  return TRUE;
}

// Builds an event of the pane's kind from a tick and a value, both brought into range first. The
// velocity kind yields a note with nothing but its velocity set here, whereas ApplyRows uses this
// for the other kinds.
CEvent CControllerView::MakeEvent(LONG nTick, int nValue) const {
  CEvent e;
  nValue = std::clamp(nValue, 0, GetMaxValue());
  // The kind byte and the channel share the status value, the channel in its low four bits.
  e.Init(kEventKinds[m_nKind] | (m_nChannel & 0x0F), (DWORD)std::clamp<LONG>(nTick, 0, CEvent::MaxTime));
  switch (m_nKind) {
    case KindWheel: e.SetValue14(nValue); break;
    case KindChanAft: e.SetValue(nValue); break;
    case KindControl:
    case KindRpn:
    case KindNrpn:
      e.SetCtrlNum(m_nNumber);
      e.SetCtrlValue(nValue);
      break;
    default: e.SetVelocity(nValue); break;
  }
  return e;
}

CRect CControllerView::GetEventRect(CStream* pClip, int nIndex) const {
  LONG t = 0;
  const CEvent* e = pClip ? pClip->GetEventRef(nIndex, &t) : nullptr;
  int v = 0;
  // An event that is missing or not shown gives an empty rectangle, which no point can hit.
  if (!e || !GetEventValue(*e, &v)) return CRect(0, 0, 0, 0);
  const int x = ColumnOf(t), y = ValueToY(v);
  // Wheel bars grow up or down from the centre line, the others up from the base line. The added 1
  // is needed because a rectangle excludes its bottom row: value row 40 and reference row 100 give
  // 40 to 101.
  const int ref = m_nKind == KindWheel ? CenterLine() : BaseLine();
  return CRect(x, std::min(y, ref), x + 2, std::max(y, ref) + 1);
}

BOOL CControllerView::HitTest(int x, int y, CStream** ppClip, int* pnIndex, LONG* pnTick) const {
  // The outputs are reset first, so after a miss the clip is null and the index -1, while the tick
  // under the point is still reported.
  if (ppClip) *ppClip = nullptr;
  if (pnIndex) *pnIndex = -1;
  if (pnTick) *pnTick = TickAt(x);
  if (!m_pTrack) return FALSE;
  const LONG right = TickAt(m_rcClient.Width());
  for (int c = 0; c < m_pTrack->GetClipCount(); ++c) {
    CStream* clip = m_pTrack->GetClip(c);
    for (int i = clip->FindFirstAtOrAfter(m_nOrigin), n = clip->GetEventCount(); i < n; ++i) {
      LONG t = 0;
      const CEvent* e = clip->GetEventRef(i, &t);
      // Events are in time order within a clip, so the first one past the right edge ends the
      // search of that clip. Where bars overlap, the earliest clip and then the lowest index wins.
      if (t >= right) break;
      if (!IsShownEvent(*e)) continue;
      if (GetEventRect(clip, i).PtInRect(CPoint(x, y))) {
        if (ppClip) *ppClip = clip;
        if (pnIndex) *pnIndex = i;
        return TRUE;
      }
    }
  }
  return FALSE;
}

void CControllerView::ShowReadout(LONG nTick, int nValue) {
  nTick = std::max<LONG>(0, nTick);
  // The wheel is shown as a signed number: 8191, which YToValue gives for row 64 of an unscrolled
  // pane, reads as 0.
  if (m_nKind == KindWheel) nValue -= 8191;
  if (nTick == g_nReadoutTick && nValue == g_nReadoutValue) return;
  g_nReadoutTick = nTick;
  g_nReadoutValue = nValue;
  CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(m_pDocument);
  CString time, text;
  CPropTime(nTick).ToString(time, doc ? doc->GetSeq() : nullptr);
  text.Format("%s\n%d", time.GetString(), nValue);
  if (m_pFrame) m_pFrame->ShowCornerText(text);
}

// --- edits ---

BOOL CControllerView::ApplyRows(int nLeft, int nRight, const std::function<int(int)>& rowOf) {
  // Applies a stroke over the columns nLeft to nRight, with rowOf giving the row for a column; a
  // negative row leaves that column alone. Velocities change existing notes in place. The other
  // kinds replace the shown events in the range, working on a duplicate of the track.
  CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(m_pDocument);
  if (!doc || !m_pTrack || nLeft > nRight) return FALSE;
  const LONG from = TickAt(nLeft), to = TickAt(nRight);
  CCommand::BeginWait();
  BOOL ok = TRUE;
  if (m_nKind == KindVelocity) {
    // Each changed note adds its own step to this composite, so one undo takes back the whole
    // stroke.
    auto* step = new CUndoComposite(IDS_PROLL_DRAW_VELOCITIES);
    for (int c = 0; ok && c < m_pTrack->GetClipCount(); ++c) {
      CStream* clip = m_pTrack->GetClip(c);
      for (int i = clip->FindFirstAtOrAfter(from); i < clip->GetEventCount(); ++i) {
        LONG t = 0;
        const CEvent* e = clip->GetEventRef(i, &t);
        if (t > to) break;
        if (e->GetType() != CEvent::Note) continue;
        const int row = rowOf(ColumnOf(t));
        if (row < 0) continue;
        CEvent changed;
        // The change is made on a copy of the event, because the reference points at the clip's
        // own data.
        clip->GetEvent(changed, i);
        const int v = RowValue(row);
        // Notes that already have the value add no step.
        if (v == changed.GetVelocity()) continue;
        changed.SetVelocity(v);
        // In place: the note keeps its time and index.
        CModifyEvent* m = CModifyEvent::Create(clip, i, clip, changed, this, FALSE, nullptr, nullptr);
        if (!m) {
          ok = FALSE;
          break;
        }
        step->Add(m);
      }
    }
    if (!ok) {
      // After a failure the collected steps are discarded and nothing enters the undo history.
      step->DeleteAll();
      delete step;
      ShowPianoRollOutOfMemory();
    } else {
      doc->GetUndoHistory().Add(step);
    }
    CCommand::EndWait();
    return ok;
  }
  CTrack* copy = nullptr;
  CUndoDupeAndSwap* snap =
      CUndoDupeAndSwap::CreateForStream(IDS_PROLL_DRAW_CONTROLLERS, doc->GetSelection(), m_pTrack, &copy);
  if (!snap || !copy) {
    delete snap;
    CCommand::EndWait();
    return FALSE;
  }
  // A track without clips gets one at tick 0, so the inserts below have somewhere to go. It is
  // handed to the swapper so that the undo step knows of it.
  if (copy->GetClipCount() == 0) {
    CStream* made = CStream::Create(copy, 0, TRUE);
    ok = made && snap->m_pSwapper->AddCreatedStream(made);
  }
  // The old values in the range are taken out before the new ones go in, so the stroke replaces
  // the curve instead of mixing with it.
  for (int c = 0; ok && c < copy->GetClipCount(); ++c) {
    CStream* clip = copy->GetClip(c);
    for (int i = clip->FindFirstAtOrAfter(from); i < clip->GetEventCount();) {
      LONG t = 0;
      const CEvent* e = clip->GetEventRef(i, &t);
      if (t > to) break;
      if (IsShownEvent(*e)) {
        if (!clip->RemoveEvents(i, 1)) ok = FALSE;
        continue;
      }
      ++i;
    }
  }
  int last = -1;
  for (int x = nLeft; ok && x <= nRight; ++x) {
    const int row = rowOf(x);
    // A run of columns on the same row needs one event, as a controller holds its value: rows 40,
    // 40, 41 make two events.
    if (row < 0 || row == last) continue;
    last = row;
    const LONG t = TickAt(x);
    // Each event goes into the clip that covers its own tick.
    CStream* clip = copy->FindClipAt(t);
    // The new event goes behind others at the same tick. RowValue is used so that the wheel's
    // centre row writes its exact centre.
    if (!clip || !clip->InsertEvent(clip->FindFirstAfter(t), MakeEvent(t, RowValue(row)))) ok = FALSE;
  }
  if (!ok || !snap->Commit()) {
    // The message is for a failed edit; a commit that fails is dropped without one.
    if (!ok) ShowPianoRollOutOfMemory();
    delete snap;
    ok = FALSE;
  }
  CCommand::EndWait();
  return ok;
}

BOOL CControllerView::ApplyValueLine(int x0, int y0, int x1, int y1) {
  // The range is put in order, but the interpolation keeps the original end points, so a line
  // works in both directions. From (10, 0) to (20, 50), column 14 gives 4 * 50 / 10 = row 20, and
  // drawing it backwards gives 50 - 30 = 20 as well.
  const int left = std::min(x0, x1), right = std::max(x0, x1);
  return ApplyRows(left, right, [=](int x) {
    // A vertical line has no slope to divide by, so its one column takes the starting row.
    if (x0 == x1 || y0 == y1) return y0;
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
  });
}

BOOL CControllerView::EraseColumns(int nLeft, int nRight) {
  CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(m_pDocument);
  // Velocity is refused because it is part of a note: removing the event would delete the note
  // itself.
  if (!doc || !m_pTrack || m_pTrack->GetClipCount() == 0 || nLeft > nRight || m_nKind == KindVelocity) return FALSE;
  const LONG from = TickAt(nLeft), to = TickAt(nRight);
  CCommand::BeginWait();
  CTrack* copy = nullptr;
  CUndoDupeAndSwap* snap =
      CUndoDupeAndSwap::CreateForStream(IDS_PROLL_ERASE_CONTROLLERS, doc->GetSelection(), m_pTrack, &copy);
  BOOL ok = snap && copy;
  for (int c = 0; ok && c < copy->GetClipCount(); ++c) {
    CStream* clip = copy->GetClip(c);
    for (int i = clip->FindFirstAtOrAfter(from); ok && i < clip->GetEventCount();) {
      LONG t = 0;
      const CEvent* e = clip->GetEventRef(i, &t);
      if (t > to) break;
      // After a removal the next event moves into index i, so the index advances only past events
      // that stay.
      if (IsShownEvent(*e)) ok = clip->RemoveEvents(i, 1);
      else ++i;
    }
  }
  // When no snapshot was made, ok is already false and the commit is not reached, so the null
  // pointer is not used.
  if (!ok || !snap->Commit()) {
    delete snap;
    ok = FALSE;
  }
  CCommand::EndWait();
  return ok;
}

// --- drawing ---

BOOL CControllerView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetScreenColor(kWindowBackground));
  // TRUE tells Windows that the background is done.
  return TRUE;
}

void CControllerView::DrawNowLine(CDC* pDC, LONG t) {
  const int x = ColumnOf(t);
  // Inverting makes the line its own eraser: drawing it a second time in the same column brings
  // the old pixels back.
  const int rop = pDC->SetROP2(R2_NOT);
  pDC->MoveTo(x, 0);
  pDC->LineTo(x, m_rcClient.bottom);
  pDC->SetROP2(rop);
}

// Moves the Now line without repainting the pane: the old line is inverted away and the new one
// inverted in. This relies on the line being on screen at m_nNow whenever that time is visible,
// which OnDraw provides, so m_nNow must not be changed elsewhere without a redraw.
void CControllerView::SetNowTime(LONG t) {
  const LONG right = TickAt(m_rcClient.Width());
  const BOOL oldIn = m_nOrigin <= m_nNow && m_nNow < right, newIn = m_nOrigin <= t && t < right;
  // Nothing is drawn while both times fall in the same column or both lie outside the pane.
  if (m_hWnd && (oldIn || newIn) && (!newIn || !oldIn || ColumnOf(t) != ColumnOf(m_nNow))) {
    CClientDC dc(this);
    if (oldIn) DrawNowLine(&dc, m_nNow);
    if (newIn) DrawNowLine(&dc, t);
  }
  m_nNow = t;
}

void CControllerView::OnDraw(CDC* pDC) {
  ++m_nDraws;
  pDC->AfxBeginBatch();
  CRect box;
  pDC->GetClipBox(&box);
  // An empty clip box is taken to mean the whole client area.
  if (box.IsRectEmpty()) GetClientRect(&box);
  pDC->FillSolidRect(&box, GetScreenColor(kWindowBackground));
  pDC->SetBkColor(GetScreenColor(kWindowBackground));
  pDC->SetTextColor(GetScreenColor(kWindowText));
  const LONG right = TickAt(m_rcClient.Width());
  const int scale = std::max(1, m_nScale), maxValue = GetMaxValue();
  const int lower = std::min<int>(BaseLine(), box.bottom);
  if (box.top <= lower) {
    // The value just below the last visible row; smaller ones have no bar to show. With top 127,
    // height 100 and scale 1 it is 26.
    const int lowest = std::max(0, m_nTop - (m_rcClient.Height() + 1) * scale);
    CPen rules(PS_SOLID, 1, GetScreenColor(kRules)), major(PS_SOLID, 1, GetScreenColor(kMajorRules));
    CPen* oldPen = pDC->SelectObject(&rules);
    CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(m_pDocument);
    if (CMeterKeyMap* meter = doc && doc->GetSeq() ? doc->GetSeq()->GetMeterKeyMap() : nullptr) {
      auto lines = [&](BOOL measures) {
        // Starting one tick before a scrolled origin lets a boundary exactly at the left edge be
        // found. The loop also ends when the map returns no later tick, which would otherwise
        // repeat forever.
        for (LONG t = std::max<LONG>(0, m_nOrigin - 1);;) {
          const LONG next = measures ? meter->NextMeasure(t) : meter->NextBeat(t);
          if (next <= t || next >= right) break;
          t = next;
          pDC->MoveTo(ColumnOf(t), box.top);
          pDC->LineTo(ColumnOf(t), lower);
        }
      };
      // Beat lines only while a pixel covers at most a thirty-second.
      if (XToTime(1) <= m_nTimebase / 8) lines(FALSE);
      pDC->SelectObject(&major);
      lines(TRUE);
    }
    pDC->SelectObject(&rules);
    // Rules stand at each quarter of the range: 0, 32, 64 and 96 for 7-bit kinds, steps of 4096
    // for 14-bit ones.
    const int q = (maxValue + 1) / 4;
    for (int v = 0; v <= maxValue; v += q) {
      const int y = ValueToY(v);
      pDC->MoveTo(box.left, y);
      pDC->LineTo(box.right, y);
    }
    if (m_pTrack) {
      const COLORREF eventsColor = GetScreenColor(kEvents), textColor = GetSysColor(COLOR_WINDOWTEXT);
      CPen events(PS_SOLID, 1, eventsColor), text(PS_SOLID, 1, textColor);
      CBrush dot(GetSysColor(COLOR_WINDOWTEXT));
      CBrush* oldBrush = pDC->SelectObject(&dot);
      const BOOL wheel = m_nKind == KindWheel;
      const int ref = wheel ? CenterLine() : lower;
      CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
      for (int c = 0; c < m_pTrack->GetClipCount(); ++c) {
        CStream* clip = m_pTrack->GetClip(c);
        CEvtSel* es = sel ? sel->FindEvtSel(clip) : nullptr;
        const int n = clip->GetEventCount();
        for (int i = clip->FindFirstAtOrAfter(m_nOrigin); i < n; ++i) {
          LONG t = 0;
          const CEvent* e = clip->GetEventRef(i, &t);
          if (t >= right) break;
          int v = 0;
          if (!GetEventValue(*e, &v)) continue;
          // Wheel values are not skipped here: a bar that ends below the pane can still be visible
          // where it leaves the centre line.
          if (!wheel && v < lowest) continue;
          // Half a step is taken off so that 14-bit values round to a row: with top 16383, the
          // value 8192 gives (16383 - 64 - 8192) / 128 + 1 = 64, the centre row. A 7-bit value
          // above the top is held at row 0.
          const int y = Is14Bit(m_nKind) ? (m_nTop - scale / 2 - v) / scale + 1 : std::max(0, m_nTop - v);
          const int x = ColumnOf(t);
          const BOOL selected = es && es->Contains(i);
          // A value on the reference row has no bar length, so it is marked with a small dot with
          // a white centre instead.
          if (y == ref) {
            pDC->SelectObject(selected ? &text : &events);
            pDC->Ellipse(x - 2, y - 2, x + 3, y + 3);
            pDC->SetPixel(x, y, RGB(255, 255, 255));
            continue;
          }
          // Two pixel columns from the reference row to the value's row,
          // both included.
          const CRect bar(x, std::min(ref, y), x + 2, std::max(ref, y) + 1);
          pDC->FillSolidRect(&bar, selected ? textColor : eventsColor);
        }
      }
      pDC->SelectObject(oldBrush);
    }
    pDC->SelectObject(oldPen);
  }
  // The Now line comes last because it inverts what is already painted; anything drawn over it
  // would spoil its later removal.
  if (m_nOrigin <= m_nNow && m_nNow < right) DrawNowLine(pDC, m_nNow);
  pDC->AfxEndBatch();
}

// --- the boxes ---

CComboBox* CControllerView::Box(int i) const {
  // Null until the frame and its combo box windows exist; the callers then do nothing.
  if (!m_pFrame) return nullptr;
  CComboBox* b = &m_pFrame->GetCombo(i);
  return b->m_hWnd ? b : nullptr;
}

CNameList* CControllerView::NumberNames() const {
  if (!m_pTrack) return nullptr;
  // The names depend on the instrument assigned to the track's own port and channel, not on the
  // channel chosen in the pane. A negative track channel is looked up as channel 0.
  CInstrument* ins = SeqGetInstrument(m_pTrack->m_nPort, std::max(0, m_pTrack->m_nChannel));
  if (!ins) return nullptr;
  if (m_nKind == KindControl) return ins->GetControllerNames();
  if (m_nKind == KindRpn) return ins->GetRpnNames();
  if (m_nKind == KindNrpn) return ins->GetNrpnNames();
  return nullptr;
}

void CControllerView::FillKindBox() {
  CComboBox* b = Box(0);
  if (!b) return;
  b->SetRedraw(FALSE);
  b->ResetContent();
  for (UINT id : kKindTexts) b->AddString(GetCachedResString(nullptr, id));
  b->SetRedraw(TRUE);
  b->SetCurSel(m_nKind);
}

// Puts the current number back in the box, by its instrument name if it has one, otherwise in the
// form its kind uses. This also replaces typed text that was not accepted.
void CControllerView::ShowNumberText() {
  CComboBox* b = Box(1);
  if (!b) return;
  CString text;
  if (CNameList* names = NumberNames(); names && names->HasName(m_nNumber)) text = names->GetName(m_nNumber);
  else if (m_nKind == KindControl) CPropInt(m_nNumber).ToString(text, nullptr);
  else CPropRPN(m_nNumber).ToString(text, nullptr);
  b->SetWindowText(text);
}

void CControllerView::FillNumberBox() {
  CComboBox* b = Box(1);
  if (!b) return;
  b->SetRedraw(FALSE);
  b->ResetContent();
  // The kinds before KindControl have no number, so this comparison depends on the order of the
  // kind values.
  if (m_nKind < KindControl) {
    b->EnableWindow(FALSE);
    b->SetWindowText("");
  } else {
    b->EnableWindow(TRUE);
    int selected = -1;
    if (CNameList* names = NumberNames()) {
      int pos = -1, number = 0;
      LPCSTR text = nullptr;
      while (names->Enumerate(&pos, &number, &text)) {
        const int item = b->AddString(text);
        // The number is stored with the item, as an item's position in the list need not equal its
        // number.
        b->SetItemData(item, (DWORD_PTR)number);
        if (number == m_nNumber) selected = item;
      }
    }
    // A number without a name has no item to select, so it is written as text.
    if (selected >= 0) b->SetCurSel(selected);
    else ShowNumberText();
  }
  b->SetRedraw(TRUE);
  b->Invalidate(TRUE);
}

void CControllerView::FillChannelBox() {
  CComboBox* b = Box(2);
  if (!b) return;
  b->SetRedraw(FALSE);
  b->ResetContent();
  if (m_nKind == KindVelocity) {
    b->EnableWindow(FALSE);
  } else {
    b->EnableWindow(TRUE);
    for (int ch = 1; ch <= 16; ++ch) {
      CString text;
      text.Format(GetCachedResString(nullptr, IDS_PROLL_CHANNEL_N), ch);
      b->AddString(text);
    }
    // The texts count from 1 but the index from 0, so stored channel 9 selects the tenth item.
    b->SetCurSel(m_nChannel);
  }
  b->SetRedraw(TRUE);
  b->Invalidate(TRUE);
}

// Takes the number from the text in the box: a name known to the instrument first, then a typed
// number. Text that is neither, or is out of range, leaves the current number as it is.
void CControllerView::ApplyNumberText() {
  CComboBox* b = Box(1);
  if (!b || m_nKind < KindControl) return;
  CString text;
  b->GetWindowText(text);
  int number = m_nNumber;
  BOOL found = FALSE;
  if (CNameList* names = NumberNames()) found = names->FindNumber(text, &number);
  if (!found) {
    // A number only when every character can be part of one.
    CPropInt asInt(0, 0, 127);
    CPropRPN asRpn(0);
    // Both kinds are parsed through the common base class, and the value is then read from
    // whichever object was used.
    CProperty& prop = m_nKind == KindControl ? static_cast<CProperty&>(asInt) : static_cast<CProperty&>(asRpn);
    BOOL digits = FALSE, valid = !text.IsEmpty();
    for (int i = 0; valid && i < text.GetLength(); ++i) {
      valid = prop.IsValidChar((unsigned char)text[i]);
      // At least one digit is required, so text made of permitted signs alone is not taken as a
      // number.
      digits |= text[i] >= '0' && text[i] <= '9';
    }
    if (valid && digits && prop.FromString(text, nullptr)) {
      const int n = m_nKind == KindControl ? asInt.m_nValue : asRpn.m_nValue;
      if (n >= 0 && n <= MaxNumber(m_nKind)) {
        number = n;
        found = TRUE;
      }
    }
  }
  if (found && number != m_nNumber) {
    m_nNumber = number;
    RedrawBoth();
  }
}

void CControllerView::RedrawBoth() {
  if (m_hWnd) Invalidate(TRUE);
  if (m_pLabels && m_pLabels->m_hWnd) m_pLabels->Invalidate(TRUE);
}

void CControllerView::FocusFrame() {
  // Returns the keyboard from a combo box to the frame.
  if (m_pFrame && m_pFrame->m_hWnd) m_pFrame->SetFocus();
}

BOOL CControllerView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (code == CN_UPDATE_COMMAND_UI) return CView::OnCmdMsg(id, code, extra, handlerInfo);
  if (id >= IDC_PROLL_CTRL_KIND && id <= IDC_PROLL_CTRL_CHANNEL) {
    if (code == CBN_SELCHANGE || code == CBN_CLOSEUP) ++m_nBoxCommands;
    // The three control ids are consecutive, which makes the difference the box index: 0 kind, 1
    // number, 2 channel.
    const int box = (int)(id - IDC_PROLL_CTRL_KIND);
    CComboBox* b = Box(box);
    if (code == CBN_SELCHANGE && b) {
      const int sel = b->GetCurSel();
      // Choosing the same kind again is ignored, since SetKind would clear the number and the
      // scroll position.
      if (box == 0 && sel >= 0 && sel < kKinds && sel != m_nKind) {
        SetKind(sel);
        FillNumberBox();
        FillChannelBox();
        RedrawBoth();
      } else if (box == 2 && sel >= 0 && sel < 16 && sel != m_nChannel) {
        m_nChannel = sel;
        RedrawBoth();
        FillNumberBox();
      } else if (box == 1 && sel >= 0) {
        CString text;
        b->GetLBText(sel, text);
        // During this notification the edit field still holds the old text, so the chosen item is
        // written there before ApplyNumberText reads it.
        b->SetWindowText(text);
        ApplyNumberText();
      }
    } else if (code == CBN_CLOSEUP) {
      // Closing the list also accepts typed text, then shows the resulting number in its normal
      // form.
      if (box == 1) {
        ApplyNumberText();
        ShowNumberText();
      }
      FocusFrame();
    }
    return TRUE;
  }
  // Enter accepts the typed number, whereas Cancel below restores the text of the current one.
  if (id == IDOK && code == 0) {
    ApplyNumberText();
    ShowNumberText();
    FocusFrame();
    return TRUE;
  }
  if (id == IDCANCEL && code == 0) {
    ShowNumberText();
    FocusFrame();
    return TRUE;
  }
  return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

// --- scrolling ---

BOOL CControllerView::ComputeVScroll(UINT nCode, UINT nPos, int& nTop) const {
  // A page is the number of values the pane height covers: 100 rows at scale 1 are 100 values, at
  // scale 128 they are 12800. Scrolling down stops with the top at page + 1. On FALSE, nTop is
  // unchanged.
  const int page = m_rcClient.Height() * std::max(1, m_nScale), maxValue = GetMaxValue();
  int to = nTop;
  switch (nCode) {
    case SB_LINEUP:
      if (nTop >= maxValue) return FALSE;
      to = nTop + 1;
      break;
    case SB_LINEDOWN:
      if (nTop <= page + 1) return FALSE;
      to = nTop - 1;
      break;
    case SB_PAGEUP:
      if (nTop >= maxValue) return FALSE;
      to = std::min(nTop + page, maxValue);
      break;
    case SB_PAGEDOWN:
      if (nTop <= page + 1) return FALSE;
      to = std::max(nTop - page, page + 1);
      break;
    case SB_THUMBPOSITION:
    // The bar runs downwards while values run upwards, so position 0 means the highest value at
    // the top.
    case SB_THUMBTRACK: to = maxValue - (int)nPos; break;
    case SB_TOP: to = maxValue; break;
    case SB_BOTTOM: to = page + 1; break;
    default: return FALSE;
  }
  // In a tall pane page + 1 can exceed the range: 200 rows of velocity ask for 201, which becomes
  // 127.
  to = std::clamp(to, 0, maxValue);
  if (to == nTop) return FALSE;
  nTop = to;
  return TRUE;
}

void CControllerView::UpdateVScrollBar() {
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  CScrollBar* bar = splitter ? splitter->GetSharedScrollBar(SB_VERT, 2) : nullptr;
  if (!bar) return;
  const int maxValue = GetMaxValue();
  // The position is the distance from the highest value: top 100 of 127 gives 27. The page changes
  // with the pane height and the scale, so changes to either must be followed by this call.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, maxValue,
                (UINT)std::max(0, m_rcClient.Height() * m_nScale), maxValue - m_nTop, 0};
  bar->SetScrollInfo(&si);
}

BOOL CControllerView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // The low byte holds the horizontal code and the high byte the vertical one; 0xFF means no
  // movement that way.
  const UINT h = LOBYTE(nScrollCode), v = HIBYTE(nScrollCode);
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  LONG origin = m_nOrigin;
  BOOL horz = FALSE, vert = FALSE;
  if (h != 0xFF && m_pRuler) {
    horz = m_pRuler->ComputeHScroll(h, HorzScrollPos(splitter, h, (LONG)nPos), TRUE, origin);
  }
  int top = m_nTop;
  if (v != 0xFF) {
    UINT pos = nPos;
    if (v == SB_THUMBTRACK || v == SB_THUMBPOSITION)
      if (CScrollBar* bar = splitter ? splitter->GetSharedScrollBar(SB_VERT, 2) : nullptr) pos = (UINT)bar->GetScrollPos();
    vert = ComputeVScroll(v, pos, top);
  }
  if (!horz && !vert) return FALSE;
  // Without bDoScroll the call just answers whether a scroll is possible, so the new positions are
  // not stored before this point.
  if (!bDoScroll) return TRUE;
  m_nOrigin = origin;
  m_nTop = top;
  if (m_pLabels && vert) m_pLabels->SetTop(top);
  if (m_hWnd) {
    Invalidate(TRUE);
    // Painted at once, so that the pane keeps up with a dragged thumb.
    UpdateWindow();
  }
  if (horz)
    if (CScrollBar* bar = splitter ? splitter->GetSharedScrollBar(SB_HORZ, 1) : nullptr) bar->SetScrollPos((int)m_nOrigin);
  if (vert) UpdateVScrollBar();
  return TRUE;
}

void CControllerView::OnHScroll(UINT code, UINT pos, CScrollBar*) { CSplitterWndEx::ScrollPane(this, code, pos, TRUE); }

void CControllerView::OnVScroll(UINT code, UINT pos, CScrollBar*) { CSplitterWndEx::ScrollPane(this, code, pos, FALSE); }

// --- life and messages ---

void CControllerView::OnInitialUpdate() {
  CWnd* splitter = GetParent();
  // The splitter lies between this pane and the frame, so the frame is the parent's parent.
  m_pFrame = splitter ? dynamic_cast<CPianoRollViewFrame*>(splitter->GetParent()) : nullptr;
  m_pRuler = m_pFrame ? m_pFrame->GetRuler() : nullptr;
  m_pLabels = m_pFrame ? dynamic_cast<CControllerLabelView*>(m_pFrame->GetControllerLabels()) : nullptr;
  // The label view needs this link back to the pane to draw its scale and to scroll.
  if (m_pLabels) m_pLabels->m_pPane = this;
  GetClientRect(&m_rcClient);
  CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(m_pDocument);
  if (CSeq* seq = doc ? doc->GetSeq() : nullptr) {
    CSet<CTrack*> tracks;
    CTrack* t = nullptr;
    // A track supplied by the track view comes first, then the document's current track. If
    // neither exists, the pane stays without one.
    if (SendToTrackViewAppView(doc, FALSE, &tracks) && tracks.GetCount() > 0) t = tracks[0];
    if (!t) t = seq->GetTrack(doc->GetCurrentTrack());
    if (t) m_pTrack = t;
    m_nNow = seq->GetNow();
    m_nTimebase = seq->m_nTimebase;
  }
  m_nOrigin = std::max<LONG>(0, m_nNow - XToTime(m_rcClient.Width() / 2));
  // The ruler's origin overrides the one centred on Now, so that both show the same stretch of
  // time.
  if (m_pRuler) m_nOrigin = m_pRuler->m_nOrigin;
  SetTool(new CValueToolDraw);
  SetKind(KindVelocity);
  // The starting channel is the track's own; a track without a valid one gives channel 0.
  m_nChannel = m_pTrack ? std::clamp(m_pTrack->m_nChannel, 0, 15) : 0;
  FillKindBox();
  FillNumberBox();
  FillChannelBox();
  Invalidate(TRUE);
}

void CControllerView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  if (!m_hWnd) return;
  // For the hints that use it, the object pointer carries a plain number.
  const LPARAM param = (LPARAM)(intptr_t)pHint;
  switch (lHint) {
    case 2: case 6: case 10: case 11: case 20: case 21: case 22: break;
    case HINT_NOW_TIME: SetNowTime((LONG)param); break;
    case HINT_TIMEBASE: {
      // The low word is the old timebase and the high word the new one. Going from 120 to 480
      // moves an origin of 960 to 3840, the same musical position; a zero in either word leaves
      // the times alone.
      const int oldBase = LOWORD(param), newBase = HIWORD(param);
      if (oldBase > 0 && newBase > 0) {
        m_nOrigin = (LONG)((long long)m_nOrigin * newBase / oldBase);
        m_nNow = (LONG)((long long)m_nNow * newBase / oldBase);
        m_nTimebase = newBase;
      }
      Invalidate(TRUE);
      break;
    }
    default: Invalidate(TRUE); break;
  }
}

void CControllerView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  m_rcClient = CRect(0, 0, cx, cy);
  // The page size follows the pane height, so the bar is set again.
  UpdateVScrollBar();
}

void CControllerView::OnLButtonDown(UINT flags, CPoint p) {
  if (m_pTool) m_pTool->OnLButtonDown(this, flags, p);
}

void CControllerView::OnLButtonUp(UINT flags, CPoint p) {
  if (m_pTool) m_pTool->OnLButtonUp(this, flags, p);
  FocusFrame();
}

void CControllerView::OnLButtonDblClk(UINT flags, CPoint p) {
  if (m_pTool) m_pTool->OnLButtonDblClk(this, flags, p);
}

void CControllerView::OnMouseMove(UINT flags, CPoint p) {
  if (m_pTool) m_pTool->OnMouseMove(this, flags, p);
}

void CControllerView::OnTimer(UINT_PTR id) {
  if (m_pTool) m_pTool->OnTimer(this, id);
}

void CControllerView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // Escape cancels a drag in progress; without the mouse capture it is an ordinary key.
  if (ch == VK_ESCAPE && CWnd::GetCapture() == this) {
    if (m_pTool) m_pTool->OnCancelMode(this);
    FocusFrame();
    return;
  }
  CView::OnKeyDown(ch, repeat, flags);
}

BOOL CControllerView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE && m_pTool) {
    // The tool drops its drag first, then the base class still receives the message.
    m_pTool->OnCancelMode(this);
    FocusFrame();
  }
  return CView::OnWndMsg(msg, w, l, result);
}

// --- the value scale ---

void CControllerLabelView::OnInitialUpdate() { GetClientRect(&m_rcClient); }

void CControllerLabelView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  m_rcClient = CRect(0, 0, cx, cy);
  // Resizing the labels also refreshes the pane's bar, whose values come from the pane.
  if (m_pPane) m_pPane->UpdateVScrollBar();
}

BOOL CControllerLabelView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

BOOL CControllerLabelView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  const UINT v = HIBYTE(nScrollCode);
  if (v == 0xFF || !m_pPane) return FALSE;
  int top = m_nTop;
  // The pane's own rule is applied to this view's top, so both views stop at the same limits.
  // Without a pane there is no range to scroll in.
  if (!m_pPane->ComputeVScroll(v, nPos, top)) return FALSE;
  if (bDoScroll) {
    m_nTop = top;
    if (m_hWnd) Invalidate(TRUE);
  }
  return TRUE;
}

void CControllerLabelView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  CSplitterWndEx::ScrollPane(this, code, pos, FALSE);
}

void CControllerLabelView::OnDraw(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  if (!m_pPane) return;
  pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  pDC->SetBkMode(TRANSPARENT);
  // The normal font is used if it has been created; otherwise the device context keeps its own.
  CFont* oldFont = g_fontNormal.GetSafeHandle() ? pDC->SelectObject(&g_fontNormal) : nullptr;
  const int kind = m_pPane->m_nKind, maxValue = CControllerView::MaxValue(kind);
  const int scale = std::max(1, m_pPane->m_nScale), q = (maxValue + 1) / 4;
  const BOOL wheel = kind == CControllerView::KindWheel;
  const int lineHeight = std::max(1, pDC->GetTextExtent("0", 1).cy);
  // The alignment picks the cell around row y: centred on it, below it or above it. At line height
  // 13, a centred cell runs from y - 6 to y + 7. The text is then drawn from the cell's top, and
  // its trailing space keeps the digits off the right edge.
  auto label = [&](int shown, int y, UINT vAlign) {
    CString text;
    text.Format("%d ", shown);
    CRect cell(0, y, r.right, y);
    if (vAlign == DT_VCENTER) cell = CRect(0, y - lineHeight / 2, r.right, y - lineHeight / 2 + lineHeight);
    else if (vAlign == DT_TOP) cell = CRect(0, y, r.right, y + lineHeight);
    else cell = CRect(0, y - lineHeight, r.right, y);
    pDC->DrawText(text, -1, &cell, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
  };
  // Quarter marks: 32, 64 and 96 for 7-bit kinds. The wheel is labelled around its centre, so
  // 4096, 8192 and 12288 appear as -4096, 0 and 4096.
  for (int v = q; v < maxValue; v += q) label(wheel ? v - 8192 : v, (m_nTop - v) / scale, DT_VCENTER);
  // The two ends are written inside the scale, the highest value below its row and the lowest
  // above, so neither is cut off in an unscrolled pane that fits the range.
  label(wheel ? 8191 : maxValue, (m_nTop - maxValue) / scale, DT_TOP);
  label(wheel ? -8192 : 0, m_nTop / scale, DT_BOTTOM);
  if (oldFont) pDC->SelectObject(oldFont);
}
