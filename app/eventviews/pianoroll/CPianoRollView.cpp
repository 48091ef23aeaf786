/*
 * Shows a track's notes as bars over time and pitch and passes mouse, timer and Ctrl input to the
 * current tool. m_nLeft and m_nTopPitch fix the view's corner; the geometry helpers turn them, the
 * ruler's scale and the key height into pixels for painting and hit testing alike. OnInitialUpdate
 * must first find the frame, ruler, keyboard and track. Hints from the document then move the now
 * line, repaint the grid or close the frame. The now line is inverted on the screen, so
 * SetNowTime, DrawGrid and the button handlers must agree on whether it is showing.
 */
#include "CPianoRollView.h"

#include <algorithm>
#include <climits>

#include "AfxCursor.h"
#include "AfxGdi.h"
#include "AfxMsgBox.h"
#include "AppViews.h"
#include "IPlugInCommands.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CCommand.h"
#include "CCommandFactory.h"
#include "CControllerView.h"
#include "CDC.h"
#include "CEvtSel.h"
#include "CGdiObject.h"
#include "CInstrument.h"
#include "CMeterKeyMap.h"
#include "CModifyEvent.h"
#include "CNameList.h"
#include "CNoteNameListDlg.h"
#include "CNotePropsDlg.h"
#include "CNoteTool.h"
#include "CPianoRollLabelView.h"
#include "CPianoRollViewFrame.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CRemoveEvent.h"
#include "CSeq.h"
#include "CSplitterWndEx.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "CTrackEventIter.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DocHints.h"
#include "PianoRollRes.h"
#include "PianoRollShared.h"
#include "ScreenColors.h"
#include "SeqRecordSwitches.h"
#include "SongCmdRes.h"

IMPLEMENT_DYNCREATE(CPianoRollView, CView)

std::function<BOOL(CWnd*, int*)> CPianoRollView::s_pickTrack;
// The recording clip whose bars are being painted, compared by pointer; another clip restarts the
// count in s_nRecordNext.
CStream* CPianoRollView::s_pRecordClip = nullptr;
// Index of the first recorded event that DrawRecording still has to look at.
int CPianoRollView::s_nRecordNext = 0;

namespace {
// The screen colours the grid paints with.
constexpr int kWindowBackground = 0, kWindowText = 1, kRules = 2, kMajorRules = 3, kEvents = 16;
// The last readout of the program: a new one with the same tick and pitch
// is not shown again.
LONG g_nReadoutTick = INT_MIN;
// INT_MIN equals no tick that ShowReadout compares, as it raises negative ticks to 0 first, so the
// first readout is shown.
int g_nReadoutPitch = INT_MIN;

// The high four bits hold the kind and the low four the channel, so the channel is masked off
// before the test.
BOOL IsNote(const CEvent& e) { return (e.GetKind() & 0xF0) == CEvent::Note; }

// Keeps a coordinate within 16 bits, so that a very long or far-off note cannot overflow the
// drawing.
int Clamp16(LONG v) { return (int)std::clamp<LONG>(v, -32768, 32767); }

}  // namespace

CPianoRollView::CPianoRollView() {
  OnCommandId(ID_PROLL_PICK_TRACK, [this] { OnPickTrack(); });
  OnUpdateCommandUI(ID_PROLL_PICK_TRACK, [](CCmdUI* ui) { ui->Enable(s_pickTrack != nullptr); });
}

CPianoRollView::~CPianoRollView() = default;

CTarvelinDoc* CPianoRollView::GetDocument() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

// --- geometry ---

int CPianoRollView::KH() const {
  return m_pFrame ? m_pFrame->GetKeyHeight() : CPianoRollViewFrame::KeyHeightAt(2);
}

int CPianoRollView::VisibleRows() const { return m_rcClient.Height() / std::max(1, KH()); }

int CPianoRollView::YToPitch(int y) const { return std::clamp(m_nTopPitch - y / std::max(1, KH()), 0, 127); }

// A bar is at least a thirty-second note long, so short notes can still be seen and hit: with a
// timebase of 480 that is 60 ticks. In drum mode each bar has just this length, whatever the
// note's own duration.
int CPianoRollView::GetDisplayDuration(int nDuration) const {
  const int thirtySecond = m_nTimebase / 8;
  if (m_bDrumMode) return thirtySecond;
  return std::max(nDuration, thirtySecond);
}

// t is a distance in ticks from the left edge, not a song time, so callers subtract m_nLeft.
// Without a ruler a quarter note is 10 pixels wide; the product is made in 64 bits so that a late
// time does not overflow.
int CPianoRollView::TimeToX(LONG t) const {
  if (m_pRuler) return m_pRuler->TimeToX(t);
  return Clamp16((LONG)((long long)t * 10 / std::max(1, m_nTimebase)));
}

LONG CPianoRollView::XToTime(int x) const {
  if (m_pRuler) return m_pRuler->XToTime(x);
  return (LONG)((long long)x * m_nTimebase / 10);
}

// The first tick past the right edge; the loops over the view treat it as exclusive.
LONG CPianoRollView::GetRightTick() const { return m_nLeft + XToTime(m_rcClient.Width()); }

// Starts GetScanBackTicks before the left edge to catch notes that begin earlier and reach into
// the view; a longer note that began before that is not found. It does not test where a note ends,
// so fn may also get notes that are over before the left edge.
template <class Fn>
void CPianoRollView::ForEachNoteInView(Fn&& fn) const {
  if (!m_pTrack) return;
  const LONG from = std::max<LONG>(0, m_nLeft - GetScanBackTicks()), E = GetRightTick();
  for (int c = 0; c < m_pTrack->GetClipCount(); ++c) {
    CStream* clip = m_pTrack->GetClip(c);
    const int n = clip->GetEventCount();
    // An empty clip has no record 0 to point at.
    if (n == 0) continue;
    // A clip's records lie in one array, times relative to the clip's start.
    const CEvent* recs = clip->GetEventRef(0);
    const LONG start = clip->GetStart();
    for (int i = clip->FindFirstAtOrAfter(from); i < n; ++i) {
      const CEvent& e = recs[i];
      const LONG t = start + (LONG)e.GetTime();
      // The first event past the right edge ends the clip's scan, which relies on its events being
      // in time order.
      if (t >= E) break;
      if (IsNote(e)) fn(clip, i, e, t);
    }
  }
}

// Returns 0 for a miss, otherwise the part of the bar that was hit: 1 to 3 for its thirds, or 1
// and 2 for its halves in drum mode. Where bars overlap, the one that starts last wins, and among
// equal starts the one visited last. A note at 480 that is 120 long gives part 1 up to tick 520, 2
// up to 560 and 3 after that.
int CPianoRollView::HitTest(int x, int y, CStream** ppClip, int* pnIndex, LONG* pnTick) const {
  const int P = YToPitch(y);
  const LONG t = m_nLeft + XToTime(x);
  CStream* best = nullptr;
  int bestIndex = -1;
  LONG bestStart = INT_MIN;
  int bestD = 0;
  ForEachNoteInView([&](CStream* clip, int i, const CEvent& e, LONG start) {
    if (e.GetKey() != P) return;
    const int D = GetDisplayDuration(e.GetNoteDuration());
    if (TimeToX(start - m_nLeft) <= x && x <= TimeToX(start - m_nLeft + D) && start >= bestStart) {
      best = clip;
      bestIndex = i;
      bestStart = start;
      bestD = D;
    }
  });
  int part = 0;
  if (best) {
    if (m_bDrumMode) part = t <= bestStart + bestD / 2 ? 1 : 2;
    else if (t <= bestStart + bestD / 3) part = 1;
    else if (t <= bestStart + 2 * bestD / 3) part = 2;
    else part = 3;
  }
  if (ppClip) *ppClip = best;
  if (pnIndex) *pnIndex = bestIndex;
  if (pnTick) *pnTick = t;
  return part;
}

// The bottom lies one pixel short of the row, which leaves room for the row's rule. An unknown
// event gives an empty rectangle.
CRect CPianoRollView::GetNoteRect(CStream* pClip, int nIndex) const {
  LONG start = 0;
  const CEvent* e = pClip ? pClip->GetEventRef(nIndex, &start) : nullptr;
  if (!e) return CRect(0, 0, 0, 0);
  const int D = GetDisplayDuration(e->GetNoteDuration());
  const int top = (m_nTopPitch - e->GetKey()) * KH();
  return CRect(TimeToX(start - m_nLeft), top, TimeToX(start - m_nLeft + D), top + KH() - 1);
}

void CPianoRollView::InvalidateNote(CStream* pClip, int nIndex) {
  if (!m_hWnd) return;
  CRect r = GetNoteRect(pClip, nIndex);
  // One pixel more on each of these sides takes in the edge that the rectangle leaves out.
  r.right += 1;
  r.bottom += 1;
  InvalidateRect(&r, TRUE);
}

BOOL CPianoRollView::IsSelected(CStream* pClip, int nIndex) const {
  CTarvelinDoc* doc = GetDocument();
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  CEvtSel* es = sel ? sel->FindEvtSel(pClip) : nullptr;
  return es && es->Contains(nIndex);
}

void CPianoRollView::InvalidateSelectedNotes() {
  ForEachNoteInView([&](CStream* clip, int i, const CEvent&, LONG) {
    if (IsSelected(clip, i)) InvalidateNote(clip, i);
  });
}

// Has no stop at the right edge, unlike ForEachNoteInView, so selected notes beyond the view count
// too and the result can reach far outside the window. It is all zero when nothing is selected.
CRect CPianoRollView::GetSelectedNotesRect() const {
  CRect u(0, 0, 0, 0);
  BOOL any = FALSE;
  if (!m_pTrack) return u;
  const LONG from = std::max<LONG>(0, m_nLeft - GetScanBackTicks());
  for (int c = 0; c < m_pTrack->GetClipCount(); ++c) {
    CStream* clip = m_pTrack->GetClip(c);
    for (int i = clip->FindFirstAtOrAfter(from), n = clip->GetEventCount(); i < n; ++i) {
      if (!IsNote(*clip->GetEventRef(i)) || !IsSelected(clip, i)) continue;
      const CRect r = GetNoteRect(clip, i);
      if (!any) u = r;
      else u.UnionRect(u, r);
      any = TRUE;
    }
  }
  return u;
}

// A point left of the song's start is raised to tick 0 before it is snapped.
LONG CPianoRollView::SnapTimeAtX(int x) const {
  const LONG t = std::max<LONG>(0, m_nLeft + XToTime(x));
  return m_pRuler ? m_pRuler->m_snapGrid.SnapTime(t) : t;
}

// Centres the view on the pitches of the notes that end at or after the left edge. Notes from 48
// to 72 with 20 rows give 60 + 10 = 70. The result is at least the row count: notes from 4 to 10
// would give 17 and are shown from 20. Without notes the top is 72.
int CPianoRollView::ComputeCenteredTopPitch() const {
  int low = 128, high = -1;
  if (m_pTrack)
    for (int c = 0; c < m_pTrack->GetClipCount(); ++c) {
      CStream* clip = m_pTrack->GetClip(c);
      for (int i = 0, n = clip->GetEventCount(); i < n; ++i) {
        LONG t = 0;
        const CEvent* e = clip->GetEventRef(i, &t);
        if (!e || !IsNote(*e) || t + GetDisplayDuration(e->GetNoteDuration()) < m_nLeft) continue;
        low = std::min(low, e->GetKey());
        high = std::max(high, e->GetKey());
      }
    }
  if (high < 0) return 72;
  const int R = VisibleRows();
  if (R < 1) return high;
  return std::clamp(std::max((low + high) / 2 + R / 2, R), 0, 127);
}

void CPianoRollView::UpdateVScrollBar() { UpdateVScrollBarFor(m_nTopPitch); }

void CPianoRollView::UpdateVScrollBarFor(int nTop) {
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  CScrollBar* bar = splitter ? splitter->GetSharedScrollBar(SB_VERT, 1) : nullptr;
  if (!bar) return;
  // Disabled while all 128 pitches fit.
  const int m = std::min(VisibleRows(), 127);
  // The position falls as the top rises: 20 rows and a top of 72 give 20 - 72 + 127 = 75.
  // CPianoRollLabelView::ComputeVScroll holds the inverse, so the two formulas must change
  // together.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL, m, 127, 0, m - nTop + 127, 0};
  bar->SetScrollInfo(&si);
}

// --- readouts ---

CString CPianoRollView::PitchName(int nPitch) const {
  if (m_pNoteNames && !m_pNoteNames->IsDiatonicList()) return CString(m_pNoteNames->GetName(nPitch));
  CString text;
  CPropPitch(nPitch).ToString(text, nullptr);
  return text;
}

// A pitch of -1 shows the time alone. The same tick and pitch are skipped, and that memory is
// shared by all grids and untouched by ShowDurationReadout, so bForce is needed to bring a readout
// back after other text has replaced it.
void CPianoRollView::ShowReadout(LONG nTick, int nPitch, BOOL bForce) {
  if (nTick < 0) nTick = 0;
  if (!bForce && nTick == g_nReadoutTick && nPitch == g_nReadoutPitch) return;
  g_nReadoutTick = nTick;
  g_nReadoutPitch = nPitch;
  CTarvelinDoc* doc = GetDocument();
  CString time, text;
  CPropTime(nTick).ToString(time, doc ? doc->GetSeq() : nullptr);
  if (nPitch != -1) text.Format("%s\n%s (%d)", time.GetString(), PitchName(nPitch).GetString(), nPitch);
  else text = time;
  if (m_pFrame) m_pFrame->ShowCornerText(text);
}

// With bShow FALSE the text stays empty, which clears the corner.
void CPianoRollView::ShowDurationReadout(BOOL bShow, int nDuration) {
  CString text;
  if (bShow) CPropDur(nDuration).ToString(text, GetDocument() ? GetDocument()->GetSeq() : nullptr);
  if (m_pFrame) m_pFrame->ShowCornerText(text);
}

// --- editing ---

BOOL CPianoRollView::EraseNoteAt(int x, int y) {
  CStream* clip = nullptr;
  int index = -1;
  // A miss returns FALSE without a message, while a failed removal reports itself.
  if (!HitTest(x, y, &clip, &index, nullptr)) return FALSE;
  if (!CRemoveEvent::DoUndoable(clip, index, this)) return ShowPianoRollOutOfMemory();
  return TRUE;
}

BOOL CPianoRollView::ModifyNote(CStream* pClip, int nIndex, const CEvent& e) {
  CTarvelinDoc* doc = GetDocument();
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  // Read before the command runs, because afterwards nIndex may belong to another event. A changed
  // start time can move the note within its clip, so the selection is restored at the index that
  // the command hands back.
  const BOOL wasSelected = IsSelected(pClip, nIndex);
  int newIndex = -1;
  if (!CModifyEvent::DoUndoable(pClip, nIndex, pClip, e, this, TRUE, &newIndex, nullptr)) return FALSE;
  if (wasSelected && sel && newIndex >= 0 && !IsSelected(pClip, newIndex)) sel->SelectEvent(pClip, newIndex);
  return TRUE;
}

void CPianoRollView::SetTrack(int nNumber, CTrack* pTrack) {
  m_nTrack = nNumber;
  m_pTrack = pTrack;
  // The cache holds the bank and patch found for the track before.
  m_patchCache.Invalidate();
}

void CPianoRollView::RestoreLayout(int nTrack, BOOL bCurrentTrack, int nSnapLength) {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  // bCurrentTrack makes the document's current track win over the stored number. If the song has
  // no such track, the view keeps the one it shows.
  const int number = bCurrentTrack && doc ? doc->GetCurrentTrack() : nTrack;
  if (CTrack* t = seq ? seq->GetTrack(number) : nullptr) {
    SetTrack(number, t);
    if (CControllerView* ctl = m_pFrame ? m_pFrame->GetControllerView() : nullptr) ctl->SetTrack(t);
  }
  if (m_pRuler) {
    m_pRuler->m_snapGrid.m_nLength = nSnapLength;
    // Lengths of 0 and 1 are stored but turn snapping off; 2 or more, or -1, turns it on.
    m_pRuler->m_snapGrid.m_bOn = nSnapLength >= 2 || nSnapLength == -1;
  }
}

// --- drawing ---

namespace {
// The bar painter: its pens and brushes made once for all the bars of a
// paint, and selected only when a bar needs other ones than the last.
class CNotePainter {
 public:
  CNotePainter(CDC* pDC, CPianoRollView::EPaintMode mode)
      : m_pDC(pDC),
        m_mode(mode),
        m_text(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT)),
        m_events(PS_SOLID, 1, GetScreenColor(kEvents)),
        m_light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)),
        m_dark(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)),
        m_textFill(GetSysColor(COLOR_WINDOWTEXT)),
        m_eventsFill(GetScreenColor(kEvents)) {
    m_pOldPen = pDC->SelectObject(mode == CPianoRollView::PaintRecording ? &m_events : &m_text);
    // Must match m_bDarkFill, which starts FALSE; Paint compares against it to decide whether to
    // change brushes.
    m_pOldBrush = pDC->SelectObject(&m_eventsFill);
  }
  // This body runs before the member pens and brushes are destroyed, so none of them is still
  // selected when it goes.
  ~CNotePainter() {
    m_pDC->SelectObject(m_pOldBrush);
    m_pDC->SelectObject(m_pOldPen);
  }
  CNotePainter(const CNotePainter&) = delete;
  CNotePainter& operator=(const CNotePainter&) = delete;

  void Paint(CRect r, BOOL bSelected) {
    r.left = Clamp16(r.left);
    r.right = Clamp16(r.right);
    r.top = Clamp16(r.top);
    r.bottom = Clamp16(r.bottom);
    // Bars being recorded keep the plain fill even if they are marked as selected.
    const BOOL dark = m_mode != CPianoRollView::PaintRecording && bSelected;
    if (dark != m_bDarkFill) {
      m_pDC->SelectObject(dark ? &m_textFill : &m_eventsFill);
      m_bDarkFill = dark;
    }
    if (m_mode == CPianoRollView::PaintDrum) {
      // The four corners of a diamond: a rectangle from 10, 20 to 22, 30 gives 16, 20, then 22,
      // 25, then 16, 30 and 10, 25.
      const int w = r.Width(), h = r.Height(), mx = r.left + w / 2, my = r.top + h / 2;
      const POINT pts[4] = {{mx, r.top}, {mx + w / 2, my}, {mx, my + h / 2}, {r.left, my}};
      m_pDC->Polygon(pts, 4);
      return;
    }
    m_pDC->Rectangle(&r);
    // The bevel needs a bar more than 5 pixels high; a lower one keeps its outline alone.
    if (m_mode != CPianoRollView::PaintNormal || r.top + 5 >= r.bottom) return;
    // The bevel inside the outline.
    m_pDC->SelectObject(&m_light);
    m_pDC->MoveTo(r.left + 1, r.top + 1);
    m_pDC->LineTo(r.right - 1, r.top + 1);
    m_pDC->MoveTo(r.left + 1, r.top + 1);
    m_pDC->LineTo(r.left + 1, r.bottom - 1);
    m_pDC->SelectObject(&m_dark);
    m_pDC->MoveTo(r.right - 2, r.top + 2);
    m_pDC->LineTo(r.right - 2, r.bottom - 1);
    m_pDC->MoveTo(r.left + 1, r.bottom - 2);
    m_pDC->LineTo(r.right - 1, r.bottom - 2);
    // The next bar's outline expects this pen to be selected.
    m_pDC->SelectObject(&m_text);
  }

 private:
  CDC* m_pDC;
  CPianoRollView::EPaintMode m_mode;
  CPen m_text, m_events, m_light, m_dark;
  CBrush m_textFill, m_eventsFill;
  CPen* m_pOldPen;
  CBrush* m_pOldBrush;
  BOOL m_bDarkFill = FALSE;
};
}  // namespace

void CPianoRollView::PaintNote(CDC* pDC, CRect r, BOOL bSelected, EPaintMode mode) const {
  CNotePainter(pDC, mode).Paint(r, bSelected);
}

// The callers keep one rule: the line shows while no button is down and m_nNow is in view. A call
// that breaks it leaves a stray line or removes the real one.
void CPianoRollView::DrawNowLine(CDC* pDC, LONG t) {
  // Inverted: drawn twice, it is gone.
  const int x = TimeToX(t - m_nLeft);
  const int oldRop = pDC->SetROP2(R2_NOT);
  pDC->MoveTo(x, 0);
  pDC->LineTo(x, m_rcClient.bottom);
  pDC->SetROP2(oldRop);
}

BOOL CPianoRollView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetScreenColor(kWindowBackground));
  return TRUE;
}

void CPianoRollView::OnDraw(CDC* pDC) {
  ++m_nDraws;
  // The rules and bars share one painter of the backing image.
  pDC->AfxBeginBatch();
  DrawGrid(pDC);
  pDC->AfxEndBatch();
}

void CPianoRollView::DrawGrid(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  if (clip.IsRectEmpty()) GetClientRect(&clip);
  pDC->FillSolidRect(&clip, GetScreenColor(kWindowBackground));
  pDC->SetTextColor(GetScreenColor(kWindowText));
  pDC->SetBkColor(GetScreenColor(kWindowBackground));
  CPen rules(PS_SOLID, 1, GetScreenColor(kRules)), major(PS_SOLID, 1, GetScreenColor(kMajorRules));
  CPen* oldPen = pDC->SelectObject(&rules);
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  const LONG E = GetRightTick();
  if (CMeterKeyMap* meter = seq ? seq->GetMeterKeyMap() : nullptr) {
    auto lines = [&](BOOL measures) {
      // Starts one tick before the left edge, so that a boundary lying right on the edge is found
      // as the next one.
      for (LONG t = std::max<LONG>(0, m_nLeft - 1);;) {
        const LONG next = measures ? meter->NextMeasure(t) : meter->NextBeat(t);
        // A boundary that does not advance ends the loop, which would otherwise never finish.
        if (next <= t || next >= E) break;
        t = next;
        const int x = TimeToX(t - m_nLeft);
        pDC->MoveTo(x, clip.top);
        pDC->LineTo(x, clip.bottom);
      }
    };
    // Beats are drawn only while a pixel covers at most a thirty-second note. With a timebase of
    // 480 that is 60 ticks, so quarter-note beats are then at least 8 pixels apart.
    if (XToTime(1) <= m_nTimebase / 8) lines(FALSE);
    pDC->SelectObject(&major);
    // Measures come last and so cover the beat line at the same place.
    lines(TRUE);
  }
  const int K = std::max(1, KH()), zoom = m_pFrame ? m_pFrame->GetVerticalZoom() : 2;
  for (int row = std::max(1, clip.top / K);; ++row) {
    // y is the rule between two rows and below is the pitch under it. With top 72 and a key height
    // of 10, row 1 gives y = 9 and pitch 71, a B, so the rule under that C is a major one.
    const int y = row * K - 1, below = m_nTopPitch - row;
    if (y >= clip.bottom || below < -1) break;
    // -1 is the edge under pitch 0 and needs its own test, as -1 % 12 is -1 and not 11.
    if (below == -1 || below % 12 == 11) pDC->SelectObject(&major);
    else if (zoom < 7) pDC->SelectObject(&rules);
    else continue;
    pDC->MoveTo(clip.left, y);
    pDC->LineTo(clip.right, y);
  }
  pDC->SelectObject(oldPen);
  if (m_pTrack && !m_bNotesHidden) {
    // Reaches one pitch past the whole rows, for the row that is cut off at the bottom.
    const int R = VisibleRows(), lowest = m_nTopPitch > R ? m_nTopPitch - R : 0;
    CNotePainter painter(pDC, m_bDrumMode ? PaintDrum : PaintNormal);
    ForEachNoteInView([&](CStream* c, int i, const CEvent& e, LONG start) {
      const int p = e.GetKey(), D = GetDisplayDuration(e.GetNoteDuration());
      if (p < lowest || p > m_nTopPitch || start + D < m_nLeft) return;
      const int left = TimeToX(start - m_nLeft), top = (m_nTopPitch - p) * K;
      CRect r(left, top, left + TimeToX(D), top + K - 1);
      // Bars outside the part being repainted are skipped before the selection is asked about
      // them.
      if (r.right < clip.left || r.left > clip.right || r.bottom < clip.top || r.top > clip.bottom) return;
      painter.Paint(r, IsSelected(c, i));
    });
  }
  // Drawn after the bars, since it inverts what is already there. While a button is down it stays
  // off, as OnLButtonDown has removed it.
  if (!m_bButtonDown && m_nLeft <= m_nNow && m_nNow < E) DrawNowLine(pDC, m_nNow);
}

void CPianoRollView::SetNowTime(LONG t) {
  const LONG E = GetRightTick();
  const BOOL oldIn = m_nLeft <= m_nNow && m_nNow < E;
  // A time outside the view only takes the old line off; it is still stored, so that later
  // painting and scrolling use it.
  if (t < m_nLeft || t >= E) {
    if (oldIn && !m_bButtonDown && m_hWnd) {
      CClientDC dc(this);
      DrawNowLine(&dc, m_nNow);
    }
    m_nNow = t;
    return;
  }
  if (!m_bButtonDown && m_hWnd) {
    CClientDC dc(this);
    if (oldIn) DrawNowLine(&dc, m_nNow);
    DrawNowLine(&dc, t);
  }
  // Has to run before m_nNow changes, because it compares t with the old time to see whether the
  // song moved forward.
  DrawRecording(t);
  m_nNow = t;
}

void CPianoRollView::DrawRecording(LONG t) {
  CAppShell* app = CAppShell::Get();
  CStream* rec = app && app->m_bRecording ? SeqGetRecordStream(0) : nullptr;
  // When nothing is being recorded into this track, the cursor is cleared, so that the next
  // recording starts from its first event.
  if (!rec || !m_pTrack || rec->GetTrack() != m_pTrack) {
    s_pRecordClip = nullptr;
    s_nRecordNext = 0;
    return;
  }
  if (rec != s_pRecordClip) {
    s_pRecordClip = rec;
    s_nRecordNext = 0;
  }
  // Bars are added only as time moves forward; a jump back or an unchanged time paints nothing.
  if (t <= m_nNow || !m_hWnd) return;
  CClientDC dc(this);
  dc.AfxBeginBatch();
  const int K = std::max(1, KH()), R = VisibleRows(), lowest = m_nTopPitch > R ? m_nTopPitch - R : 0;
  const int nowX = TimeToX(t - m_nLeft);
  const int n = rec->GetEventCount();
  // Declared after dc, so it is destroyed first and puts the old pen and brush back while dc still
  // exists.
  CNotePainter painter(&dc, PaintRecording);
  int i = s_nRecordNext;
  BOOL stay = FALSE;
  for (; i < n; ++i) {
    LONG start = 0;
    const CEvent* e = rec->GetEventRef(i, &start);
    if (!e || !IsNote(*e)) {
      if (!stay) s_nRecordNext = i + 1;
      continue;
    }
    const int p = e->GetKey(), D = GetDisplayDuration(e->GetNoteDuration());
    if (p >= lowest && p <= m_nTopPitch && start + D >= m_nLeft) {
      // The bar stops at the now line. A held note that starts at x = 100 is painted to 130 when
      // the line is there, and to 140 on a later call.
      const int left = TimeToX(start - m_nLeft), right = std::min(left + TimeToX(D), nowX);
      if (right > left) {
        const int top = (m_nTopPitch - p) * K;
        painter.Paint(CRect(left, top, right, top + K - 1), FALSE);
      }
    }
    // A note still sounding keeps the cursor so that it grows next time.
    if (e->GetNoteDuration() == 0xFFFF) stay = TRUE;
    // Once a held note has been met the cursor stays on it, so the notes after it are painted
    // again on each call until it has its length.
    if (!stay) s_nRecordNext = i + 1;
  }
  dc.AfxEndBatch();
}

// --- hints ---

void CPianoRollView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  if (!m_hWnd) return;
  const LPARAM param = (LPARAM)(intptr_t)pHint;
  switch (lHint) {
    case 0: Invalidate(TRUE); break;
    case HINT_NOW_TIME: SetNowTime((LONG)param); break;
    case HINT_TRACK_CONTENTS:
      if ((int)param == -1 || (int)param == m_nTrack) Invalidate(TRUE);
      break;
    case HINT_TIMEBASE: {
      // The low word is the old timebase and the high word the new one. The left edge and the now
      // time are scaled to keep their musical place: tick 960 at 480 becomes 480 at 240.
      const int oldBase = LOWORD(param), newBase = HIWORD(param);
      if (oldBase > 0 && newBase > 0) {
        m_nLeft = (LONG)((long long)m_nLeft * newBase / oldBase);
        m_nNow = (LONG)((long long)m_nNow * newBase / oldBase);
        m_nTimebase = newBase;
      }
      Invalidate(TRUE);
      break;
    }
    case HINT_TRACK_REMOVED:
      if ((int)param == -1 || (int)param == m_nTrack) {
        // Cleared at once, so that painting before the frame closes finds no track. The close is
        // posted, not sent, so the frame is not destroyed while this hint is still being handled.
        m_pTrack = nullptr;
        if (m_pFrame && m_pFrame->m_hWnd) m_pFrame->PostMessage(WM_CLOSE);
      }
      break;
    case 2: case 5: case 6: case 10: case 11: case 18: case 19: case 20: case 21: case 22: break;
    // A hint that is not listed above repaints the whole view.
    default: Invalidate(TRUE); break;
  }
}

// --- life ---

void CPianoRollView::OnInitialUpdate() {
  CWnd* splitter = GetParent();
  m_pFrame = splitter ? dynamic_cast<CPianoRollViewFrame*>(splitter->GetParent()) : nullptr;
  m_pRuler = m_pFrame ? m_pFrame->GetRuler() : nullptr;
  m_pKeyboard = m_pFrame ? m_pFrame->GetKeyboard() : nullptr;
  m_pDoc = GetDocument();
  GetClientRect(&m_rcClient);
  CSeq* seq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
  if (seq) {
    CSet<CTrack*> tracks;
    CTrack* t = nullptr;
    // The first track that the track view hands back is shown; without one, the document's current
    // track.
    if (SendToTrackViewAppView(m_pDoc, FALSE, &tracks) && tracks.GetCount() > 0) t = tracks[0];
    if (!t) t = seq->GetTrack(m_pDoc->GetCurrentTrack());
    if (t) SetTrack(t->m_nNumber, t);
    m_nNow = seq->GetNow();
    m_nTimebase = seq->m_nTimebase;
  }
  if (CBaseApp* app = CBaseApp::Get())
    m_nScanBack = (int)app->GetIniInt("ScanBack", kPianoRollScanBackDefault, "Piano-roll view");
  if (m_nScanBack < 0) m_nScanBack = kPianoRollScanBackDefault;
  if (m_pRuler) m_nLeft = m_pRuler->m_nOrigin;
  m_bFollowInstrument = TRUE;
  m_pNoteNames = nullptr;
  m_bDrumMode = FALSE;
  // Needs the track, the now time and m_bFollowInstrument set above, and must come before the
  // default duration, which depends on the drum mode found here.
  RefreshNoteNames(m_nNow, TRUE, nullptr, nullptr);
  // With a timebase of 480, a drawn note starts out 60 ticks long in drum mode and 480 otherwise.
  m_nDefDuration = (WORD)(m_bDrumMode ? m_nTimebase / 8 : m_nTimebase);
  m_nDefVelocity = 100;
  m_nDefChannel = 0;
  SetTool(new CNoteToolDraw);
  // Uses the client size, the left edge and the drum mode, so all three have to be set by now.
  const int top = ComputeCenteredTopPitch();
  if (m_pFrame) m_pFrame->SetTopPitch(top);
  else m_nTopPitch = top;
  if (m_pRuler) {
    // A quarter of the timebase is a sixteenth note: 120 ticks at 480.
    m_pRuler->m_snapGrid.m_nLength = m_nTimebase / 4;
    m_pRuler->m_snapGrid.m_bOn = TRUE;
  }
  if (!m_menu.m_hMenu) m_menu.LoadMenu(IDR_PROLL_POPUP);
  // The MIDI plug-in manager fills the menu's plug-in entry (or takes it out).
  if (CMenu* sub = m_menu.m_hMenu ? m_menu.GetSubMenu(0) : nullptr) IPlugInCommands::BuildMenus(sub, FALSE);
  Invalidate(TRUE);
}

void CPianoRollView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // The geometry helpers read this stored rectangle, so it must be current before the scroll bar's
  // range is worked out from it.
  m_rcClient = CRect(0, 0, cx, cy);
  UpdateVScrollBar();
}

// --- scrolling ---

BOOL CPianoRollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // The low byte is the horizontal code and the high byte the vertical one; 0xFF in either means
  // that direction is not scrolled.
  const UINT h = LOBYTE(nScrollCode), v = HIBYTE(nScrollCode);
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  LONG left = m_nLeft;
  BOOL horz = FALSE;
  if (h != 0xFF && m_pRuler) {
    // TRUE lets the ruler work out the new left edge even for a mere question; it lands in a local
    // and reaches m_nLeft only when bDoScroll is set.
    horz = m_pRuler->ComputeHScroll(h, HorzScrollPos(splitter, h, (LONG)nPos), TRUE, left);
  }
  int top = m_nTopPitch;
  BOOL vert = FALSE;
  if (v != 0xFF && m_pKeyboard) {
    UINT pos = nPos;
    if (v == SB_THUMBTRACK || v == SB_THUMBPOSITION)
      if (CScrollBar* bar = splitter ? splitter->GetSharedScrollBar(SB_VERT, 1) : nullptr) pos = (UINT)bar->GetScrollPos();
    // The keyboard pane supplies the pitch rule, so the two panes stop at the same limits.
    vert = m_pKeyboard->ComputeVScroll(MAKEWORD(0xFF, v), pos, TRUE, top) && top != m_nTopPitch;
  }
  if (!horz && !vert) return FALSE;
  if (!bDoScroll) return TRUE;
  m_nLeft = left;
  m_nTopPitch = top;
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
  if (horz)
    if (CScrollBar* bar = splitter ? splitter->GetSharedScrollBar(SB_HORZ, 1) : nullptr) bar->SetScrollPos((int)m_nLeft);
  UpdateVScrollBar();
  return TRUE;
}

void CPianoRollView::OnHScroll(UINT code, UINT pos, CScrollBar*) { CSplitterWndEx::ScrollPane(this, code, pos, TRUE); }

void CPianoRollView::OnVScroll(UINT code, UINT pos, CScrollBar*) { CSplitterWndEx::ScrollPane(this, code, pos, FALSE); }

// --- tools ---

void CPianoRollView::SetTool(CTool* pTool) { m_pTool.reset(pTool); }
// The view owns its tool: each of these setters makes a new one and drops the one before, along
// with any drag it was in the middle of.
void CPianoRollView::SetSelectTool() { SetTool(new CNoteToolSelect); }
void CPianoRollView::SetDrawTool() { SetTool(new CNoteToolDraw); }
void CPianoRollView::SetEraseTool() { SetTool(new CNoteToolErase); }
void CPianoRollView::SetScrubTool() { SetTool(new CNoteToolScrub); }
void CPianoRollView::SetLineTool() { SetTool(new CNoteToolLine); }

void CPianoRollView::OnLButtonDown(UINT flags, CPoint p) {
  m_bButtonDown = TRUE;
  // Inverts the now line away before the tool starts. A tool may invert the screen or save parts
  // of it, and would otherwise carry a piece of the line along.
  if (m_hWnd && m_nLeft <= m_nNow && m_nNow < GetRightTick()) {
    CClientDC dc(this);
    DrawNowLine(&dc, m_nNow);
  }
  if (m_pTool) m_pTool->OnLButtonDown(this, flags, p);
}

void CPianoRollView::OnLButtonUp(UINT flags, CPoint p) {
  m_bButtonDown = FALSE;
  // Brings the line back at the time reached meanwhile, as SetNowTime kept m_nNow up to date
  // without drawing.
  if (m_hWnd && m_nLeft <= m_nNow && m_nNow < GetRightTick()) {
    CClientDC dc(this);
    DrawNowLine(&dc, m_nNow);
  }
  if (m_pTool) m_pTool->OnLButtonUp(this, flags, p);
}

void CPianoRollView::OnLButtonDblClk(UINT flags, CPoint p) {
  if (m_pTool) m_pTool->OnLButtonDblClk(this, flags, p);
}

void CPianoRollView::OnRButtonDown(UINT flags, CPoint p) {
  // The tool sees a right press only in lasso mode and with the left button still down.
  if (m_bLasso && (flags & MK_LBUTTON) && m_pTool) m_pTool->OnRButtonDown(this, flags, p);
}

void CPianoRollView::OnMouseMove(UINT flags, CPoint p) {
  if (m_pTool) m_pTool->OnMouseMove(this, flags, p);
}

void CPianoRollView::OnTimer(UINT_PTR id) {
  if (m_pTool) m_pTool->OnTimer(this, id);
}

BOOL CPianoRollView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE && m_pTool) m_pTool->OnCancelMode(this);
  return CView::OnWndMsg(msg, w, l, result);
}

void CPianoRollView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  auto vscroll = [this](UINT code) { CSplitterWndEx::ScrollPane(this, code, 0, FALSE); };
  auto hscroll = [this](UINT code) { CSplitterWndEx::ScrollPane(this, code, 0, TRUE); };
  const BOOL captured = CWnd::GetCapture() == this;
  switch (ch) {
    case VK_CONTROL:
      if (m_pTool) m_pTool->OnCtrlKey(this, TRUE);
      return;
    case VK_ESCAPE:
      // Without the capture no drag is under way and there is nothing to cancel.
      if (captured && m_pTool) m_pTool->OnCancelMode(this);
      return;
    case VK_PRIOR: vscroll(SB_PAGEUP); return;
    case VK_NEXT: vscroll(SB_PAGEDOWN); return;
    case VK_HOME: vscroll(SB_TOP); return;
    case VK_END: vscroll(SB_BOTTOM); return;
    case VK_UP: vscroll(SB_LINEUP); return;
    case VK_DOWN: vscroll(SB_LINEDOWN); return;
    case VK_LEFT: hscroll(SB_LINELEFT); return;
    case VK_RIGHT: hscroll(SB_LINERIGHT); return;
    case VK_DELETE:
      // During a drag, Delete ends it as a button-up with kDeleteFlags, at the mouse position
      // turned into client points. Otherwise it deletes the selection.
      if (captured && m_pTool) {
        CPoint p;
        GetCursorPos(&p);
        ScreenToClient(&p);
        m_pTool->OnLButtonUp(this, CTool::kDeleteFlags, p);
      } else {
        DeleteSelection();
      }
      return;
    case 'G':
      if (m_pRuler && m_pDoc) m_pRuler->CenterOnTime(m_pDoc->GetSeq()->GetNow());
      return;
    case 'I':
      if (m_pFrame) {
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROLL_ZOOM_IN_VERT, 2), (LPARAM)m_hWnd);
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROLL_ZOOM_IN_HORZ, 2), (LPARAM)m_hWnd);
      }
      return;
    case 'O':
      if (m_pFrame) {
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROLL_ZOOM_OUT_VERT, 2), (LPARAM)m_hWnd);
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PROLL_ZOOM_OUT_HORZ, 2), (LPARAM)m_hWnd);
      }
      return;
    case 'U':
      if (m_pRuler) m_pRuler->ZoomBack();
      if (m_pFrame) m_pFrame->VerticalZoomBack();
      return;
    case 'Z':
      // A held key repeats its key-down message, so the flag lets just the first one switch the
      // lasso.
      if (!m_bZHeld && m_pFrame) {
        m_bZHeld = TRUE;
        // TRUE only if the key turns the lasso on; a lasso that was on already is not the key's.
        m_bLassoByKey = !m_bLasso;
        m_pFrame->SetLassoButton(TRUE);
        m_pFrame->SendMessage(WM_COMMAND, ID_PROLL_LASSO, 0);
      }
      return;
    default: CView::OnKeyDown(ch, repeat, flags); return;
  }
}

void CPianoRollView::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_CONTROL) {
    if (m_pTool) m_pTool->OnCtrlKey(this, FALSE);
    return;
  }
  if (ch == 'Z') {
    // Skips a release whose press this view did not act on.
    if (!m_bZHeld) return;
    m_bZHeld = FALSE;
    // With a button down the Select tool ends the lasso when it comes up.
    if (!m_bButtonDown && m_pFrame) {
      m_bLassoByKey = FALSE;
      m_pFrame->SetLassoButton(FALSE);
      m_pFrame->SendMessage(WM_COMMAND, ID_PROLL_LASSO, 0);
    }
    return;
  }
  CView::OnKeyUp(ch, repeat, flags);
}

void CPianoRollView::DeleteSelection() {
  CTarvelinDoc* doc = GetDocument();
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  // The command made here has one owner at the end: the undo history when it ran and can be
  // undone, or else it is deleted.
  CCommand* cmd = sel ? CCommandFactory::Get().Create(ID_EDIT_DELETE) : nullptr;
  if (!cmd) return;
  // Without its dialog, as one step of the song's history.
  if (cmd->Do(sel) && cmd->CanUndo()) doc->GetUndoHistory().Add(cmd);
  else delete cmd;
}

void CPianoRollView::OnContextMenu(CWnd*, CPoint p) {
  // In lasso mode the right button belongs to the tool.
  if (m_bLasso) return;
  CPoint client = p;
  // The menu needs p in screen points, while the hit test needs client points, so a copy is
  // converted.
  ScreenToClient(&client);
  CStream* clip = nullptr;
  int index = -1;
  if (HitTest(client.x, client.y, &clip, &index, nullptr)) {
    EditNoteProperties(clip, index);
    return;
  }
  CMenu* sub = m_menu.m_hMenu ? m_menu.GetSubMenu(0) : nullptr;
  if (!sub) return;
  CWnd* owner = GetThreadMainWnd();
  sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, owner ? owner : (CWnd*)m_pFrame);
}

BOOL CPianoRollView::EditNoteProperties(CStream* pClip, int nIndex) {
  if (!pClip || nIndex < 0 || nIndex >= pClip->GetEventCount()) return FALSE;
  CEvent note;
  // The dialog works on a copy, so cancelling leaves the clip as it was.
  pClip->GetEvent(note, nIndex);
  // Pitch names spelled in C major.
  CNotePropsDlg dlg(pClip->GetTrack(), note, 0, this);
  if (m_pDoc) dlg.m_pSong = m_pDoc->GetSeq();
  if (dlg.DoModal() != IDOK) return FALSE;
  const CEvent changed = dlg.MakeNote();
  if (!ModifyNote(pClip, nIndex, changed)) return ShowPianoRollOutOfMemory();
  // The next note drawn is like this one.
  m_nDefDuration = changed.GetNoteDuration();
  m_nDefVelocity = changed.GetVelocity();
  m_nDefChannel = changed.GetChannel();
  return TRUE;
}

// --- track and note names ---

void CPianoRollView::OnPickTrack() {
  if (!s_pickTrack || !m_pDoc) return;
  int n = m_nTrack;
  if (!s_pickTrack(this, &n)) return;
  CSeq* seq = m_pDoc->GetSeq();
  // The picked number may have no track yet, so it is looked up only after this call.
  if (!EnsureTrackExists(seq, n, TRUE, TRUE, nullptr)) return;
  CTrack* t = seq->GetTrack(n);
  if (!t) return;
  SetTrack(n, t);
  if (m_pFrame) m_pFrame->SetTrack(t);
  // Must follow SetTrack and come before the default duration, which depends on the new track's
  // drum mode.
  RefreshNoteNames(m_nNow, TRUE, nullptr, nullptr);
  m_nDefDuration = (WORD)(m_bDrumMode ? m_nTimebase / 8 : m_nTimebase);
}

// Takes the note names and the drum mode from the instrument patch in force at nTick. Both flags
// are cleared first, so an early return reports no change. When the user has chosen fixed names,
// or there is no instrument, the present ones stay.
void CPianoRollView::RefreshNoteNames(LONG nTick, BOOL bFresh, BOOL* pbNamesChanged, BOOL* pbDrumChanged) {
  if (pbNamesChanged) *pbNamesChanged = FALSE;
  if (pbDrumChanged) *pbDrumChanged = FALSE;
  if (!m_pTrack) return;
  if (bFresh) m_patchCache.Invalidate();
  CInstrument* ins = SeqGetInstrument(m_pTrack->m_nPort, std::max(0, m_pTrack->m_nChannel));
  if (!m_bFollowInstrument || !ins) return;
  // The iterator works on a set of tracks, so this track is wrapped in a set of its own.
  CDict<int, CTrack*> one;
  one.Add(m_pTrack->m_nNumber, m_pTrack);
  CTrackEventIter cursor(one);
  cursor.Reset(nTick);
  m_patchCache.FindForIter(m_pTrack, &cursor, nTick);
  const int bank = m_patchCache.m_nBank, patch = m_patchCache.m_nPatch;
  CNameList* names = ins->GetNoteNames(bank, patch);
  if (names != m_pNoteNames) {
    m_pNoteNames = names;
    if (pbNamesChanged) *pbNamesChanged = TRUE;
  }
  const BOOL drum = ins->IsDrumPatch(bank, patch) ? TRUE : FALSE;
  if (drum != m_bDrumMode) {
    // Entering drum mode shortens the next drawn note to a thirty-second at most: 480 becomes 60,
    // while 30 stays. Leaving it does not bring the old length back.
    if (drum) m_nDefDuration = (WORD)std::min<int>(m_nDefDuration, m_nTimebase / 8);
    m_bDrumMode = drum;
    if (pbDrumChanged) *pbDrumChanged = TRUE;
  }
}

BOOL CPianoRollView::DoNoteNamesDialog() {
  if (!m_pTrack) return FALSE;
  CNoteNameListDlg dlg(m_pTrack->m_nPort, std::max(0, m_pTrack->m_nChannel), this);
  dlg.m_mode.m_int.m_nValue = m_bFollowInstrument ? CNoteNameListDlg::UseInstrument : CNoteNameListDlg::UseThese;
  dlg.m_pList = m_pNoteNames;
  dlg.m_drum.m_bValue = m_bDrumMode;
  if (dlg.DoModal() != IDOK) return FALSE;
  if (dlg.m_mode.GetInt() == CNoteNameListDlg::UseInstrument) {
    m_bFollowInstrument = TRUE;
    // m_bFollowInstrument has to be set by now, as RefreshNoteNames returns early without it.
    RefreshNoteNames(m_pDoc ? m_pDoc->GetSeq()->GetNow() : m_nNow, FALSE, nullptr, nullptr);
  } else {
    // From here on RefreshNoteNames changes nothing, so the chosen names and drum mode last
    // through patch changes in the song.
    m_bFollowInstrument = FALSE;
    const BOOL drum = dlg.m_drum.m_bValue ? TRUE : FALSE;
    if (drum && !m_bDrumMode) m_nDefDuration = (WORD)std::min<int>(m_nDefDuration, m_nTimebase / 8);
    m_pNoteNames = dlg.m_pList;
    m_bDrumMode = drum;
  }
  return TRUE;
}
