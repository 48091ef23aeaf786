/*
 * Converts between units and pane pixels on one axis, and keeps the origin, the scroll steps and
 * the scroll bar in line with the extent and scale. UpdateScrollBar derives the steps, the largest
 * origin and the bar's range, which OriginForScroll and ScrollTo then rely on, so it has to run
 * again after the extent, the scale or the pane size changes. ZoomIn, ZoomOut and SetScale change
 * the scale alone.
 */
#include "CAudioViewAxis.h"

#include <algorithm>
#include <cmath>

#include "AfxCtrl.h"
#include "CWnd.h"

namespace {
LONG RoundDiv(double units, float scale) { return (LONG)std::floor(units / scale + 0.5); }
int Clamp(LONGLONG v) {
  return (int)std::clamp<LONGLONG>(v, -CAudioViewAxis::kMaxPixel, CAudioViewAxis::kMaxPixel);
}
}  // namespace

// At scale 1000 and origin 2500, unit 3400 is pixel 0 (3 - 3), although the distance of 900 units
// alone would round to 1.
int CAudioViewAxis::ToPixel(LONG nUnits) const {
  // Both ends are rounded on their own, so that a unit keeps its pixel
  // however far the origin moves: scrolled pixels line up with painted ones.
  if (nUnits >= m_nOrigin) return Clamp((LONGLONG)RoundDiv(nUnits, m_fScale) - RoundDiv(m_nOrigin, m_fScale));
  if (nUnits >= 0) return Clamp(-((LONGLONG)RoundDiv(m_nOrigin, m_fScale) - RoundDiv(nUnits, m_fScale)));
  return Clamp(-(LONGLONG)RoundDiv((double)m_nOrigin - nUnits, m_fScale));
}

LONG CAudioViewAxis::FromPixel(int nPixel) const {
  return (LONG)std::floor((double)nPixel * m_fScale + m_nOrigin + 0.5);
}

int CAudioViewAxis::ClientSize() const {
  if (m_pPane && m_pPane->m_hWnd) {
    CRect r;
    m_pPane->GetClientRect(&r);
    return m_nOrientation == Horizontal ? r.Width() : r.Height();
  }
  return m_nClientSize;
}

LONG CAudioViewAxis::VisibleSpan() const { return (LONG)std::floor(ClientSize() * (double)m_fScale + 0.5); }

void CAudioViewAxis::UpdateScrollBar() {
  const int client = ClientSize();
  const double extentPixels = m_nExtent / (double)m_fScale;
  m_bScrollable = extentPixels > client;
  if (m_bScrollable) {
    const LONG span = VisibleSpan();
    m_nPageStep = span < 4 ? 1 : span / 2;
    m_nLineStep = std::max<LONG>(span / 16, 1);
    m_nMaxOrigin = std::max<LONG>(m_nExtent - span, 0);
    m_nScrollRange = std::max<LONG>(RoundDiv(m_nMaxOrigin, m_fScale), 0);
    m_nOrigin = std::min(m_nOrigin, m_nMaxOrigin);
  } else {
    m_nOrigin = 0;
    m_nMaxOrigin = 0;
    m_nScrollRange = 0;
  }
  if (m_pScrollBar && m_pScrollBar->m_hWnd) {
    m_pScrollBar->SetScrollRange(0, (int)m_nScrollRange);
    m_pScrollBar->SetScrollPos(m_nMaxOrigin > 0 ? (int)((LONGLONG)m_nOrigin * m_nScrollRange / m_nMaxOrigin) : 0);
    m_pScrollBar->EnableWindow(m_bScrollable);
  }
}

LONG CAudioViewAxis::OriginForScroll(UINT nCode, UINT nThumb) const {
  LONG o = m_nOrigin;
  switch (nCode) {
    case 0: o -= m_nLineStep; break;
    case 1: o += m_nLineStep; break;
    case 2: o -= m_nPageStep; break;
    case 3: o += m_nPageStep; break;
    // The thumb counts in the bar's range: 300 of 600 with a largest origin of 60000 gives 30000.
    // The 64-bit product keeps large extents from overflowing.
    case 5: o = m_nScrollRange > 0 ? (LONG)((LONGLONG)nThumb * m_nMaxOrigin / m_nScrollRange) : 0; break;
    case 6: o = 0; break;
    case 7: o = m_nMaxOrigin; break;
    default: return m_nOrigin;
  }
  return std::clamp<LONG>(o, 0, m_nMaxOrigin);
}

void CAudioViewAxis::OnScroll(UINT nCode, UINT nThumb) { ScrollTo(OriginForScroll(nCode, nThumb), TRUE); }

void CAudioViewAxis::ScrollTo(LONG nOrigin, BOOL bRedraw) {
  // The new origin is not clamped here, so callers pass one within [0, m_nMaxOrigin], as OnScroll
  // does.
  if (nOrigin == m_nOrigin || m_nMaxOrigin == 0) return;
  if (bRedraw) {
    // Above one unit per pixel every unit has one pixel, so the old pixels
    // stay right where they move to; finer scales repaint.
    // The old origin's pixel under the new origin: how far the pixels move.
    CAudioViewAxis moved = *this;
    moved.m_nOrigin = nOrigin;
    // Going from origin 1000 to 3000 at scale 100 gives -20: the picture moves left or up.
    const int d = moved.ToPixel(m_nOrigin);
    for (CWnd* w : {m_pPane, m_pCompanion}) {
      if (!w || !w->m_hWnd) continue;
      if (m_fScale > 1.0f) {
        if (m_nOrientation == Horizontal) w->ScrollWindow(d, 0);
        else w->ScrollWindow(0, d);
      } else {
        w->Invalidate(FALSE);
      }
    }
  }
  m_nOrigin = nOrigin;
  if (m_pScrollBar && m_pScrollBar->m_hWnd && m_nMaxOrigin > 0)
    m_pScrollBar->SetScrollPos((int)((LONGLONG)m_nOrigin * m_nScrollRange / m_nMaxOrigin));
}

BOOL CAudioViewAxis::ZoomIn(float fFactor) {
  if (m_fScale <= m_fMinScale) return FALSE;
  m_fScale = std::max(m_fScale / fFactor, m_fMinScale);
  return TRUE;
}

BOOL CAudioViewAxis::ZoomOut(float fFactor) {
  if (m_fScale >= m_fMaxScale) return FALSE;
  m_fScale = std::min(m_fScale * fFactor, m_fMaxScale);
  return TRUE;
}

BOOL CAudioViewAxis::SetScale(float fScale) {
  // The negated range test also refuses a NaN, for which both comparisons are false.
  if (!(fScale >= m_fMinScale && fScale <= m_fMaxScale)) return FALSE;
  m_fScale = fScale;
  return TRUE;
}
