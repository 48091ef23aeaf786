/*
 * Shows a song's tempo map as a staircase of tempo against time and handles the pane's scrolling,
 * zooming, keys and mouse. Three values place the picture: m_nOrigin is the tick at the left edge,
 * m_nTopTempo the tempo of the top row in hundredths of a BPM, and m_nScale the hundredths per
 * pixel row. Horizontal conversion goes through the ruler once OnInitialUpdate has found it, and
 * zooming passes through SetTopTempo and AfterVerticalChange so the labels pane stays level with
 * the graph. Mouse messages go to the current tool, which commands and the lasso replace. Document
 * changes arrive as hints in OnUpdate.
 */
#include "CTempoView.h"

#include <algorithm>
#include <climits>

#include "AfxCtrl.h"
#include "AfxCursor.h"
#include "CEmptyPaneView.h"
#include "CGdiObject.h"
#include "CMeterKeyMap.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CSplitterWndEx.h"
#include "CTarvelinDoc.h"
#include "CTempoLabelView.h"
#include "CTempoMap.h"
#include "CTempoTools.h"
#include "CTempoViewFrame.h"
#include "CTimeRulerView.h"
#include "CWinApp.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "MulDivTrunc.h"
#include "ScreenColors.h"
#include "TempoRes.h"
#include "win32/Win32Beep.h"

IMPLEMENT_DYNCREATE(CTempoView, CView)

namespace {
constexpr int kWindowBackground = 0, kRules = 2, kMajorRules = 3, kValues = 4;
constexpr UINT kEditDelete = 32800;

// GetKeyState reports a held key in its high-order bit, which makes the SHORT negative.
BOOL ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }
}  // namespace

CTempoView::CTempoView() { InstallCommands(); }
CTempoView::~CTempoView() = default;

CTarvelinDoc* CTempoView::GetDocument() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

// --- geometry ---

int CTempoView::TimeToX(LONG t) const { return m_pRuler ? m_pRuler->TimeToX(t) : (int)(t / 4); }
// Both conversions work on distances from the left edge, not on song positions, so callers add or
// subtract m_nOrigin themselves. Without a ruler a pixel stands for four ticks.
LONG CTempoView::XToTime(int x) const { return m_pRuler ? m_pRuler->XToTime(x) : (LONG)x * 4; }
// Takes a song position, unlike TimeToX, and stops at the right edge, so a tick far beyond the
// window still gives a usable end for a line or a rectangle.
int CTempoView::TickToX(LONG t) const { return std::min(TimeToX(t - m_nOrigin), ClientWidth()); }

int CTempoView::ClientWidth() const {
  CRect r;
  if (m_hWnd) GetClientRect(&r);
  return r.Width();
}

int CTempoView::ClientHeight() const {
  CRect r;
  if (m_hWnd) GetClientRect(&r);
  return r.Height();
}

// --- drawing ---

BOOL CTempoView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

BOOL CTempoView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetScreenColor(kWindowBackground));
  return TRUE;
}

void CTempoView::OnDraw(CDC* pDC) {
  ++m_nDraws;
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (!seq) return;
  CRect clip;
  pDC->GetClipBox(&clip);
  if (clip.IsRectEmpty()) GetClientRect(&clip);
  const int zeroRow = m_nTopTempo / m_nScale;
  // A tempo's row is (m_nTopTempo - tempo) / m_nScale, so with a top of 25000 and a scale of 100
  // tempo zero sits on row 250. Nothing is drawn beneath that row, and every later use of clip
  // relies on this cut.
  clip.bottom = std::min<LONG>(clip.bottom, zeroRow + 1);
  if (clip.IsRectEmpty()) return;
  const int W = ClientWidth(), H = ClientHeight();
  pDC->AfxBeginBatch();
  pDC->FillSolidRect(&clip, GetScreenColor(kWindowBackground));
  // Below 8.00 BPM: out of range.
  const int row8 = (m_nTopTempo - kLowTempo) / m_nScale;
  if (row8 < H) pDC->FillSolidRect(0, row8, W, std::min(zeroRow, H) - row8, RGB(192, 192, 192));
  // The rules, one-pixel lines of the thin pens, go out as rectangles: one
  // fill for each pen's colour, the measure rules over the others.
  m_rules.clear();
  m_majorRules.clear();
  const int step = 20 * m_nScale;
  // The remainder puts the first rule on a multiple of step. With a top of 25000 and a scale of
  // 100, step is 2000, the remainder 1000, and the first rule falls on row 10. The loop has no
  // condition of its own: it ends at the low tempo limit or at the bottom of the clip.
  for (int y = (m_nTopTempo % step) / m_nScale;; y += 20) {
    const int tempo = RowToTempo(y);
    if (tempo < kLowTempo || y >= clip.bottom) break;
    if (y < clip.top) continue;
    m_rules.push_back(RECT{clip.left, y, clip.right, y + 1});
  }
  if (zeroRow >= clip.top && zeroRow < clip.bottom) m_rules.push_back(RECT{clip.left, zeroRow, clip.right, zeroRow + 1});
  const LONG right = RightTick();
  if (CMeterKeyMap* meter = seq->GetMeterKeyMap()) {
    auto lines = [&](BOOL measures, std::vector<RECT>& out) {
      // Asking from one tick before the origin makes a line that lies exactly on the left edge
      // count. At origin zero the first line is simply tick 0, so the map is not asked about tick
      // -1.
      LONG t = m_nOrigin == 0 ? 0 : (measures ? meter->NextMeasure(m_nOrigin - 1) : meter->NextBeat(m_nOrigin - 1));
      for (; t < right;) {
        const int x = TimeToX(t - m_nOrigin);
        out.push_back(RECT{x, clip.top, x + 1, clip.bottom});
        const LONG next = measures ? meter->NextMeasure(t) : meter->NextBeat(t);
        // A map that fails to move forward would otherwise keep this loop running forever.
        if (next <= t) break;
        t = next;
      }
    };
    // Beat lines appear only while a pixel covers at most an eighth of m_nTimebase, otherwise they
    // would crowd together. With a timebase of 120 the limit is 15 ticks per pixel. Measure lines
    // are drawn at any zoom.
    if (XToTime(1) <= m_nTimebase / 8) lines(FALSE, m_rules);
    lines(TRUE, m_majorRules);
  }
  pDC->AfxFillRects(m_rules.data(), (int)m_rules.size(), GetScreenColor(kRules));
  pDC->AfxFillRects(m_majorRules.data(), (int)m_majorRules.size(), GetScreenColor(kMajorRules));
  CPen* oldPen = nullptr;
  // The staircase: each tempo held until the next entry.
  CTempoMap* map = seq->GetTempoMap();
  if (map && map->GetCount() > 0) {
    CPen values(PS_SOLID, 2, GetScreenColor(kValues));
    oldPen = pDC->SelectObject(&values);
    // The graph starts from the entry found for the left edge, and a negative index falls back to
    // the first entry.
    const int first = std::max(0, map->FindIndex(m_nOrigin));
    const CTempoEntry* e = map->GetEntry(first);
    int r = TempoToRow((int)e->nTempo), c = 0;
    pDC->MoveTo(0, r);
    // An entry lying at the left edge or later gets a small black square there. The old brush and
    // pen go back into the DC before the local ones are destroyed.
    if (e->nTick >= m_nOrigin) {
      CPen black(PS_SOLID, 1, RGB(0, 0, 0));
      CBrush blackBrush(RGB(0, 0, 0));
      CPen* p = pDC->SelectObject(&black);
      CBrush* b = pDC->SelectObject(&blackBrush);
      pDC->Rectangle(-1, r - 1, 2, r + 2);
      pDC->SelectObject(b);
      pDC->SelectObject(p);
      pDC->MoveTo(0, r);
    }
    // The staircase's corners as one polyline; steps of many changes in
    // one column give one point each.
    m_points.clear();
    m_points.push_back(POINT{0, r});
    auto lineTo = [&](int x, int y) {
      const POINT& at = m_points.back();
      if (at.x != x || at.y != y) m_points.push_back(POINT{x, y});
    };
    // Here c is the column where the current tempo began and r its row. The first lineTo draws the
    // riser into that tempo, the second holds it up to the next change. An entry past the right
    // edge has its column clamped to the window width, so its hold already reaches the edge, and c
    // = -1 then keeps the closing strokes below from running.
    for (int i = first + 1; i < map->GetCount(); ++i) {
      const CTempoEntry* n = map->GetEntry(i);
      const int x = TickToX(n->nTick);
      lineTo(c, r);
      lineTo(x, r);
      if (n->nTick > right) {
        c = -1;
        break;
      }
      c = x;
      r = TempoToRow((int)n->nTempo);
    }
    if (c >= 0) {
      lineTo(c, r);
      lineTo(W, r);
    }
    CompressColumns(m_points);
    if (m_points.size() > 1) pDC->Polyline(m_points.data(), (int)m_points.size());
  }
  if (oldPen) pDC->SelectObject(oldPen);
  // The time selection, inverted.
  LONG from = 0, thru = -1;
  // During a drag the tool's provisional range is shown in place of the document's selection. The
  // starting values, 0 and -1, form an empty range that fails the test below.
  if (m_bSelecting) {
    from = m_nDragFrom;
    thru = m_nDragThru;
  } else if (CTrkEvtSelection* sel = doc->GetSelection()) {
    from = sel->GetFrom();
    thru = sel->GetThru();
  }
  if (thru >= from && thru >= m_nOrigin && from <= right) {
    const int x0 = TimeToX(std::max<LONG>(from - m_nOrigin, 0)), x1 = TickToX(thru);
    if (x1 > x0) pDC->PatBlt(x0, clip.top, x1 - x0, clip.Height(), DSTINVERT);
  }
  pDC->AfxEndBatch();
  // Drawn last and by inversion, so that InvertNowLine can take the line away by drawing it again
  // without a repaint.
  if (m_nNow >= m_nOrigin && m_nNow < right) {
    const int x = TimeToX(m_nNow - m_nOrigin);
    const int oldRop = pDC->SetROP2(R2_NOT);
    pDC->MoveTo(x, 0);
    pDC->LineTo(x, H);
    pDC->SetROP2(oldRop);
  }
}

// Works in place: out never passes the read position, so no unread point is overwritten. Rows 10,
// 40, 5, 20, 30 in one column become 10, 5, 40, 30. Runs shorter than four stay as they are, and a
// point equal to the one before it is dropped, so a column keeps at most four points.
void CTempoView::CompressColumns(std::vector<POINT>& pts) {
  // A run of points in one column strokes that column from its highest to
  // its lowest row, whatever the order: first, the two extremes, last give
  // the same pixels.
  size_t out = 0;
  for (size_t i = 0; i < pts.size();) {
    size_t j = i + 1;
    LONG lo = pts[i].y, hi = pts[i].y;
    while (j < pts.size() && pts[j].x == pts[i].x) {
      lo = std::min(lo, pts[j].y);
      hi = std::max(hi, pts[j].y);
      j++;
    }
    const POINT run[4] = {pts[i], POINT{pts[i].x, lo}, POINT{pts[i].x, hi}, pts[j - 1]};
    const size_t n = j - i >= 4 ? 4 : j - i;
    const POINT* from = j - i >= 4 ? run : &pts[i];
    POINT keep[4];
    std::copy(from, from + n, keep);
    for (size_t k = 0; k < n; k++)
      if (out == 0 || pts[out - 1].x != keep[k].x || pts[out - 1].y != keep[k].y) pts[out++] = keep[k];
    i = j;
  }
  pts.resize(out);
}

// Drawing at the same tick twice restores the pixels, so calls must pair up with what is on the
// screen. The caller checks that t is in view.
void CTempoView::InvertNowLine(LONG t) {
  if (!m_hWnd) return;
  CClientDC dc(this);
  const int x = TimeToX(t - m_nOrigin);
  const int oldRop = dc.SetROP2(R2_NOT);
  dc.MoveTo(x, 0);
  dc.LineTo(x, ClientHeight());
  dc.SetROP2(oldRop);
}

void CTempoView::Repaint() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

// --- life ---

void CTempoView::OnInitialUpdate() {
  // The frame is found by climbing from the pane through its splitter and the window around that.
  // If the chain is different, the frame, ruler and labels stay null, and the code that uses them
  // tests for that.
  CWnd* splitter = GetParent();
  CWnd* outer = splitter ? splitter->GetParent() : nullptr;
  m_pFrame = outer ? dynamic_cast<CTempoViewFrame*>(outer->GetParent()) : nullptr;
  m_pRuler = m_pFrame ? m_pFrame->GetRuler() : nullptr;
  m_pLabels = m_pFrame ? m_pFrame->GetLabels() : nullptr;
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (seq) {
    m_nNow = seq->GetNow();
    m_nTimebase = seq->m_nTimebase;
  }
  m_nTopTempo = kTopTempo;
  if (m_pLabels) m_pLabels->m_nTopTempo = kTopTempo;
  m_bStretchAudio = FALSE;
  m_bSelecting = FALSE;
  SelectTool(TOOL_SELECT);
  // Puts the now time in the middle of the window, but never starts before tick 0. If the window
  // spans 4800 ticks, a now time of 6000 gives an origin of 3600, and one of 1000 gives 0. The
  // ruler must be known by this point, because XToTime depends on it.
  m_nOrigin = std::max<LONG>(0, m_nNow - XToTime(ClientWidth()) / 2);
  UpdateVScrollBar();
}

void CTempoView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  UpdateVScrollBar();
}

void CTempoView::OnUpdate(CView*, LPARAM lHint, CObject*) {
  switch (lHint) {
    case HINT_MARKERS:
    case HINT_TEMPO:
    case HINT_METERKEY:
    case HINT_SELECTION_RANGE:
    case HINT_APPEARANCE: Repaint(); break;
    case HINT_NOW_TIME: {
      CTarvelinDoc* doc = GetDocument();
      if (!doc || !m_hWnd) break;
      const LONG now = doc->GetSeq()->GetNow(), right = RightTick();
      const BOOL newShown = now >= m_nOrigin && now < right, oldShown = m_nNow >= m_nOrigin && m_nNow < right;
      // The old line is inverted away before the new one is drawn. If the time has not changed,
      // the two inversions cancel and the line stays. m_nNow must always name the line on the
      // screen, so it changes only after both.
      if (oldShown) InvertNowLine(m_nNow);
      if (newShown) InvertNowLine(now);
      m_nNow = now;
      break;
    }
    case HINT_TIMEBASE: {
      CTarvelinDoc* doc = GetDocument();
      if (!doc) break;
      const int oldTb = (int)(doc->GetSeq() ? m_nTimebase : 120);
      const int newTb = doc->GetSeq()->m_nTimebase;
      // Rescales the left edge so the same musical position stays there: going from 120 to 480
      // moves an origin of 960 to 3840. This needs the old timebase, which is why the view keeps
      // its own copy and replaces it only afterwards.
      if (oldTb > 0) m_nOrigin = MulDivTrunc(m_nOrigin, newTb, oldTb);
      m_nTimebase = newTb;
      Repaint();
      break;
    }
    default: break;
  }
}

// --- scrolling ---

BOOL CTempoView::ComputeVScroll(UINT nCode, int nPos, int nClientHeight, int nScale, int& nTop) {
  const int page = nClientHeight * nScale, line = page / 5, bottom = page + 1;
  const int old = nTop;
  switch (nCode) {
    case SB_LINEUP:
      if (nTop < kTopTempo) nTop = std::min(kTopTempo, nTop + line);
      break;
    case SB_LINEDOWN:
      if (nTop > bottom) nTop = std::max(0, nTop - line);
      break;
    case SB_PAGEUP:
      if (nTop < kTopTempo) nTop = nTop + page <= kTopTempo ? nTop + page : kTopTempo;
      break;
    case SB_PAGEDOWN:
      if (nTop > bottom) nTop = nTop - page >= bottom ? nTop - page : bottom;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nTop = kTopTempo - nPos; break;
    case SB_TOP: nTop = kTopTempo; break;
    case SB_BOTTOM:
      if (nTop > bottom) nTop = bottom;
      break;
    default: break;
  }
  return nTop != old;
}

// Caps the top and hands it to the labels pane, but repaints nothing: callers follow with
// AfterVerticalChange.
void CTempoView::SetTopTempo(int nTop) {
  m_nTopTempo = std::min<int>(nTop, kTopTempo);
  if (m_pLabels) m_pLabels->m_nTopTempo = m_nTopTempo;
}

void CTempoView::UpdateVScrollBar() {
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  CScrollBar* bar = splitter ? splitter->GetSharedScrollBar(SB_VERT, 1) : nullptr;
  if (!bar) return;
  // The bar runs in tempo units, with position 0 at kTopTempo and the page equal to the tempo span
  // the window shows.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, kTopTempo,
                (UINT)std::max(0, ClientHeight() * m_nScale), kTopTempo - m_nTopTempo, 0};
  bar->SetScrollInfo(&si, TRUE);
}

BOOL CTempoView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // The low byte holds the horizontal code and the high byte the vertical one, with 0xFF for an
  // axis that does not move. Both results are computed into locals first, so a call with bDoScroll
  // FALSE only answers whether the pane would move.
  const UINT h = LOBYTE(nScrollCode), v = HIBYTE(nScrollCode);
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  LONG origin = m_nOrigin;
  BOOL horz = FALSE;
  if (h != 0xFF && m_pRuler) {
    LONG pos = (LONG)nPos;
    if (h == SB_THUMBTRACK || h == SB_THUMBPOSITION)
      if (CScrollBar* bar = splitter ? splitter->GetSharedScrollBar(SB_HORZ, 1) : nullptr) {
        // A scroll message carries just 16 bits of thumb position, too few for a tick in a long
        // song, so the full value is read from the bar itself.
        SCROLLINFO si{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
        if (bar->GetScrollInfo(&si, SIF_POS | SIF_TRACKPOS)) pos = h == SB_THUMBTRACK ? si.nTrackPos : si.nPos;
      }
    horz = m_pRuler->ComputeHScroll(h, pos, TRUE, origin);
  }
  int top = m_nTopTempo;
  BOOL vert = FALSE;
  if (v != 0xFF) vert = ComputeVScroll(v, (int)nPos, ClientHeight(), m_nScale, top);
  if (!horz && !vert) return FALSE;
  if (!bDoScroll) return TRUE;
  m_nOrigin = origin;
  m_nTopTempo = top;
  Repaint();
  if (horz)
    if (CScrollBar* bar = splitter ? splitter->GetSharedScrollBar(SB_HORZ, 1) : nullptr) bar->SetScrollPos((int)m_nOrigin);
  UpdateVScrollBar();
  return TRUE;
}

BOOL CTempoView::ScrollPanes(UINT nScrollCode) {
  if (auto* sp = dynamic_cast<CSplitterWnd*>(GetParent())) return sp->DoScroll(this, nScrollCode, TRUE);
  return OnScroll(nScrollCode, 0, TRUE);
}

void CTempoView::OnHScroll(UINT code, UINT pos, CScrollBar*) { CSplitterWndEx::ScrollPane(this, code, pos, TRUE); }
void CTempoView::OnVScroll(UINT code, UINT pos, CScrollBar*) { CSplitterWndEx::ScrollPane(this, code, pos, FALSE); }

// --- vertical zoom ---

void CTempoView::AfterVerticalChange() {
  if (m_pLabels) m_pLabels->m_nTopTempo = m_nTopTempo;
  UpdateVScrollBar();
  Repaint();
  if (m_pLabels && m_pLabels->m_hWnd) {
    m_pLabels->Invalidate(TRUE);
    m_pLabels->UpdateWindow();
  }
}

// Keeps the tempo at mid-window in place. With 200 rows, a top of 20000 and a change of scale from
// 100 to 80, the top becomes 20000 - 10000 + 8000 = 18000, and the middle stays at 10000. The cap
// in SetTopTempo can shift it near the upper end. The old state goes onto the zoom history before
// anything changes; a scale out of range leaves no entry.
BOOL CTempoView::SetVerticalScale(int nScale) {
  if (nScale < 1 || nScale > kMaxScale) return FALSE;
  m_zoomHistory.push_back({m_nTopTempo, m_nScale});
  const int h = ClientHeight();
  const int top = m_nTopTempo - (h * m_nScale) / 2 + (h * nScale) / 2;
  m_nScale = nScale;
  SetTopTempo(top);
  AfterVerticalChange();
  return TRUE;
}

void CTempoView::ZoomInVertical(BOOL bShift) {
  if (m_nScale < 2) return;
  // Truncation makes each step at least one smaller, so 10 becomes 8 and 2 becomes 1. Shift jumps
  // straight to the finest scale.
  SetVerticalScale(bShift ? 1 : std::max(1, (int)(m_nScale * 0.8)));
  if (m_pFrame) m_pFrame->ShowVerticalScale(m_nScale);
}

void CTempoView::ZoomOutVertical(BOOL bShift) {
  if (m_nScale >= kMaxScale) return;
  int s = kMaxScale;
  // Grows the scale by a quarter, rounded up: 10 becomes (50 + 3) / 4 = 13. Shift goes directly to
  // kMaxScale.
  if (!bShift) s = m_nScale == 1 ? 2 : std::min(kMaxScale, (m_nScale * 5 + 3) / 4);
  SetVerticalScale(s);
  if (m_pFrame) m_pFrame->ShowVerticalScale(m_nScale);
}

// The ruler steps back first, even when there is no vertical step to undo. The restored state is
// not pushed again, so repeated calls walk further back.
void CTempoView::ZoomBack() {
  if (m_pRuler) m_pRuler->ZoomBack();
  if (m_zoomHistory.empty()) return;
  const CZoomStep step = m_zoomHistory.back();
  m_zoomHistory.pop_back();
  m_nScale = std::clamp(step.nScale, 1, (int)kMaxScale);
  SetTopTempo(step.nTopTempo);
  AfterVerticalChange();
}

void CTempoView::ZoomToTempoBand(int nHigh, int nLow) {
  if (nLow < 1) nLow = 0;
  m_zoomHistory.push_back({m_nTopTempo, m_nScale});
  // span is the tempo range now in view, held to at least 1 so a window without height cannot
  // cause a division by zero. With 200 rows at a scale of 100 it is 20000, and a band from 16000
  // to 12000 gives 100 * 4000 / 20000 = 20, which fills the 200 rows. The product is formed in
  // long long to avoid overflow.
  const int span = std::max(1, ClientHeight() * m_nScale);
  m_nScale = std::clamp((int)((long long)m_nScale * (nHigh - nLow) / span), 1, (int)kMaxScale);
  SetTopTempo(nHigh);
  AfterVerticalChange();
}

void CTempoView::CenterOnTempo(int nTempo) {
  SetTopTempo((ClientHeight() / 2) * m_nScale + nTempo);
  AfterVerticalChange();
}

// --- tools ---

void CTempoView::SetTool(CTool* pTool, int nKind) {
  // Takes ownership of pTool and destroys the previous tool along with any gesture state it held.
  m_pTool.reset(pTool);
  m_nToolKind = nKind;
}

void CTempoView::SelectTool(int nKind) {
  switch (nKind) {
    case TOOL_DRAW: SetTool(new CTempoToolFreeDraw, nKind); break;
    case TOOL_ERASE: SetTool(new CTempoToolErase, nKind); break;
    case TOOL_LINE: SetTool(new CTempoToolLineDraw, nKind); break;
    default: SetTool(new CGridToolSelect, TOOL_SELECT); break;
  }
}

void CTempoView::ToggleLasso() {
  // The lasso borrows the select tool, so the tool kind and cursor in use are saved on the way in
  // and put back on the way out.
  if (!m_bLasso) {
    m_hLassoCursor = GetCursor();
    m_nLassoToolKind = m_nToolKind;
    SelectTool(TOOL_SELECT);
    m_bLasso = TRUE;
  } else {
    SelectTool(m_nLassoToolKind);
    if (m_hLassoCursor) SetCursor(m_hLassoCursor);
    m_bLasso = FALSE;
  }
}

void CTempoView::SetDragRange(LONG nFrom, LONG nThru) {
  m_nDragFrom = nFrom;
  m_nDragThru = nThru;
}

void CTempoView::ShowCornerText(CPoint p) {
  const LONG tick = m_nOrigin + XToTime(std::max<LONG>(0, p.x));
  const int tempo = RowToTempo(p.y);
  // Mouse moves that stay on the same tick and tempo stop here, sparing the corner pane needless
  // redraws.
  if (tick == m_nCornerTick && tempo == m_nCornerTempo) return;
  m_nCornerTick = tick;
  m_nCornerTempo = tempo;
  CTarvelinDoc* doc = GetDocument();
  CString text, t;
  CPropTime((int)tick, 0, INT_MAX).ToString(text, doc ? doc->GetSeq() : nullptr);
  text += "\n";
  if (tempo >= kLowTempo) {
    CPropIntFix100(tempo).ToString(t, nullptr);
    text += t;
  }
  if (CEmptyPaneView* corner = m_pFrame ? m_pFrame->GetCorner() : nullptr; corner && corner->m_hWnd) {
    corner->SetWindowText(text);
    corner->Invalidate(TRUE);
  }
}

// --- mouse and keys ---

void CTempoView::OnLButtonDown(UINT flags, CPoint p) {
  m_bButtonDown = TRUE;
  if (m_pTool) m_pTool->OnLButtonDown(this, flags, p);
}

void CTempoView::OnLButtonUp(UINT flags, CPoint p) {
  m_bButtonDown = FALSE;
  if (m_pTool) m_pTool->OnLButtonUp(this, flags, p);
}

void CTempoView::OnRButtonDown(UINT flags, CPoint p) {
  // A right click reaches the tool only during a lasso drag with the left button down.
  if (m_bLasso && m_bButtonDown && m_pTool) m_pTool->OnRButtonDown(this, flags, p);
}

void CTempoView::OnMouseMove(UINT flags, CPoint p) {
  ShowCornerText(p);
  if (m_pTool) m_pTool->OnMouseMove(this, flags, p);
}

BOOL CTempoView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) {
    const BOOL r = CView::OnWndMsg(msg, w, l, result);
    if (m_pTool) m_pTool->OnCancelMode(this);
    return r;
  }
  return CView::OnWndMsg(msg, w, l, result);
}

void CTempoView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // Holding the capture means a gesture is under way. Scrolling then would move the graph beneath
  // it, so the scroll keys only beep. Escape and Delete end the gesture through the tool's
  // button-up handler, with special flags in place of real ones.
  const BOOL captured = GetCapture() == this;
  auto scroll = [&](UINT code, BOOL horz) {
    if (captured) {
      MessageBeep(0);
      return;
    }
    ScrollPanes(horz ? MAKEWORD(code, 0xFF) : MAKEWORD(0xFF, code));
  };
  CWnd* frame = m_pFrame;
  switch (ch) {
    case VK_ESCAPE:
      if (captured && m_pTool) m_pTool->OnLButtonUp(this, CTool::kCancelFlags, CPoint(0, 0));
      break;
    case VK_DELETE:
      if (captured) {
        if (m_pTool) m_pTool->OnLButtonUp(this, CTool::kDeleteFlags, CPoint(0, 0));
      } else if (CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr) {
        main->PostMessage(WM_COMMAND, kEditDelete, 0);
      }
      break;
    case VK_PRIOR: scroll(SB_PAGEUP, FALSE); break;
    case VK_NEXT: scroll(SB_PAGEDOWN, FALSE); break;
    case VK_HOME: scroll(SB_TOP, FALSE); break;
    case VK_END: scroll(SB_BOTTOM, FALSE); break;
    case VK_UP: scroll(SB_LINEUP, FALSE); break;
    case VK_DOWN: scroll(SB_LINEDOWN, FALSE); break;
    case VK_LEFT: scroll(SB_LINELEFT, TRUE); break;
    case VK_RIGHT: scroll(SB_LINERIGHT, TRUE); break;
    case 'G':
      if (m_pRuler && GetDocument()) m_pRuler->CenterOnTime(GetDocument()->GetSeq()->GetNow());
      break;
    case 'I':
      if (frame) {
        // Posted with notification code 2, the code InstallCommands registers for the vertical
        // buttons, so the key takes the same path as a button, Shift included.
        frame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_ZOOM_IN_VERT, 2), (LPARAM)m_hWnd);
        frame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_ZOOM_IN_HORZ, 2), (LPARAM)m_hWnd);
      }
      break;
    case 'O':
      if (frame) {
        frame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_ZOOM_OUT_VERT, 2), (LPARAM)m_hWnd);
        frame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_ZOOM_OUT_HORZ, 2), (LPARAM)m_hWnd);
      }
      break;
    case 'U': ZoomBack(); break;
    case 'Z':
      // Windows repeats the key-down message while a key is held; without this flag each repeat
      // would toggle the lasso again.
      if (!m_bZHeld) {
        m_bZHeld = TRUE;
        if (m_pFrame) {
          m_pFrame->SetLassoButton(TRUE);
          m_pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_LASSO, 0), 0);
        }
      }
      break;
    default: break;
  }
  CView::OnKeyDown(ch, repeat, flags);
}

void CTempoView::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (ch == 'Z') {
    m_bZHeld = FALSE;
    // Letting go of Z in the middle of a drag clears the flag but leaves the lasso on, so the drag
    // does not lose its tool.
    if (!m_bButtonDown && m_pFrame) {
      m_pFrame->SetLassoButton(FALSE);
      m_pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_LASSO, 0), 0);
    }
  }
  CView::OnKeyUp(ch, repeat, flags);
}

void CTempoView::InstallCommands() {
  struct ToolCmd {
    UINT id;
    int kind;
  };
  static const ToolCmd kTools[] = {
      {ID_TEMPO_SELECT, TOOL_SELECT}, {ID_TEMPO_DRAW, TOOL_DRAW}, {ID_TEMPO_ERASE, TOOL_ERASE}, {ID_TEMPO_LINE, TOOL_LINE}};
  for (const ToolCmd& t : kTools) {
    // The handlers run long after this loop has ended, so they capture the kind by value.
    const int kind = t.kind;
    OnCommandId(t.id, [this, kind] {
      SelectTool(kind);
      if (m_pFrame) m_pFrame->CheckToolButton(kind);
    });
    OnUpdateCommandUI(t.id, [this, kind](CCmdUI* ui) {
      ui->Enable(TRUE);
      ui->SetCheck(m_nToolKind == kind ? 1 : 0);
    });
  }
  // Nothing stretches audio in this program: the button is there and does nothing.
  OnCommandId(ID_TEMPO_STRETCH_AUDIO, [] {});
  OnUpdateCommandUI(ID_TEMPO_STRETCH_AUDIO, [](CCmdUI*) {});
  OnControlNotify(ID_TEMPO_ZOOM_IN_VERT, 2, [this] { ZoomInVertical(ShiftHeld()); });
  OnControlNotify(ID_TEMPO_ZOOM_OUT_VERT, 2, [this] { ZoomOutVertical(ShiftHeld()); });
  // These limits match the early returns in ZoomInVertical and ZoomOutVertical, so a button is
  // enabled exactly when it can change the scale.
  OnUpdateCommandUI(ID_TEMPO_ZOOM_IN_VERT, [this](CCmdUI* ui) { ui->Enable(m_nScale >= 2); });
  OnUpdateCommandUI(ID_TEMPO_ZOOM_OUT_VERT, [this](CCmdUI* ui) { ui->Enable(m_nScale < kMaxScale); });
}
