/*
 * Draws the ruler above the lanes and turns clicks on it into view or tool actions. A horizontal
 * line splits it: DrawMarks puts markers, loop ends and punch points in the upper band, with their
 * lines running down through the scale, and DrawScale puts ticks and numbers below as measures,
 * SMPTE time or samples. SampleUnits and HmsfUnits choose the tick spacing for the last two.
 * Positions go through the view's horizontal axis, which counts in samples, so values in ticks are
 * converted first.
 */
#include "CAudioRulerWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AfxFrame.h"
#include "CAudioTool.h"
#include "CAudioView.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "ScreenColors.h"

namespace {
// Indices into the program's screen colours, looked up with GetScreenColor at each paint.
constexpr int kMarkerColour = 19, kLoopColour = 20, kPunchColour = 21;
}  // namespace

BOOL CAudioRulerWnd::CreateRuler(CAudioView* pView, CWnd* pParent, UINT nId) {
  m_pView = pView;
  static LPCSTR cls = CBaseApp::RegisterControlClass("KN:AudioRuler", CS_DBLCLKS, nullptr, nullptr, nullptr);
  return Create(cls, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nId);
}

template <class Fn>
void CAudioRulerWnd::Forward(Fn fn) {
  if (m_pView) m_pView->AsPane(CAudioView::PaneRuler, fn);
}

// ------------------------------------------------------------- units

void CAudioRulerWnd::SampleUnits(float fScale, LONG* pMajor, LONG* pMinor) {
  // fScale is samples per pixel. At 50 the loop runs twice, 50 to 5 to 0.5, which gives a major
  // step of 10000 samples, or 200 pixels, and a minor one of 1000. The bound on major keeps it at
  // 1000000000 or less, within a LONG.
  LONG major = fScale <= 0.125f ? 10 : 100;
  double s = fScale;
  while (s > 1.0 && major < 1000000000L) {
    s /= 10.0;
    major *= 10;
  }
  *pMajor = major;
  *pMinor = major < 10 ? 1 : major / 10;
}

// nSpan is a stretch of samples; the largest of hour, minute, second and frame that fits into it
// becomes the unit. At 44100 a span of 441000 takes the second: ten units are not less than the
// span but five are, so major is 220500 and minor 44100. Both results are held at 1 or more,
// because the caller divides by major and advances by minor.
void CAudioRulerWnd::HmsfUnits(LONG nSpan, LONG nRate, int nFps, LONG* pMajor, LONG* pMinor) {
  const double span = nSpan;
  double unit;
  if (span >= 3600.0 * nRate) unit = 3600.0 * nRate;
  else if (span >= 60.0 * nRate) unit = 60.0 * nRate;
  else if (span >= nRate) unit = nRate;
  else unit = (double)nRate / std::max(nFps, 1);
  // The comparisons are strict and made in double, where 30 hours of samples cannot overflow.
  double major, minor;
  if (30 * unit < span) major = 30 * unit, minor = 5 * unit;
  else if (20 * unit < span) major = 20 * unit, minor = 4 * unit;
  else if (10 * unit < span) major = 10 * unit, minor = 2 * unit;
  else if (5 * unit < span) major = 5 * unit, minor = unit;
  else {
    // Few units fit here, so the unit itself is divided: major covers two units or one, in four
    // minor steps.
    minor = 2 * unit < span ? unit / 2 : unit / 4;
    major = 4 * minor;
  }
  *pMajor = std::max<LONG>((LONG)major, 1);
  *pMinor = std::max<LONG>((LONG)minor, 1);
}

// ------------------------------------------------------------- painting

void CAudioRulerWnd::OnPaint() {
  CPaintDC dc(this);
  if (!m_pView) return;
  CRect client;
  GetClientRect(&client);
  const int B = m_pView->RulerBand();
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
  dc.SetTextColor(GetScreenColor(1));
  CFont* oldFont = dc.SelectObject(&g_fontNormal);
  CPen hi(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)), shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CPen* oldPen = dc.SelectObject(&hi);
  dc.MoveTo(client.left, B);
  dc.LineTo(client.right, B);
  dc.SelectObject(&shadow);
  dc.MoveTo(client.left, client.bottom - 1);
  dc.LineTo(client.right, client.bottom - 1);
  dc.SelectObject(oldPen);
  DrawMarks(&dc, client);
  DrawScale(&dc, client);
  if (CTrkEvtSelection* sel = m_pView->GetSelection()) {
    // Inverting comes after the marks and the scale, so that they show through in reverse. The
    // rectangle starts below the dividing line and leaves the upper band alone.
    CRect r(m_pView->m_horz.ToPixel(sel->GetFromSample()), B + 2, m_pView->m_horz.ToPixel(sel->GetThruSample()),
            client.bottom - 1);
    r.IntersectRect(r, client);
    if (!r.IsRectEmpty()) dc.InvertRect(&r);
  }
  dc.SelectObject(oldFont);
}

void CAudioRulerWnd::DrawMarks(CDC* pDC, const CRect& client) {
  CSeq* seq = m_pView->GetSeq();
  if (!seq) return;
  const int Hc = m_pView->m_nCharHeight, Wc = m_pView->m_nCharWidth;
  const CAudioViewAxis& h = m_pView->m_horz;
  auto line = [&](int x, int top, COLORREF c) { pDC->FillSolidRect(x, top, 1, client.bottom - top, c); };
  if (CMarkerList* markers = seq->GetMarkers(); markers && markers->GetCount() > 0) {
    const COLORREF c = GetScreenColor(kMarkerColour);
    const LONG leftTick = SeqSamplesToTicks(seq, h.m_nOrigin);
    const COLORREF oldBk = pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    // Starting with the marker at or before the left edge keeps the end of a long name visible
    // when its flag has scrolled off. The maximum covers a view that begins before the first
    // marker, and the break relies on the markers being in time order.
    for (int i = std::max(markers->FindAtOrBefore(leftTick), 0); i < markers->GetCount(); i++) {
      const CMarkerEntry* m = markers->GetAt(i);
      const int x = h.ToPixel(markers->GetSampleTime(*m));
      if (x > client.right) break;
      pDC->FillSolidRect(x, Hc / 3, Wc, Hc / 2, c);
      pDC->TextOut(x + 5 * Wc / 4, Hc / 7, m->strName.c_str(), (int)m->strName.size());
      // The line begins where the flag ends: with Hc = 16 the flag covers rows 5 to 12 and the
      // line starts at 13.
      line(x, Hc / 3 + Hc / 2, c);
    }
    pDC->SetBkColor(oldBk);
  }
  // Draws a filled triangle and the vertical line under it. The old pen and brush go back before
  // the local ones are destroyed.
  auto triangle = [&](int colour, POINT a, POINT b, POINT t, int x, int lineTop) {
    const COLORREF c = GetScreenColor(colour);
    CPen pen(PS_SOLID, 1, c);
    CBrush brush(c);
    CPen* op = pDC->SelectObject(&pen);
    CBrush* ob = pDC->SelectObject(&brush);
    POINT pts[3] = {a, b, t};
    pDC->Polygon(pts, 3);
    pDC->SelectObject(op);
    pDC->SelectObject(ob);
    line(x, lineTop, c);
  };
  if (m_pView->LoopShown()) {
    // The two triangles point at each other, into the loop. They are tested by the x of their
    // upright side, so one whose side lies outside the window is left out whole.
    const int top = Hc / 4, bottom = 3 * Hc / 4, mid = (top + bottom) / 2;
    LONG a = 0, b = 0;
    m_pView->LoopSamples(&a, &b);
    const int xs = h.ToPixel(a), xe = h.ToPixel(b);
    if (xs >= client.left && xs < client.right)
      triangle(kLoopColour, {xs, top}, {xs, bottom}, {xs + Wc, mid}, xs, bottom);
    if (xe >= client.left && xe < client.right)
      triangle(kLoopColour, {xe, top}, {xe, bottom}, {xe - Wc, mid}, xe, bottom);
  }
  if (seq->m_bRecAutoPunch) {
    const int top = Hc / 4, bottom = 13 * Hc / 16;
    // The punch points are kept in ticks and converted at each paint. The in mark has its tip at
    // the bottom, the out mark its tip at the top.
    const int xi = h.ToPixel(SeqTicksToSamples(seq, seq->m_nPunchIn));
    const int xo = h.ToPixel(SeqTicksToSamples(seq, seq->m_nPunchOut));
    if (xi >= client.left && xi < client.right)
      triangle(kPunchColour, {xi - Wc / 2, top}, {xi - Wc / 2 + Wc, top}, {xi, bottom}, xi, bottom);
    if (xo >= client.left && xo < client.right)
      triangle(kPunchColour, {xo, top}, {xo - Wc / 2, bottom}, {xo - Wc / 2 + Wc, bottom}, xo, bottom);
  }
}

void CAudioRulerWnd::DrawScale(CDC* pDC, const CRect& client) {
  CSeq* seq = m_pView->GetSeq();
  const CAudioViewAxis& h = m_pView->m_horz;
  const int B = m_pView->RulerBand(), H = CAudioView::MetricU();
  const int bottom = client.bottom;
  const int Wm = std::max((int)(1.25 * CAudioView::MetricW()), 18);
  CPen hi(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)), shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CPen* oldPen = pDC->SelectObject(&shadow);
  // A shadow line with a highlight one pixel to its right looks engraved. A long tick starts at
  // the dividing line, a short one takes the lowest three eighths of H.
  auto tick = [&](int x, BOOL bLong) {
    const int top = bLong ? B - 1 : bottom - 3 * H / 8;
    pDC->SelectObject(&shadow);
    pDC->MoveTo(x, top);
    pDC->LineTo(x, bottom);
    pDC->SelectObject(&hi);
    pDC->MoveTo(x + 1, top + 1);
    pDC->LineTo(x + 1, bottom - 1);
  };
  auto label = [&](int x, const CString& s) { pDC->TextOut(x + 2, B + 1, s, s.GetLength()); };
  const LONG left = h.m_nOrigin, right = h.FromPixel(client.right);
  if (m_pView->m_nTimeFormat == 0 && seq && seq->GetMeterKeyMap()) {
    const CMeterKeyMap* map = seq->GetMeterKeyMap();
    const LONG t0 = SeqSamplesToTicks(seq, std::max<LONG>(left, 0)), t1 = SeqSamplesToTicks(seq, right);
    int m = std::max(map->TicksToMeasure(t0), 1);
    // The counter caps the work of one paint at 100000 measures; normally the loop ends at the
    // first measure past the right edge.
    for (int guard = 0; guard < 100000; guard++) {
      const LONG start = map->MbtToTicks(m, 1, 0);
      if (start > t1) break;
      const LONG next = map->MbtToTicks(m + 1, 1, 0);
      const int x = h.ToPixel(SeqTicksToSamples(seq, start));
      // At least 1, since the width is a divisor below and measures can shrink to less than a
      // pixel.
      const int width = std::max(h.ToPixel(SeqTicksToSamples(seq, next)) - x, 1);
      CString num;
      if (width < 2 * Wm) {
        // Crowded measures are thinned out. With Wm = 20 and 10 pixels to a measure k is 4, so
        // measures 1, 5 and 9 get a tick and a number, 40 pixels apart. Counting from m - 1 keeps
        // the choice the same while scrolling.
        const int k = std::max(2 * Wm / width, 1);
        if ((m - 1) % k == 0) {
          tick(x, TRUE);
          num.Format("%d", map->TicksToMeasure(start));
          label(x, num);
        }
        m++;
        continue;
      }
      // The beat is read anew for each measure, so a meter change takes effect at its bar. The
      // lower limit of 1 keeps the loop advancing.
      const LONG beat = std::max<LONG>(map->GetTicksPerBeat(start), 1);
      for (LONG b = start; b < next; b += beat) tick(h.ToPixel(SeqTicksToSamples(seq, b)), b == start);
      num.Format("%d", map->TicksToMeasure(start));
      label(x, num);
      m++;
    }
  } else if (m_pView->m_nTimeFormat != 0) {
    LONG major, minor;
    const BOOL smpte = m_pView->m_nTimeFormat == 1 && seq && seq->GetTempoMap();
    if (smpte) {
      const CTempoMap* map = seq->GetTempoMap();
      // The drop-frame format is counted as 30 directly because the integer division loses the
      // fraction: 2997 / 100 would give 29.
      const int fps = map->GetSmpteFormat() == CTempoMap::Smpte30Drop ? 30 : map->GetFramesPer100Sec() / 100;
      // The span is what seven label widths cover. With Wm = 20 and 100 samples per pixel it is
      // 14000 samples, under a second at 44100, so the unit is a frame.
      HmsfUnits((LONG)(7.0 * Wm * h.m_fScale), m_pView->m_nSampleRate, fps, &major, &minor);
    } else {
      SampleUnits(h.m_fScale, &major, &minor);
    }
    // Widely spaced major ticks get labels between them. At 50 samples per pixel a major step of
    // 10000 is 200 pixels, so the label unit is 2500; as labels are tried only at minor ticks,
    // 1000 apart, they appear at 5000 and 10000.
    const LONG labelUnit = (double)major / h.m_fScale > 199.0 ? std::max<LONG>(major / 4, 1) : major;
    // Starting at the multiple of major at or before the left edge keeps the ticks in place while
    // scrolling, and lets a label cut by the edge show its rest: 12345 starts at 10000.
    for (LONG t = std::max<LONG>(left, 0) / major * major; t <= right && t >= 0; t += minor) {
      const int x = h.ToPixel(t);
      tick(x, t % major == 0);
      if (t % labelUnit == 0) {
        CString s;
        if (smpte) m_pView->FormatSmpte(seq->GetTempoMap(), t, s);
        else s.Format("%lu", (unsigned long)t);
        label(x, s);
      }
    }
  }
  pDC->SelectObject(oldPen);
}

// ------------------------------------------------------------- mouse and keys

void CAudioRulerWnd::OnLButtonDown(UINT f, CPoint p) {
  Forward([&] {
    // While a rebuild is pending the lanes may no longer match the song, so a new press is ignored
    // until the lane pane has painted. A release is still passed on, which lets a drag already
    // begun come to its end.
    if (m_pView->m_bRebuildPending) return;
    if (p.y < m_pView->RulerBand()) m_pView->MarkerBandPress(p.x, f);
    else if (m_pView->m_pTool) m_pView->m_pTool->OnLButtonDown(0, p.x, p.y, f);
  });
}
void CAudioRulerWnd::OnLButtonUp(UINT f, CPoint p) {
  Forward([&] { m_pView->OnLButtonUp(f, p); });
}
void CAudioRulerWnd::OnLButtonDblClk(UINT, CPoint) {
  // Steps through measures, SMPTE time and samples, then from 2 back to 0.
  Forward([&] { m_pView->SetTimeFormat((m_pView->m_nTimeFormat + 1) % 3); });
}
void CAudioRulerWnd::OnMouseMove(UINT f, CPoint p) {
  Forward([&] {
    if (!m_pView->m_bRebuildPending) m_pView->OnMouseMove(f, p);
  });
}
void CAudioRulerWnd::OnRButtonDown(UINT, CPoint p) {
  Forward([&] {
    CRect client;
    GetClientRect(&client);
    // A right press during a captured drag is ignored, so that no second action starts in the
    // middle of it.
    if (CWnd::GetCapture() || p.y < 0 || p.y >= client.bottom) return;
    m_pView->RulerRightPress(p);
  });
}
void CAudioRulerWnd::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  Forward([&] { m_pView->OnKeyDown(ch, repeat, flags); });
}
void CAudioRulerWnd::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  Forward([&] { m_pView->OnKeyUp(ch, repeat, flags); });
}

BOOL CAudioRulerWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  // The view ends its drag under the ruler's pane code before the default handling runs.
  if (msg == WM_CANCELMODE && m_pView) {
    Forward([&] { m_pView->OnCancelMode(); });
    CWnd::OnWndMsg(msg, w, l, result);
    return TRUE;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}
