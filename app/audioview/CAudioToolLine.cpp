/*
 * Turns a mouse drag over one lane into a volume change for the audio beneath it. The press fixes
 * the lane, the centre line and the first point, and takes the capture; each later step checks
 * that capture before it touches the gesture. Moves keep the end point both in pixels, for the
 * inverted line, and in samples, for the preview and the final command. Since the line is drawn by
 * inversion, m_bDrawn has to match what is on the screen: a redraw with unchanged points removes
 * it. The release or Cancel frees the pointer and clears the preview.
 */
#include "CAudioToolLine.h"

#include <algorithm>
#include <cstdlib>

#include <QGuiApplication>
#include <QScreen>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "AudioViewRes.h"
#include "CAudioView.h"
#include "CCommand.h"
#include "CDC.h"
#include "CDocCommandHooks.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "VnxDraw.h"

namespace {
constexpr LONG kLane = CAudioView::kLaneUnits;

CRect ScreenRect() {
  const QScreen* s = QGuiApplication::primaryScreen();
  const QRect g = s ? s->virtualGeometry() : QRect(0, 0, 1920, 1080);
  return CRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
}

// Cuts the segment (x0, y0)-(x1, y1) to 0 <= x <= w by proportion; FALSE
// when nothing of it is left.
BOOL CutToWidth(int w, int* x0, int* y0, int* x1, int* y1) {
  if (*x0 > *x1) {
    std::swap(*x0, *x1);
    std::swap(*y0, *y1);
  }
  if (*x1 < 0 || *x0 > w || w <= 0) return FALSE;
  // Both cuts use the slope of the uncut segment, so dx and dy are taken first. With w = 100,
  // (-50, 0)-(150, 40) becomes (0, 10)-(100, 30).
  const int dx = *x1 - *x0, dy = *y1 - *y0;
  if (*x0 < 0) {
    *y0 += dx ? (int)((LONGLONG)dy * (0 - *x0) / dx) : 0;
    *x0 = 0;
  }
  if (*x1 > w) {
    *y1 -= dx ? (int)((LONGLONG)dy * (*x1 - w) / dx) : 0;
    *x1 = w;
  }
  return TRUE;
}
}  // namespace

CAudioToolLine::CAudioToolLine() : CAudioTool(ToolLine) {
  m_hCursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_AUDV_PENCIL));
}

CAudioToolLine::~CAudioToolLine() {
  if (m_hCursor) DestroyCursor(m_hCursor);
}

// Division truncates towards 0, so the half step is added with the sign of d: 6200 gives 8192,
// -6200 gives -8192 and 2047 gives 0.
LONG CAudioToolLine::QuantiseHeight(LONG d) {
  d += d >= 0 ? QuarterUnits / 2 : -QuarterUnits / 2;
  return d / QuarterUnits * QuarterUnits;
}

LONG CAudioToolLine::CentreUnits() const { return (LONG)m_nLane * kLane + kLane / 2; }

// The distance loses its sign, so a point and its mirror across the centre mean the same height.
LONG CAudioToolLine::HeightAt(int y) const { return std::labs(CentreUnits() - m_pView->m_vert.FromPixel(y)); }

CWnd* CAudioToolLine::CaptureWindow() const {
  return m_bLabelMode ? static_cast<CWnd*>(&m_pView->m_labels) : static_cast<CWnd*>(&m_pView->m_pane);
}

void CAudioToolLine::Adjust(int* pX, int* pY, UINT nFlags) const {
  CAudioView* v = m_pView;
  if (!m_bLabelMode && v->m_snap.m_bOn)
    *pX = v->m_horz.ToPixel(v->SnapSamples(std::max<LONG>(v->m_horz.FromPixel(*pX), 0), 0));
  if (nFlags & MK_SHIFT) {
    const LONG d = QuantiseHeight(v->m_vert.FromPixel(*pY) - CentreUnits());
    *pY = v->m_vert.ToPixel(CentreUnits() + d);
  }
}

void CAudioToolLine::Confine(CWnd* pWnd, int y) {
  // The pointer keeps to its side of the centre line.
  CRect r = ScreenRect();
  if (m_bLabelMode) {
    CRect client;
    pWnd->GetClientRect(&client);
    pWnd->ClientToScreen(&client);
    r.left = client.left;
    r.right = client.right;
  }
  CPoint centre(0, m_nCentreY);
  pWnd->ClientToScreen(&centre);
  // The bottom edge is exclusive, so neither half includes the centre row itself; crossing it
  // would make HeightAt grow again.
  if (y < m_nCentreY) r.bottom = centre.y;
  else r.top = centre.y + 1;
  ClipCursor(&r);
}

void CAudioToolLine::OnLButtonDown(int, int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v) return;
  if (v->m_nPaneCode == CAudioView::PaneRuler) {
    v->SetNowFromPixel(x, TRUE);
    return;
  }
  if (v->m_nPaneCode != CAudioView::PaneLanes && v->m_nPaneCode != CAudioView::PaneLabels) return;
  const LONG u = v->m_vert.FromPixel(y);
  // A negative u is refused before the division, which would turn a small one into lane 0.
  if (u < 0 || u / kLane >= v->GetLaneCount()) return;
  m_bLabelMode = v->m_nPaneCode == CAudioView::PaneLabels;
  m_nLane = (int)(u / kLane);
  m_nCentreY = v->m_vert.ToPixel(CentreUnits());
  CWnd* w = CaptureWindow();
  // Confine needs the raw y. With Shift, a point 1000 units above the centre is quantised onto the
  // centre line, and that would count as the lower half.
  Confine(w, y);
  Adjust(&x, &y, nFlags);
  m_x0 = m_x1 = x;
  m_y0 = m_y1 = y;
  if (m_bLabelMode) {
    m_s0 = 0;
    m_s1 = v->m_nAudioEnd;
  } else {
    m_s0 = m_s1 = std::max<LONG>(v->m_horz.FromPixel(x), 0);
    m_x0 = m_x1 = v->m_horz.ToPixel(m_s0);
  }
  m_bDrawn = FALSE;
  w->SetCapture();
}

CRect CAudioToolLine::RepaintRect(LONG nSample) const {
  CAudioView* v = m_pView;
  CRect r = v->LaneBand(m_nLane);
  if (!m_bLabelMode) {
    CRect client;
    v->m_pane.GetClientRect(&client);
    // The span takes in the old end and the new one, so the lane is also restored where the line
    // has been pulled back.
    const LONG lo = std::min({m_s0, m_s1, nSample}), hi = std::max({m_s0, m_s1, nSample});
    r.left = std::max<int>(v->m_horz.ToPixel(lo) - 2, client.left);
    r.right = std::min<int>(v->m_horz.ToPixel(hi) + 2, client.right);
  }
  return r;
}

void CAudioToolLine::SetPreview() {
  const LONG h0 = HeightAt(m_y0), h1 = HeightAt(m_y1);
  CAudioView::LinePreview& p = m_pView->m_linePreview;
  p.nLane = m_nLane;
  // The drag may run right to left, but the preview goes forward in time: from height 4096 at
  // sample 1000 to 8192 at 500 gives start 500, height 8192 and change -4096.
  p.nStart = std::min(m_s0, m_s1);
  p.nEnd = std::max(m_s0, m_s1);
  p.nStartHeight = m_s0 <= m_s1 ? h0 : h1;
  p.nHeightChange = m_s0 <= m_s1 ? h1 - h0 : h0 - h1;
}

void CAudioToolLine::DrawLine() {
  CAudioView* v = m_pView;
  CRect client;
  v->m_pane.GetClientRect(&client);
  CClientDC dc(&v->m_pane);
  const int rop = dc.SetROP2(R2_XORPEN);
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* old = dc.SelectObject(&pen);
  for (BOOL mirror : {FALSE, TRUE}) {
    int x0 = m_x0, y0 = m_y0, x1 = m_x1, y1 = m_y1;
    if (mirror) {
      y0 = 2 * m_nCentreY - y0;
      y1 = 2 * m_nCentreY - y1;
    }
    if (!CutToWidth(client.Width(), &x0, &y0, &x1, &y1)) continue;
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
  }
  dc.SelectObject(old);
  dc.SetROP2(rop);
}

void CAudioToolLine::OnMouseMove(int x, int y, UINT nFlags) {
  CAudioView* v = m_pView;
  if (!v || CWnd::GetCapture() != CaptureWindow() || m_nLane < 0) {
    SetToolCursor();
    return;
  }
  CRect client;
  v->m_pane.GetClientRect(&client);
  if (m_bLabelMode && !m_bDrawn) {
    // Small movements in the label column draw nothing, so a plain click there changes no volume.
    if (std::abs(y - m_y0) < LabelStartPixels) return;
    m_x0 = 0;
    m_x1 = client.Width();
  }
  BOOL scrolled = FALSE;
  LONG sample = m_s1;
  if (!m_bLabelMode) {
    // The line comes off before AutoScroll can move the pane's pixels, and goes back on
    // afterwards. If the point is unchanged it stays; otherwise it is removed again before the
    // points change.
    if (m_bDrawn) DrawLine();
    scrolled = v->AutoScroll(&x, &y);
    Adjust(&x, &y, nFlags);
    sample = std::max<LONG>(v->m_horz.FromPixel(x), 0);
    if (m_bDrawn) {
      DrawLine();
      if (sample == m_s1 && y == m_y1) return;
      DrawLine();
    }
  } else if (m_bDrawn) {
    if (y == m_y1) return;
    DrawLine();
  }
  const CRect repaint = RepaintRect(sample);
  if (m_bLabelMode) {
    m_y0 = m_y1 = y;
  } else {
    m_x1 = x;
    m_y1 = y;
    m_s1 = sample;
    // While the line has no length in time, its start follows the pointer's height.
    if (m_s1 == m_s0) m_y0 = y;
  }
  SetPreview();
  {
    CClientDC dc(&v->m_pane);
    dc.IntersectClipRect(&repaint);
    v->PaintLanes(&dc, repaint, m_nLane);
  }
  DrawLine();
  m_bDrawn = TRUE;
  if (scrolled) AutoRepeatMouse(v->m_pane.m_hWnd, v->m_pane.m_hWnd, 100);
}

BOOL CAudioToolLine::OnKeyDown(UINT nKey, BOOL bDown, UINT nRepeat, UINT nFlags) {
  CAudioView* v = m_pView;
  const BOOL captured = v && CWnd::GetCapture() == CaptureWindow();
  if (nKey == VK_DELETE && bDown && captured) {
    Cancel();
    return TRUE;
  }
  // A Shift press or release, not a held key's repeat: the line takes the
  // quantisation at once.
  const BOOL wasDown = (nFlags & 0x4000) != 0;
  // 0x4000 is the key's previous state, so a difference from bDown marks a real change; the move
  // is replayed at the pointer with Shift's new state.
  if (nKey == VK_SHIFT && wasDown != bDown && captured && m_bDrawn) {
    POINT p;
    GetCursorPos(&p);
    CaptureWindow()->ScreenToClient(&p);
    OnMouseMove(p.x, p.y, MK_LBUTTON | (bDown ? MK_SHIFT : 0));
    return TRUE;
  }
  return FALSE;
}

void CAudioToolLine::OnLButtonUp(int, int, UINT) {
  CAudioView* v = m_pView;
  if (!v || CWnd::GetCapture() != CaptureWindow()) return;
  if (!m_bDrawn) {
    Cancel();
    return;
  }
  ReleaseCapture();
  ClipCursor(nullptr);
  DrawLine();
  CRect strip = v->LaneBand(m_nLane);
  LONG s0 = m_s0, s1 = m_s1, h0 = HeightAt(m_y0), h1 = HeightAt(m_y1);
  if (!m_bLabelMode && s1 < s0) {
    std::swap(s0, s1);
    std::swap(h0, h1);
  }
  BOOL done = FALSE;
  CSeq* seq = v->GetSeq();
  CTarvelinDoc* doc = v->GetDoc();
  CAudViewTrk* lane = m_nLane < v->GetLaneCount() ? v->GetLane(m_nLane) : nullptr;
  const auto& make = CDocCommandHooks::Get().makeDrawVolume;
  if (s0 < s1 && seq && doc && lane && lane->m_pTrack && make) {
    // A selection of the command's own: the document's stays as it is.
    CTrkEvtSelection sel(seq, doc);
    sel.SetSampleRange(s0, s1);
    sel.SelectTrack(lane->m_pTrack->m_nNumber, TRUE);
    CCommand* cmd = make(h0, h1);
    // The undo history keeps the command once Add succeeds; on any earlier failure it is deleted
    // here.
    if (cmd && cmd->Execute(&sel) && cmd->CanUndo() && doc->GetUndoHistory().Add(cmd)) done = TRUE;
    else delete cmd;
  }
  v->m_linePreview.nStart = -1;
  m_bDrawn = FALSE;
  CRect client;
  v->m_pane.GetClientRect(&client);
  strip.left = client.left;
  strip.right = client.right;
  // Without a command the lane still shows the preview and has to be repainted.
  if (!done && v->m_pane.m_hWnd) v->m_pane.InvalidateRect(&strip, FALSE);
}

void CAudioToolLine::Cancel() {
  CAudioView* v = m_pView;
  if (!v || CWnd::GetCapture() != CaptureWindow()) {
    m_bDrawn = FALSE;
    return;
  }
  ReleaseCapture();
  ClipCursor(nullptr);
  if (m_bDrawn) {
    DrawLine();
    v->m_linePreview.nStart = -1;
    const CRect r = RepaintRect(m_s1);
    v->m_pane.InvalidateRect(&r, FALSE);
  }
  m_bDrawn = FALSE;
}
