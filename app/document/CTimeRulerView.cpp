/*
 * Draws a song's time ruler and turns mouse and key input into changes of markers, loop and punch
 * points, selection, Now time and zoom. Drawing, hit tests and scrolling share one mapping:
 * m_nZoom pixels for m_nTimebase ticks, counted from m_nOrigin at the left edge. A press picks a
 * drag mode, moves show feedback by inverting pixels, and the release makes the edit, after which
 * OnCancelMode resets the state. An inverted line goes away only when it is inverted again at the
 * same place, so each one needs its matching erase. In a splitter, scrolling goes through the
 * column's shared bar.
 */
#include "CTimeRulerView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AfxCtrl.h"
#include "AfxCursor.h"
#include "AfxGdi.h"
#include "CAppShell.h"
#include "CAppViewMixIn.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "CDocCommandHooks.h"
#include "CMenu.h"
#include "CMeterKeyMap.h"
#include "CPlaybackSuspend.h"
#include "CRemoveMarker.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CSplitterWnd.h"
#include "CTarvelinDoc.h"
#include "CToolBar.h"
#include "CTrkEvtSelection.h"
#include "CWinApp.h"
#include "CursorRes.h"
#include "DocHints.h"
#include "RulerMarkerOps.h"
#include "IZoomControl.h"
#include "ScreenColors.h"
#include "TimeRulerRes.h"
#include "VnxDraw.h"
#include "win32/Win32Beep.h"

IMPLEMENT_DYNCREATE(CTimeRulerView, CView)

namespace {
// Screen-colour slots of the ruler's marks.
constexpr int kMarkerColour = 19, kLoopColour = 20, kPunchColour = 21;
// Pixels the pointer moves from the press before a press becomes a drag.
constexpr int kDragDistance = 3;
constexpr UINT kAutoRepeatMs = 100;

// The sign bit of GetKeyState tells that the key is down; the low bit, used for Scroll Lock in
// OnUpdate, tells whether it is toggled on.
BOOL ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
BOOL Playing() { return CAppShell::Get() && CAppShell::Get()->m_bPlaying; }

HCURSOR LoadProgramCursor(UINT id) { return LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)); }
}  // namespace

CTimeRulerView::CTimeRulerView() : m_snapGrid(FALSE, FALSE) {
  m_hTableTop = LoadProgramCursor(IDC_CURSOR_TABLETOP);
  m_hMarkerDrag = LoadProgramCursor(IDC_CURSOR_MARKERDRAG);
  m_hMarkerCopy = LoadProgramCursor(IDC_CURSOR_MARKERCOPY);
  m_hMarkerMove = LoadProgramCursor(IDC_CURSOR_MARKERMOVE);
  OnCommandId(ID_SNAP_TO_GRID, [this] { OnSnapToGrid(); });
  OnUpdateCommandUI(ID_SNAP_TO_GRID, [this](CCmdUI* ui) { ui->SetCheck(m_snapGrid.m_bOn ? 1 : 0); });
  OnCommandId(ID_SNAP_PROPERTIES, [this] { EditSnap(nullptr); });
  // The panes post the zoom commands from their keyboard handlers with code 2.
  OnControlNotify(ID_ZOOM_IN_HORZ, 2, [this] { OnZoomIn(); });
  OnControlNotify(ID_ZOOM_OUT_HORZ, 2, [this] { OnZoomOut(); });
  OnUpdateCommandUI(ID_ZOOM_IN_HORZ, [this](CCmdUI* ui) { ui->Enable(m_nZoom < m_nMaxZoom); });
  OnUpdateCommandUI(ID_ZOOM_OUT_HORZ, [this](CCmdUI* ui) { ui->Enable(m_nZoom >= 2); });
}

CTimeRulerView::~CTimeRulerView() {
  for (HCURSOR h : {m_hTableTop, m_hMarkerDrag, m_hMarkerCopy, m_hMarkerMove})
    if (h) DestroyCursor(h);
}

CTarvelinDoc* CTimeRulerView::GetDocument() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

// ---- coordinates

int CTimeRulerView::TimeToX(LONG t) const {
  // Takes a distance from the origin, so callers subtract m_nOrigin first. At timebase 480 and
  // zoom 40, 960 ticks give 960 * 40 / 480 = 80 pixels. The product is 64-bit so late times do not
  // overflow, and the clamp makes all far-off times share one edge value, which still lies outside
  // an ordinary pane.
  const long long x = (long long)t * m_nZoom / std::max(1, m_nTimebase);
  return (int)std::clamp<long long>(x, -32768, 32767);
}

// Gives a length in ticks, without the origin. Both conversions cut fractions, so a round trip can
// lose a pixel: at timebase 480 and zoom 7, x = 1 gives 68 ticks, and 68 ticks give x = 0.
LONG CTimeRulerView::XToTime(int x) const { return (LONG)((long long)x * m_nTimebase / std::max(1, m_nZoom)); }

CRect CTimeRulerView::ClientRect() const {
  CRect rc(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&rc);
  return rc;
}

int CTimeRulerView::ClientWidth() const { return ClientRect().Width(); }

LONG CTimeRulerView::GetPaneSpan() const { return XToTime(ClientWidth()); }

int CTimeRulerView::GetRowHeight() const { return std::max(8, g_nLineHeight > 0 ? g_nLineHeight : 16); }

int CTimeRulerView::GetFlagWidth() const { return g_nAveCharWidth > 0 ? g_nAveCharWidth : 7; }

CSplitterWnd* CTimeRulerView::Splitter() const { return dynamic_cast<CSplitterWnd*>(GetParent()); }

int CTimeRulerView::Column() const {
  int row = 0, col = 1;
  // A view outside a splitter counts as column 1; col is set again because the failed call was
  // given its address.
  if (CSplitterWnd* s = Splitter(); !s || !s->IsChildPane(this, &row, &col)) col = 1;
  return col;
}

CScrollBar* CTimeRulerView::HorzBar() const {
  CSplitterWnd* s = Splitter();
  return s ? s->GetSharedScrollBar(SB_HORZ, Column()) : nullptr;
}

BOOL CTimeRulerView::ComputeHScroll(UINT nCode, LONG nPos, BOOL bDoScroll, LONG& nOrigin) {
  const LONG S = GetPaneSpan();
  // A line step is m_nLineBeats beats. OnLButtonDown sets 4 and the release or a cancel sets 1, so
  // at timebase 480 a drag scrolls by 1920 ticks and an arrow click after it by 480.
  const LONG L = (LONG)m_nLineBeats * m_nTimebase;
  LONG to = nOrigin;
  BOOL changed = FALSE;
  switch (nCode) {
    case SB_LINELEFT:
      changed = nOrigin >= 1;
      to = std::max<LONG>(nOrigin - L, 0);
      break;
    case SB_LINERIGHT:
      changed = TRUE;
      to = nOrigin + L;
      break;
    case SB_PAGELEFT:
      // Less than a page from the start, the page step is cut to end at 0. Moves to the right have
      // no upper limit here.
      if (nOrigin >= S) {
        changed = TRUE;
        to = nOrigin - S;
      } else if (nOrigin >= 1) {
        changed = TRUE;
        to = 0;
      }
      break;
    case SB_PAGERIGHT:
      changed = TRUE;
      to = nOrigin + S;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      changed = nOrigin != nPos;
      to = nPos;
      break;
    case SB_LEFT:
      changed = nOrigin >= 1;
      to = 0;
      break;
    case SB_RIGHT: {
      CTarvelinDoc* pDoc = GetDocument();
      const LONG end = pDoc && pDoc->GetSeq() ? pDoc->GetSeq()->GetEndTime() : 0;
      changed = nOrigin != end;
      to = end;
      break;
    }
    default: return FALSE;
  }
  // The origin is written only with bDoScroll, so a caller can ask whether a scroll would change
  // anything without moving the view.
  if (changed && bDoScroll) nOrigin = to;
  return changed;
}

BOOL CTimeRulerView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // The low byte holds the horizontal code and the high byte the vertical one, which the ruler
  // ignores. 0xFF means no scroll in that direction, which is why callers here pass MAKEWORD(code,
  // 0xFF).
  const UINT code = LOBYTE(nScrollCode);
  if (code == 0xFF) return FALSE;
  LONG pos = (LONG)nPos;
  // A thumb reaches the panes through the splitter without its position:
  // the column's shared bar holds it.
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
    if (CScrollBar* bar = HorzBar()) pos = bar->GetScrollPos();
  const BOOL changed = ComputeHScroll(code, pos, bDoScroll, m_nOrigin);
  if (changed && bDoScroll) {
    Invalidate(TRUE);
    UpdateWindow();
    if (CScrollBar* bar = HorzBar()) bar->SetScrollPos((int)m_nOrigin);
  }
  return changed;
}

void CTimeRulerView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  OnScroll(MAKEWORD(code, 0xFF), bar ? (UINT)bar->GetScrollPos() : pos, TRUE);
}

void CTimeRulerView::UpdateScrollBar() {
  CSplitterWnd* s = Splitter();
  if (!s) return;
  if (CScrollBar* vert = s->GetSharedScrollBar(SB_VERT, 0); vert && vert->IsWindowEnabled()) {
    vert->SetScrollRange(0, 0);
    vert->EnableWindow(FALSE);
  }
  if (CScrollBar* bar = HorzBar()) {
    CTarvelinDoc* pDoc = GetDocument();
    const LONG end = pDoc && pDoc->GetSeq() ? pDoc->GetSeq()->GetEndTime() : 0;
    // The range runs one pane past the song's end, so the end itself can be brought to the left
    // edge. The sum is made in 64 bits and cut to what an int holds.
    bar->SetScrollRange(0, (int)std::min<long long>((long long)end + GetPaneSpan(), 0x7FFFFFFF));
    bar->SetScrollPos((int)m_nOrigin);
  }
}

void CTimeRulerView::ScrollColumnTo(LONG t) {
  CSplitterWnd* s = Splitter();
  CScrollBar* bar = HorzBar();
  if (bar) {
    int lo = 0, hi = 0;
    bar->GetScrollRange(&lo, &hi);
    // A scroll bar cuts a position to its range. The panes read their target back from this bar,
    // so without the wider range they would stop short of t.
    if (t > hi) bar->SetScrollRange(lo, (int)t);
    bar->SetScrollPos((int)t);
  }
  if (s && bar) {
    // The splitter takes the whole column along, this view included. Without a splitter or a bar
    // the view moves and repaints itself.
    s->DoScroll(this, MAKEWORD(SB_THUMBPOSITION, 0xFF), TRUE);
  } else if (ComputeHScroll(SB_THUMBPOSITION, t, TRUE, m_nOrigin)) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

// ---- zoom

void CTimeRulerView::PushZoomStep() {
  try {
    // The newest step stands at the front. Callers push before they change the zoom or the origin,
    // so the step holds the view that ZoomBack returns to.
    m_zoomHistory.insert(m_zoomHistory.begin(), CZoomHistoryStep{m_nZoom, m_nOrigin});
  } catch (const std::bad_alloc&) {
    // The step is dropped; zooming goes on.
  }
}

BOOL CTimeRulerView::NowVisible(LONG nNow) const { return m_nOrigin <= nNow && nNow <= m_nOrigin + GetPaneSpan(); }

void CTimeRulerView::ShowZoomOnFader() {
  if (CSplitterWnd* s = Splitter())
    if (auto* fader = dynamic_cast<IZoomControl*>(s->GetDlgItem(IDC_HORZ_ZOOM_FADER))) fader->SetPos((float)m_nZoom, TRUE);
}

void CTimeRulerView::SetOrigin(LONG t) {
  // The caller must have set m_nZoom already, since the fader takes its position from it.
  ShowZoomOnFader();
  if (CSplitterWnd* s = Splitter()) {
    for (int r = 0; r < s->GetRowCount(); ++r)
      if (CWnd* pane = s->GetPane(r, Column())) pane->Invalidate(TRUE);
  }
  ScrollColumnTo(t);
}

void CTimeRulerView::SetZoom(int nZoom) {
  if (nZoom < 1 || nZoom > m_nMaxZoom || nZoom == m_nZoom) return;
  PushZoomStep();
  // Asked before m_nZoom changes, as the pane's span depends on it. A Now line that was in view is
  // then centred at the new zoom: with Now 9600, width 800, timebase 480 and zoom 40 the origin
  // becomes 9600 - 400 * 480 / 40 = 4800. Otherwise the origin stays.
  const BOOL nowVisible = NowVisible(m_nNow);
  m_nZoom = nZoom;
  LONG origin = m_nOrigin;
  if (nowVisible) origin = std::max<LONG>(0, m_nNow - XToTime(ClientWidth() / 2));
  SetOrigin(origin);
}

void CTimeRulerView::ZoomBack() {
  if (m_zoomHistory.empty()) return;
  const CZoomHistoryStep step = m_zoomHistory.front();
  m_zoomHistory.erase(m_zoomHistory.begin());
  // Set directly and not through SetZoom, which would push a new step and make the history run in
  // circles.
  m_nZoom = step.nZoom;
  SetOrigin(step.nOrigin);
}

void CTimeRulerView::ZoomToRange(LONG nFrom, LONG nTo) {
  if (nFrom == nTo) return;
  // The zoom that makes the range fill the pane: 800 pixels for 9600 ticks at timebase 480 give
  // 800 * 480 / 9600 = 40. The test above keeps the division from zero, and a reversed range comes
  // out negative and is refused below, before anything has changed.
  const int zoom = (int)((long long)ClientWidth() * m_nTimebase / ((long long)nTo - nFrom));
  if (zoom < 1 || zoom > m_nMaxZoom) return;
  PushZoomStep();
  m_nZoom = zoom;
  // As every zoom change does: the fader shows it and the column repaints
  // (a range starting at the origin scrolls nothing).
  SetOrigin(nFrom);
  if (CTarvelinDoc* pDoc = GetDocument(); pDoc && pDoc->GetSeq()) {
    // The Now time goes to the middle of the range, and only after the scroll, so the hint finds
    // it already in view here and causes no second scroll.
    const LONG now = nFrom + (nTo - nFrom) / 2;
    pDoc->GetSeq()->SetNow(now);
    pDoc->NotifyViews(nullptr, HINT_NOW_TIME, now);
  }
}

void CTimeRulerView::CenterOnTime(LONG t) {
  const LONG S = XToTime(ClientWidth());
  // The range is one pane wide at the present zoom, so ZoomToRange keeps the zoom, rounding aside,
  // and mainly scrolls. Near the song's start the range is held at 0.
  const LONG start = std::max<LONG>(t - S / 2, 0);
  ZoomToRange(start, start + S);
}

void CTimeRulerView::OnZoomIn() {
  if (m_nZoom >= m_nMaxZoom) return;
  if (ShiftDown()) {
    SetZoom(m_nMaxZoom);
    return;
  }
  const float grown = std::min((float)m_nMaxZoom, (float)m_nZoom * 1.25f);
  // Rounding up makes the smallest zooms move: 1 * 1.25 cut to an int would stay 1, and SetZoom
  // ignores an unchanged zoom. OnZoomOut rounds down for the same reason. Zoom 10 goes to 13, and
  // 13 goes back to 10.
  SetZoom((int)std::ceil(grown));
}

void CTimeRulerView::OnZoomOut() {
  if (m_nZoom < 2) return;
  if (ShiftDown()) {
    SetZoom(1);
    return;
  }
  const float shrunk = std::max(1.0f, (float)m_nZoom * 0.8f);
  SetZoom((int)std::floor(shrunk));
}

void CTimeRulerView::OnSnapToGrid() {
  if (ShiftDown())
    EditSnap(nullptr);
  else
    m_snapGrid.m_bOn = !m_snapGrid.m_bOn;
}

BOOL CTimeRulerView::EditSnap(const POINT* pAt) {
  if (!m_snapGrid.DoSnapDialog(-1, -1, &m_bSnapMoveTo, pAt, this)) return FALSE;
  // Accepting the dialog also switches the grid on; Cancel leaves it as it was.
  m_snapGrid.m_bOn = TRUE;
  return TRUE;
}

// ---- the view

void CTimeRulerView::OnInitialUpdate() {
  CTarvelinDoc* pDoc = GetDocument();
  CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
  if (pSeq) {
    m_nNow = pSeq->GetNow();
    m_nTimebase = pSeq->m_nTimebase;
    m_snapGrid.m_nTimebase = m_nTimebase;
  }
  // The song's timebase must be in place by now, because the pane's span is worked out with it.
  m_nOrigin = std::max<LONG>(0, m_nNow - GetPaneSpan() / 2);
  m_snapGrid.SetOwner(pDoc);
  // A grid that is on but has no length yet (-1) gets four beats, 1920 ticks at timebase 480.
  if (m_snapGrid.m_bOn && m_snapGrid.m_nLength == -1) m_snapGrid.m_nLength = 4L * m_nTimebase;
  UpdateScrollBar();
  CView::OnInitialUpdate();
}

void CTimeRulerView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  UpdateScrollBar();
}

void CTimeRulerView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  const LPARAM lParam = (LPARAM)pHint;
  CTarvelinDoc* pDoc = GetDocument();
  CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
  switch ((int)lHint) {
    case HINT_MARKERS:
    case HINT_TEMPO:
      // OnDraw and HitMarker stop at the first marker that lies too late, and RulerRegionAt takes
      // the next entry as the next in time. All of them need the list in time order before the
      // repaint.
      if (pSeq && pSeq->GetMarkers()) pSeq->GetMarkers()->Sort();
      Invalidate(TRUE);
      return;
    // These hints change nothing the ruler shows. A code that is not listed in this switch falls
    // to the default, which refreshes the scroll bar and the whole view.
    case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 16: case 17: case 20: case 21: case 22:
      return;
    case HINT_SELECTION_RANGE: {
      const auto* ranges = reinterpret_cast<const CSelRange*>(lParam);
      if (!ranges) {
        Invalidate(TRUE);
        return;
      }
      // The columns of either range that the other does not cover.
      const CRect client = ClientRect();
      auto span = [&](const CSelRange& r) {
        return CRect(TimeToX(r.nFrom - m_nOrigin), GetRowHeight(), TimeToX(r.nThru - m_nOrigin), client.bottom);
      };
      const CRect a = span(ranges[0]), b = span(ranges[1]);
      // Each range is compared with the other in turn, so their order in the array does not
      // matter. With pixels 100-300 and 200-400 the first pass repaints 100-200 and the second
      // 300-400; the shared 200-300 stays untouched.
      for (const auto& pair : {std::make_pair(a, b), std::make_pair(b, a)}) {
        const CRect& r = pair.first;
        const CRect& o = pair.second;
        if (r.Width() <= 0) continue;
        if (o.Width() <= 0 || o.right <= r.left || o.left >= r.right) {
          InvalidateRect(&r, TRUE);
          continue;
        }
        if (r.left < o.left) {
          CRect part(r.left, r.top, o.left, r.bottom);
          InvalidateRect(&part, TRUE);
        }
        if (r.right > o.right) {
          CRect part(o.right, r.top, r.right, r.bottom);
          InvalidateRect(&part, TRUE);
        }
      }
      UpdateWindow();
      return;
    }
    case HINT_NOW_TIME: {
      const LONG t = (LONG)lParam;
      if (!NowVisible(t)) {
        // With Scroll Lock off the column follows Now and centres it; with it on the view stays
        // and only the old line is erased. m_nNow is set before the scroll, because the scroll
        // repaints at once and OnDraw draws the line from it.
        if (!(GetKeyState(VK_SCROLL) & 1)) {
          m_nNow = t;
          ScrollColumnTo(std::max<LONG>(0, t - GetPaneSpan() / 2));
        } else {
          if (NowVisible(m_nNow)) InvertNowLine(m_nNow);
          m_nNow = t;
        }
        return;
      }
      // Several ticks share a pixel column, 12 of them at timebase 480 and zoom 40. The line then
      // stays as it is and only the stored time moves on.
      if (NowVisible(m_nNow) && TimeToX(t - m_nOrigin) == TimeToX(m_nNow - m_nOrigin)) {
        m_nNow = t;
        return;
      }
      // The old line is erased from m_nNow, so the new time is stored afterwards. -1 stands for an
      // old line out of view, which InvertNowLine skips.
      InvertNowLine(NowVisible(m_nNow) ? m_nNow : -1, t);
      m_nNow = t;
      return;
    }
    case HINT_TRACK_CONTENTS:
    case HINT_TRACKS_SHIFTED:
    case HINT_TRACKS_RENUMBERED:
      UpdateScrollBar();
      return;
    case HINT_TIMEBASE: {
      // The low word is the old timebase and the high word the new one. Origin and Now are scaled
      // so the same musical place stays in view: from 480 to 960 an origin of 9600 becomes 19200.
      const int nOld = LOWORD(lParam), nNew = HIWORD(lParam);
      if (nOld > 0 && nNew > 0) {
        m_nTimebase = nNew;
        m_nOrigin = (LONG)((long long)m_nOrigin * nNew / nOld);
        m_nNow = (LONG)((long long)m_nNow * nNew / nOld);
        m_snapGrid.OnTimebaseChange(nOld, nNew);
      }
      Invalidate(TRUE);
      return;
    }
    default:
      UpdateScrollBar();
      Invalidate(TRUE);
      return;
  }
}

// ---- drawing

BOOL CTimeRulerView::LoopShown() const {
  CTarvelinDoc* pDoc = GetDocument();
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  // The two points show for stop-at-end as well as for looping. HitLoop asks the same question, so
  // points that are not drawn cannot be grabbed.
  return s && (s->m_Shuttle.bStopAtEnd || s->m_Shuttle.bLoop);
}

BOOL CTimeRulerView::PunchOn() const {
  CTarvelinDoc* pDoc = GetDocument();
  CSeq* s = pDoc ? pDoc->GetSeq() : nullptr;
  return s && s->m_bRecAutoPunch;
}

namespace {
// The start of measure m (from 1); a song without a meter counts in 4/4.
LONG MeasureStart(const CSeq* s, int m) {
  const CMeterKeyMap* map = s ? s->GetMeterKeyMap() : nullptr;
  if (map && map->GetCount() > 0) return map->MbtToTicks(m, 1, 0);
  return (LONG)(m - 1) * 4 * (s ? s->m_nTimebase : 120);
}
int MeasureOf(const CSeq* s, LONG t) {
  const CMeterKeyMap* map = s ? s->GetMeterKeyMap() : nullptr;
  if (map && map->GetCount() > 0) return map->TicksToMeasure(t);
  // The reverse of MeasureStart in 4/4: at timebase 480 a measure has 1920 ticks, so tick 3839
  // lies in measure 2 and tick 3840 starts measure 3.
  return (int)(t / (4L * (s ? s->m_nTimebase : 120))) + 1;
}

void FillTriangle(CDC* pDC, POINT a, POINT b, POINT c) {
  POINT pts[3] = {a, b, c};
  pDC->Polygon(pts, 3);
}
}  // namespace

// The first row of height H holds the flags, the second the measure numbers and the selection. The
// selection and the Now line come last and are inverted over the finished picture, so the mouse
// and hint handlers can take them off by inverting the same rectangles again.
void CTimeRulerView::OnDraw(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  const int H = GetRowHeight(), W = GetFlagWidth();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  pDC->FillSolidRect(&clip, face);
  CTarvelinDoc* pDoc = GetDocument();
  CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
  if (!pSeq) return;
  const LONG E = m_nOrigin + XToTime(clip.right);
  CFont* oldFont = pDC->SelectObject(&g_fontNormal);
  auto vline = [&](int x, COLORREF c) {
    pDC->FillSolidRect(x, std::max<int>(clip.top, H / 2), 1, clip.bottom - std::max<int>(clip.top, H / 2), c);
  };
  // Markers: flag, name, line.
  if (CMarkerList* markers = pSeq->GetMarkers(); markers && markers->GetCount() > 0) {
    const COLORREF c = GetScreenColor(kMarkerColour);
    pDC->SetTextColor(c);
    pDC->SetBkColor(face);
    pDC->SetBkMode(OPAQUE);
    // The walk starts with the marker at or before the origin, since the name of a marker left of
    // the edge can reach into view.
    for (int i = markers->FindAtOrBefore(m_nOrigin); i < markers->GetCount(); ++i) {
      const CMarkerEntry* m = markers->GetAt(i);
      const LONG t = markers->GetTicks(*m);
      if (t > E) break;
      const int x = TimeToX(t - m_nOrigin);
      pDC->FillSolidRect(x, H / 4, W, 3 * H / 4 - H / 4, c);
      pDC->TextOut(x + 5 * W / 4, 1, m->strName.c_str(), (int)m->strName.size());
      vline(x, c);
    }
  }
  auto marks = [&](int colour, auto draw) {
    const COLORREF c = GetScreenColor(colour);
    CPen pen(PS_SOLID, 1, c);
    CBrush brush(c);
    CPen* op = pDC->SelectObject(&pen);
    CBrush* ob = pDC->SelectObject(&brush);
    draw(c);
    // The old pen and brush go back before the new ones are destroyed at the end of the lambda, as
    // GDI does not delete an object that is still selected into a context.
    pDC->SelectObject(op);
    pDC->SelectObject(ob);
  };
  if (LoopShown())
    marks(kLoopColour, [&](COLORREF c) {
      const int mid = H / 4 + (3 * H / 4 - H / 4) / 2;
      for (int end = 0; end < 2; ++end) {
        const LONG t = end ? pSeq->m_Shuttle.nEnd : pSeq->m_Shuttle.nStart;
        if (t < m_nOrigin || t > E) continue;
        const int x = TimeToX(t - m_nOrigin);
        // The start's triangle points right and the end's points left, so the two face into the
        // loop.
        FillTriangle(pDC, {x, H / 4}, {x, 3 * H / 4}, {end ? x - W : x + W, mid});
        vline(x, c);
      }
    });
  if (PunchOn())
    marks(kPunchColour, [&](COLORREF c) {
      for (int out = 0; out < 2; ++out) {
        const LONG t = out ? pSeq->m_nPunchOut : pSeq->m_nPunchIn;
        if (t < m_nOrigin || t > E) continue;
        const int x = TimeToX(t - m_nOrigin);
        if (!out)
          FillTriangle(pDC, {x, 13 * H / 16}, {x - W / 2, H / 4}, {x - W / 2 + W, H / 4});
        else
          FillTriangle(pDC, {x, H / 4}, {x - W / 2, 13 * H / 16}, {x - W / 2 + W, 13 * H / 16});
        vline(x, c);
      }
    });
  // Measure numbers in groups of n measures, wide enough for four digits.
  {
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkColor(face);
    const int w4 = pDC->GetTextExtent("00000", 4).cx;
    const int p = std::max(1, TimeToX(4L * m_nTimebase));
    // Takes the fewest measures whose width exceeds four digits. With w4 = 28, measures of 80
    // pixels are numbered singly, while measures of 12 give (28 + 12) / 12 = 3 to a group, 36
    // pixels wide.
    const int n = std::max(1, (w4 + p) / p);
    int m = MeasureOf(pSeq, m_nOrigin);
    // Groups start at 1, 1 + n, 1 + 2n and so on, so the same measures carry numbers wherever the
    // view is scrolled. With n = 3, measure 5 falls back to 1 + (4 / 3) * 3 = 4.
    m = 1 + ((m - 1) / n) * n;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The first group is drawn in any case, as it may begin left of the origin. The count ends the
    // loop even if the measure starts stop advancing.
    for (int guard = 0; guard < 100000; ++guard, m += n) {
      const LONG start = MeasureStart(pSeq, m);
      if (start >= E && guard > 0) break;
      const int x = TimeToX(start - m_nOrigin);
      char label[16];
      const int len = std::snprintf(label, sizeof label, "%d", m);
      pDC->TextOut(x + 1, H, label, len);
      for (int k = 1; k < n; ++k) {
        const int xt = TimeToX(MeasureStart(pSeq, m + k) - m_nOrigin);
        pDC->FillSolidRect(xt, H + H / 2, 1, 2 * H - (H + H / 2), shadow);
      }
      const LONG groupEnd = MeasureStart(pSeq, m + n);
      const int xe = TimeToX(groupEnd - m_nOrigin);
      pDC->Draw3dRect(x, H, xe - x, H, light, shadow);
      if (groupEnd >= E) break;
    }
  }
  pDC->SelectObject(oldFont);
  // While a new band is dragged, InvertBand shows it in this row, and the stored selection would
  // be inverted on top of it.
  if (m_nDragMode != ModeSelecting)
    if (CTrkEvtSelection* sel = pDoc->GetSelection()) InvertRange(pDC, sel->GetFrom(), sel->GetThru());
  if (NowVisible(m_nNow)) {
    const int x = TimeToX(m_nNow - m_nOrigin);
    CRect line(x, 0, x + 1, ClientRect().bottom);
    pDC->InvertRect(&line);
  }
}

void CTimeRulerView::InvertRange(CDC* pDC, LONG nFrom, LONG nThru) {
  const int H = GetRowHeight();
  CRect r(TimeToX(nFrom - m_nOrigin), H, TimeToX(nThru - m_nOrigin), 2 * H);
  if (r.Width() > 0) pDC->InvertRect(&r);
}

void CTimeRulerView::InvertNowLine(LONG nNow, LONG nNew) {
  // The old line and the new one through one context: a Now move costs
  // one of them.
  if (!m_hWnd) return;
  CClientDC dc(this);
  const int bottom = ClientRect().bottom;
  for (const LONG t : {nNow, nNew}) {
    if (t < 0) continue;
    const int x = TimeToX(t - m_nOrigin);
    CRect line(x, 0, x + 1, bottom);
    dc.InvertRect(&line);
  }
}

void CTimeRulerView::InvertDragLine(int x) {
  CClientDC dc(this);
  CRect line(x, 0, x + 1, 2 * GetRowHeight());
  dc.InvertRect(&line);
}

int CTimeRulerView::SnappedX(int x) const {
  if (!m_snapGrid.IsActive()) return std::max(x, 0);
  // Goes from pixel to time, snaps, and goes back to a pixel, so feedback appears where the
  // release will act and not under the pointer.
  return std::max(0, TimeToX(Snap(std::max<LONG>(0, TimeAtX(x))) - m_nOrigin));
}

void CTimeRulerView::InvertBand() {
  const int H = GetRowHeight();
  // Called once to erase the band and again, after m_rcBand.right has changed, to draw it. Both
  // calls must find the same edges for the same band, so the snapping happens here and
  // m_rcBand.right keeps the raw pointer position.
  int a = SnappedX(m_rcBand.left), b = SnappedX(m_rcBand.right);
  if (a > b) std::swap(a, b);
  if (a == b) return;
  CClientDC dc(this);
  CRect r(a, H, b, 2 * H);
  dc.InvertRect(&r);
}

void CTimeRulerView::RepaintBelowMarkerRow() {
  CRect r = ClientRect();
  r.top = GetRowHeight();
  InvalidateRect(&r, TRUE);
  UpdateWindow();
}

// ---- hit tests

int CTimeRulerView::HitMarker(LONG t) const {
  CTarvelinDoc* pDoc = GetDocument();
  CMarkerList* markers = pDoc && pDoc->GetSeq() ? pDoc->GetSeq()->GetMarkers() : nullptr;
  if (!markers || t < m_nOrigin || t > m_nOrigin + GetPaneSpan()) return -1;
  // A marker is hit from its own time to two flag widths after it, where its flag stands. With a
  // flag width of 7, timebase 480 and zoom 40 that is 168 ticks, so a marker at 960 answers from
  // 960 to 1128. Where zones overlap the earlier marker wins.
  const LONG tol = XToTime(2 * GetFlagWidth());
  for (int i = 0; i < markers->GetCount(); ++i) {
    const LONG mt = markers->GetTicks(*markers->GetAt(i));
    if (mt > t) break;
    if (t <= mt + tol) return i;
  }
  return -1;
}

int CTimeRulerView::HitLoop(LONG t) const {
  if (!LoopShown()) return 0;
  const CSeq* s = GetDocument()->GetSeq();
  const LONG tol = XToTime(2 * GetFlagWidth());
  // 1 is the start and 2 the end. The start's zone lies wholly to its right, the end's zone half
  // on either side. The start is tested first, so it wins in a short loop.
  if (s->m_Shuttle.nStart <= t && t <= s->m_Shuttle.nStart + tol) return 1;
  if (s->m_Shuttle.nEnd - tol / 2 <= t && t <= s->m_Shuttle.nEnd + tol / 2) return 2;
  return 0;
}

int CTimeRulerView::HitPunch(LONG t) const {
  if (!PunchOn()) return 0;
  const CSeq* s = GetDocument()->GetSeq();
  const LONG tol = XToTime(GetFlagWidth());
  // 1 is punch in and 2 punch out, each with a zone of one flag width on either side; punch in
  // wins where they overlap.
  if (s->m_nPunchIn - tol <= t && t <= s->m_nPunchIn + tol) return 1;
  if (s->m_nPunchOut - tol <= t && t <= s->m_nPunchOut + tol) return 2;
  return 0;
}

// ---- the mouse

void CTimeRulerView::SetDragCursor(BOOL bCtrl) {
  ::SetCursor(m_iMarker < 0 || bCtrl ? m_hMarkerCopy : m_hMarkerDrag);
}

void CTimeRulerView::OnLButtonDown(UINT flags, CPoint p) {
  CView::OnLButtonDown(flags, p);
  CTarvelinDoc* pDoc = GetDocument();
  if (!pDoc || !pDoc->GetSeq()) return;
  m_nLineBeats = 4;
  m_bAutoScrolled = FALSE;
  const int H = GetRowHeight();
  const BOOL shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
  // The measure row makes selections. A plain press begins a band and captures the mouse; with
  // Shift or Ctrl the present selection is adjusted at once and no drag starts.
  if (p.y >= H && p.y < 2 * H) {
    const LONG t = Snap(TimeAtX(p.x));
    CTrkEvtSelection* sel = pDoc->GetSelection();
    if (!shift && !ctrl) {
      if (sel) {
        CClientDC dc(this);
        // OnDraw left the old selection inverted, so inverting it again takes it off. From here
        // ModeSelecting keeps a repaint from bringing it back.
        InvertRange(&dc, sel->GetFrom(), sel->GetThru());
      }
      m_rcBand.left = m_rcBand.right = TimeToX(t - m_nOrigin);
      m_nDragMode = ModeSelecting;
      SetCapture();
      return;
    }
    if (!sel) return;
    LONG from = sel->GetFrom(), thru = sel->GetThru();
    // The end nearer to the press moves. In a selection from 0 to 1919 the middle is 959, so a
    // press at 1440 sets the end and a press at 480 sets the start.
    if (t > from + (thru - from) / 2)
      thru = t;
    else
      from = t;
    SelectOneViewTrack();
    SetSelectionRange(from, thru);
    return;
  }
  if (p.y >= H) return;
  const LONG t = TimeAtX(p.x);
  // Where zones overlap, a marker is grabbed before a loop point and a loop point before a punch
  // point. A Ctrl press that hits nothing counts as a press on a marker not yet made, with index
  // -1.
  if ((m_iMarker = HitMarker(t)) >= 0) {
    m_nDragMode = ModeMarkerPressed;
  } else if ((m_nHandle = HitLoop(t)) != 0) {
    m_nDragMode = ModeLoopPressed;
  } else if ((m_nHandle = HitPunch(t)) != 0) {
    m_nDragMode = ModePunchPressed;
  } else if (ctrl) {
    m_iMarker = -1;
    m_nDragMode = ModeMarkerPressed;
  } else {
    // A plain press on an empty place is complete at once: it selects the region around it and
    // takes no capture, so the release only cancels.
    SelectEmptyRowRegion(t);
    m_nDragMode = ModeIdle;
    m_iMarker = -1;
    return;
  }
  SetCapture();
  // m_xPress is what the drag threshold is measured from, and a marker added without a drag goes
  // there.
  m_xPress = m_xLine = p.x;
  SetDragCursor(ctrl);
  UpdateWindow();
}

// Finds the stretch between marks that holds t: between two markers, before the first, or from the
// last to the song's end. The loop or punch range replaces it when t lies strictly inside and the
// range starts later, or starts equally and ends no later. With markers at 1920 and 3840, t = 2500
// gives 1920 to 3839; a loop from 2400 to 2880 narrows that to 2400 to 2880. FALSE means no
// markers and no range around t, with the results still set to the whole song.
BOOL RulerRegionAt(const CSeq* s, LONG t, BOOL bLoop, BOOL bPunch, LONG* pFrom, LONG* pThru) {
  CMarkerList* markers = s->GetMarkers();
  LONG from = 0, to = s->GetEndTime();
  const BOOL haveMarkers = markers && markers->GetCount() > 0;
  if (haveMarkers) {
    const LONG first = markers->GetTicks(*markers->GetAt(0));
    if (t < first) {
      from = 0;
      to = first;
    } else {
      const int i = markers->FindAtOrBefore(t);
      from = markers->GetTicks(*markers->GetAt(i));
      to = i + 1 < markers->GetCount() ? markers->GetTicks(*markers->GetAt(i + 1)) : s->GetEndTime();
    }
  }
  // The last tick belongs to the region, hence one less than the next mark. A last marker at or
  // past the song's end gives a region of one tick and not a reversed one.
  LONG thru = std::max(from, to - 1);
  BOOL chosen = haveMarkers;
  auto consider = [&](BOOL on, LONG start, LONG end) {
    if (!on || !(start < t && t < end)) return;
    if (start > from || (start == from && end <= thru)) {
      from = start;
      thru = end;
      chosen = TRUE;
    }
  };
  consider(bLoop, s->m_Shuttle.nStart, s->m_Shuttle.nEnd);
  consider(bPunch, s->m_nPunchIn, s->m_nPunchOut);
  *pFrom = from;
  *pThru = thru;
  return chosen;
}

void CTimeRulerView::SelectEmptyRowRegion(LONG t) {
  CTarvelinDoc* pDoc = GetDocument();
  LONG from = 0, thru = 0;
  if (!RulerRegionAt(pDoc->GetSeq(), t, LoopShown(), PunchOn(), &from, &thru)) {
    MessageBeep(0);
    return;
  }
  if (CTrkEvtSelection* sel = pDoc->GetSelection()) sel->SetTimeRange(from, thru);
  Invalidate(TRUE);
  pDoc->GetSelectionHolder().NotifyRangeChanged(this);
}

void CTimeRulerView::SelectOneViewTrack() {
  // The frame's application view tells which tracks the frame works on.
  auto* view = dynamic_cast<CAppViewMixIn*>(CBaseAppView::FromWnd(GetParentFrame()));
  CSet<int> numbers;
  CTrkEvtSelection* sel = GetDocument()->GetSelection();
  // The track selection changes only when the frame works on exactly one track; with none or
  // several it stays as it is and just the time range will change.
  if (!view || !sel || !view->GetAllTracks(FALSE, &numbers) || numbers.GetCount() != 1) return;
  sel->SelectNone();
  sel->SelectTrack(numbers.GetAt(0), TRUE);
}

void CTimeRulerView::SetSelectionRange(LONG nFrom, LONG nThru) {
  CTarvelinDoc* pDoc = GetDocument();
  if (CTrkEvtSelection* sel = pDoc->GetSelection()) sel->SetTimeRange(nFrom, nThru);
  pDoc->GetSelectionHolder().NotifyRangeChanged(this);
  // The flag row shows nothing of the selection, so it is left out of the repaint.
  RepaintBelowMarkerRow();
}

// Scrolls one line step when a drag leaves the pane on the left or right. At origin 0 there is
// nothing further left, so no scroll happens there.
void CTimeRulerView::AutoScroll(CPoint p) {
  CSplitterWnd* s = Splitter();
  const LONG before = m_nOrigin;
  const int width = ClientWidth();
  UINT code = 0xFF;
  if (p.x < 0 && m_nOrigin >= 1)
    code = SB_LINELEFT;
  else if (p.x > width)
    code = SB_LINERIGHT;
  if (code == 0xFF) return;
  if (s)
    s->DoScroll(this, MAKEWORD(code, 0xFF), TRUE);
  else
    OnScroll(MAKEWORD(code, 0xFF), 0, TRUE);
  m_bAutoScrolled = TRUE;
  // The fixed end of the band is kept in pixels and must move with the picture to stay on its
  // time. Scrolling right by 1920 ticks at timebase 480 and zoom 40 shifts it 160 pixels to the
  // left.
  if (m_nDragMode == ModeSelecting) m_rcBand.left -= TimeToX(m_nOrigin - before);
  // The repeat is asked for only when the origin really moved, so it ends once scrolling does.
  if (m_nOrigin != before) AutoRepeatMouse(m_hWnd, m_hWnd, kAutoRepeatMs);
}

void CTimeRulerView::OnMouseMove(UINT flags, CPoint p) {
  const int H = GetRowHeight();
  // Without the capture no drag is running, and the move only picks the cursor for what lies under
  // the pointer.
  if (CWnd::GetCapture() != this) {
    if (p.y < H) {
      const LONG t = TimeAtX(p.x);
      ::SetCursor(HitMarker(t) >= 0 || HitLoop(t) || HitPunch(t) ? m_hMarkerMove : m_hTableTop);
    } else {
      ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    return;
  }
  const BOOL ctrl = (flags & MK_CONTROL) != 0;
  // Until the pointer has gone this far a press stays a press, so a slightly shaky click does not
  // move a marker or a point.
  const BOOL far = std::abs(p.x - m_xPress) >= kDragDistance;
  switch (m_nDragMode) {
    case ModeSelecting: InvertBand(); break;
    case ModeMarkerPressed:
      SetDragCursor(ctrl);
      if (far) m_nDragMode = ModeMarkerDragged;
      break;
    case ModeLoopPressed:
    case ModePunchPressed:
      ::SetCursor(m_hMarkerDrag);
      if (far) m_nDragMode = m_nDragMode == ModeLoopPressed ? ModeLoopDragged : ModePunchDragged;
      break;
    case ModeMarkerDragged:
    case ModeLoopDragged:
    case ModePunchDragged: InvertDragLine(m_xLine); break;
    default: break;
  }
  // A drag that was only now made has no line to erase yet.
  const BOOL lineShown = m_nDragMode == ModeMarkerDragged || m_nDragMode == ModeLoopDragged ||
                         m_nDragMode == ModePunchDragged;
  // Stands between erasing and drawing: the old inversion must be gone before the picture scrolls,
  // and the new one must be placed by the new origin.
  AutoScroll(p);
  if (lineShown) {
    m_xLine = std::max(p.x, 0);
    InvertDragLine(SnappedX(m_xLine));
    // Kept as drawn, already snapped, because the next move and the release erase the line at
    // exactly this x.
    m_xLine = SnappedX(m_xLine);
  } else if (m_nDragMode == ModeSelecting) {
    m_rcBand.right = p.x;
    InvertBand();
  }
}

void CTimeRulerView::OnLButtonUp(UINT flags, CPoint p) {
  CView::OnLButtonUp(flags, p);
  m_nLineBeats = 1;
  // When the capture was lost during the drag, the release makes no edit and only resets the
  // state.
  if (CWnd::GetCapture() != this) {
    OnCancelMode();
    return;
  }
  CTarvelinDoc* pDoc = GetDocument();
  const BOOL ctrl = (flags & MK_CONTROL) != 0;
  const int x = std::max<int>(p.x, 0);
  const int mode = m_nDragMode;
  switch (mode) {
    case ModeSelecting: {
      int a = m_rcBand.left, b = m_rcBand.right;
      if (a > b) std::swap(a, b);
      const LONG from = Snap(std::max<LONG>(0, TimeAtX(a))), to = Snap(TimeAtX(b));
      InvertBand();
      // The mode must be idle before the repaint below, or OnDraw would leave out the selection
      // just stored.
      m_nDragMode = ModeIdle;
      if (from != to) {
        SelectOneViewTrack();
        // The selection's last tick is inside it, so a band from 1920 to 3840 selects 1920 to
        // 3839. A band whose ends snap to the same time counts as a click and moves the Now time
        // instead.
        SetSelectionRange(std::min(from, to), std::max(from, to) - 1);
      } else {
        CSeq* s = pDoc->GetSeq();
        if (s->GetNow() != from) {
          {
            // The inner braces end the suspension before the views hear of the new time.
            CPlaybackSuspend suspend(s);
            s->SetNow(from);
          }
          pDoc->NotifyViews(nullptr, HINT_NOW_TIME, from);
        }
        RepaintBelowMarkerRow();
      }
      break;
    }
    case ModeMarkerPressed:
      // A plain click on a marker does nothing. With Ctrl, or where no marker was hit, a marker is
      // added at the place of the press.
      if (m_iMarker < 0 || ctrl) {
        ReleaseCapture();
        m_nDragMode = ModeIdle;
        AddMarkerAt(Snap(TimeAtX(m_xPress)), ctrl);
      }
      break;
    case ModeMarkerDragged:
      InvertDragLine(m_xLine);
      m_nDragMode = ModeIdle;
      ReleaseCapture();
      // Without Ctrl a grabbed marker moves to the release point; with Ctrl, or when the press hit
      // no marker, one is added there.
      if (m_iMarker >= 0 && !ctrl)
        MoveMarkerTo(Snap(TimeAtX(x)));
      else
        AddMarkerAt(Snap(TimeAtX(x)), ctrl);
      break;
    case ModeLoopDragged:
      // The mode goes idle right after the erase. The capture is still held when OnCancelMode runs
      // at the end, and in a dragged mode it would invert the line again and leave it on screen.
      InvertDragLine(m_xLine);
      m_nDragMode = ModeIdle;
      SetLoopPoint(Snap(TimeAtX(x)));
      break;
    case ModePunchDragged:
      InvertDragLine(m_xLine);
      m_nDragMode = ModeIdle;
      SetPunchPoint(Snap(TimeAtX(x)));
      break;
    default: break;
  }
  OnCancelMode();
}

// Ends a drag without an edit, and also runs at the end of a release that has made its edit. Only
// a drag still marked as running has feedback to remove; the other resets do no harm when
// repeated.
void CTimeRulerView::OnCancelMode() {
  m_nLineBeats = 1;
  if (CWnd::GetCapture() == this) {
    ReleaseCapture();
    if (m_nDragMode == ModeMarkerDragged || m_nDragMode == ModeLoopDragged || m_nDragMode == ModePunchDragged)
      InvertDragLine(m_xLine);
    else if (m_nDragMode == ModeSelecting)
      RepaintBelowMarkerRow();
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
  m_nDragMode = ModeIdle;
  m_nHandle = 0;
  // After a drag that scrolled, the column's panes from row 1 on are repainted once, and the flag
  // is cleared so that later cancels do not repeat it.
  if (m_bAutoScrolled) {
    if (CSplitterWnd* s = Splitter())
      for (int r = 1; r < s->GetRowCount(); ++r)
        if (CWnd* pane = s->GetPane(r, Column())) pane->Invalidate(TRUE);
    m_bAutoScrolled = FALSE;
  }
  if (CWnd* frame = GetParentFrame()) frame->SetFocus();
}

BOOL CTimeRulerView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) {
    OnCancelMode();
    *result = 0;
    return TRUE;
  }
  if (msg == WM_SETCURSOR) {
    // The ruler sets its cursors itself.
    *result = TRUE;
    return TRUE;
  }
  return CView::OnWndMsg(msg, w, l, result);
}

BOOL CTimeRulerView::SwitchCopyCursor(UINT ch, BOOL bCtrl) {
  // Ctrl matters only while a marker is pressed or dragged. In other cases FALSE lets OnKeyDown
  // and OnKeyUp handle the key in the usual way.
  const BOOL marking = m_nDragMode == ModeMarkerPressed || m_nDragMode == ModeMarkerDragged;
  if (ch != VK_CONTROL || !marking) return FALSE;
  SetDragCursor(bCtrl);
  // Putting the pointer where it is makes the new shape show at once.
  POINT at;
  GetCursorPos(&at);
  SetCursorPos(at.x, at.y);
  return TRUE;
}

void CTimeRulerView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (SwitchCopyCursor(ch, TRUE)) return;
  if (ch == VK_DELETE) {
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(&at);
    // Delete acts on the marker under the pointer, and only in the flag row. When there is none,
    // the key still ends a running drag.
    const int i = at.y < GetRowHeight() ? HitMarker(TimeAtX(at.x)) : -1;
    if (i >= 0 && GetDocument()) CRemoveMarker::DoUndoable(GetDocument()->GetSeq(), i, this);
    OnCancelMode();
    return;
  }
  CView::OnKeyDown(ch, repeat, flags);
}

void CTimeRulerView::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (SwitchCopyCursor(ch, FALSE)) return;
  if (ch == VK_ESCAPE) {
    OnCancelMode();
    return;
  }
  CView::OnKeyUp(ch, repeat, flags);
}

void CTimeRulerView::OnContextMenu(CWnd*, CPoint p) {
  // While a window holds the mouse, such as during a drag here, no menu or marker dialog opens.
  if (CWnd::GetCapture()) return;
  CTarvelinDoc* pDoc = GetDocument();
  if (!pDoc || !pDoc->GetSeq()) return;
  CPoint client = p;
  // The point comes in screen coordinates. The hit test needs client ones, while the menu and the
  // snap dialog get it as it came.
  ScreenToClient(&client);
  const int i = client.y < GetRowHeight() ? HitMarker(TimeAtX(client.x)) : -1;
  if (i >= 0) {
    RulerMarkerOps::EditMarkerAt(pDoc, i, this);
    return;
  }
  // The snap grid is the ruler's own; the other commands are the main window's.
  RulerMarkerOps::RunRulerMenu(this, p.x, p.y, [this, p] {
    POINT at{p.x, p.y};
    EditSnap(&at);
  });
}

// ---- what a release does

void CTimeRulerView::AddMarkerAt(LONG t, BOOL) {
  // m_iMarker is still the index found at the press, -1 when it hit no marker.
  RulerMarkerOps::AddMarkerAt(GetDocument(), t, m_iMarker, Playing(), this);
}

void CTimeRulerView::MoveMarkerTo(LONG t) { RulerMarkerOps::MoveMarkerTo(GetDocument(), m_iMarker, t, this); }

void CTimeRulerView::SetLoopPoint(LONG t) { RulerMarkerOps::SetLoopPoint(GetDocument(), m_nHandle, t); }

void CTimeRulerView::SetPunchPoint(LONG t) { RulerMarkerOps::SetPunchPoint(GetDocument(), m_nHandle, t, FALSE); }

BOOL CTimeRulerView::EditSnapFromToolBar(CToolBar& bar, UINT nSnapId, WPARAM w, LPARAM l) {
  const int i = bar.m_hWnd ? bar.CommandToIndex(nSnapId) : -1;
  // w must be the handle of this tool bar and l a screen point on its snap button; anything else
  // gives FALSE and opens no dialog. A bar without a window or without the button is ruled out by
  // the index of -1.
  if (i < 0 || CWnd::FromHandle((HWND)w) != &bar) return FALSE;
  CRect r;
  bar.GetItemRect(i, &r);
  CPoint p((short)LOWORD(l), (short)HIWORD(l));
  bar.ScreenToClient(&p);
  if (!r.PtInRect(p)) return FALSE;
  POINT at{(LONG)LOWORD(l), (LONG)HIWORD(l)};
  EditSnap(&at);
  return TRUE;
}
