/*
 * Draws the summed response of a set of equaliser bands and lets the mouse move the selected band.
 * Redesign turns the bands into filter sections and samples their joint response at 100
 * frequencies; OnPaint draws that stored curve and places each mark from the band's own values
 * through MarkOf. A drag changes the bands, redesigns, repaints and then tells the parent.
 * SetBands, SetSampleRate and Select change state without recomputing or repainting, so callers
 * follow them with RedesignAndRepaint.
 */
#include "CMFC_ParamEqGraph.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>

#include "PageDrawing.h"
#include "PlugInModule.h"
#include "afx/AfxCursor.h"
#include "afx/AfxRes.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// The curve's scale: ln |H|^2 to a part of the plot's height.
constexpr double kCurveScale = 0.09166666666666667;
}  // namespace

CMFC_ParamEqGraph::CMFC_ParamEqGraph(int bands, double sampleRate)
    : m_dRate(sampleRate), m_hCross(LoadCursor(nullptr, IDC_CROSS)), m_designer((int)sampleRate),
      m_nBands(std::min(std::max(bands, 1), kMaxBands)) {
  m_nMarginLeft = 45;
  m_nMarginTop = 10;
  m_nMarginRight = 10;
  m_nMarginBottom = 15;
  LOGFONT lf{};
  lf.lfHeight = 12;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Times");
  m_labelFont.CreateFontIndirect(&lf);
  // Spread over the range in octaves, nearly flat.
  const double top = TopLog2();
  // With three bands at 44100 Hz this gives 16, about 594 and 22050 Hz. A single band takes 16 Hz,
  // which also avoids dividing by zero.
  for (int i = 0; i < m_nBands; i++) {
    m_bands.Freq[i] = m_nBands > 1 ? 16 * std::pow(2.0, i * (top - 4) / (m_nBands - 1)) : 16;
    m_bands.Gain[i] = (double)0.01f;
    m_bands.Q[i] = 3;
    m_bands.Type[i] = kBandPeak;
  }
  Redesign(-1);
}

BOOL CMFC_ParamEqGraph::PreCreateWindow(CREATESTRUCT& cs) {
  UseLibraryWindowClass(cs, kClassName);
  return TRUE;
}

UINT CMFC_ParamEqGraph::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTARROWS; }

// About 14.43 at 44100 Hz. The axis starts at 16 Hz, whose log2 is the 4 taken off in MarkOf and
// FrequencyAt.
double CMFC_ParamEqGraph::TopLog2() const { return std::log2(m_dRate / 2); }

void CMFC_ParamEqGraph::SetSampleRate(double rate) {
  m_dRate = rate;
  m_designer = CBandDesigner((int)rate);
}

void CMFC_ParamEqGraph::Select(int band) { m_nSelected = std::min(std::max(band, 0), m_nBands - 1); }

void CMFC_ParamEqGraph::Redesign(int band) {
  for (int i = 0; i < m_nBands; i++) {
    if (band >= 0 && i != band) continue;
    const double type = m_bands.Type[i];
    // Other kinds keep what they had.
    if (type == kBandHighShelf || type == kBandLowShelf || type == kBandPeak)
      m_sections[i] = m_designer.Design(m_bands.Freq[i], m_bands.Gain[i], m_bands.Q[i], type);
  }
  // Equal ratios give even spacing on the logarithmic axis: at 44100 Hz the ratio is
  // 1378.125^(1/100), about 1.075, so the points run 16, 17.2, 18.5 Hz and so on.
  const double step = std::pow(m_dRate / 2 / 16, 1.0 / kPoints);
  double w = 2 * kPi * 16 / m_dRate;
  for (int j = 0; j < kPoints; j++, w *= step) {
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    double sum = 0, phase = 0;
    for (int i = 0; i < m_nBands; i++) {
      const BandSection& s = m_sections[i];
      const std::complex<double> h = (s.k0 + s.k1 * z1 + s.k2 * z2) / (1.0 - s.c1 * z1 - s.c2 * z2);
      // The sections run in series, so their responses multiply and the logarithms add.
      sum += std::log(std::norm(h));
      phase += std::atan2(h.imag(), h.real());
    }
    m_curve[j] = sum;
    m_phase[j] = phase;
  }
}

void CMFC_ParamEqGraph::RedesignAndRepaint(int band) {
  Redesign(band);
  if (m_hWnd) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

// At 44100 Hz a 1000 Hz band lies at (9.97 - 4) / (14.43 - 4), about 0.57 of the width; +12 dB
// lies a quarter of the height above the middle.
CPoint CMFC_ParamEqGraph::MarkOf(int band) const {
  const CRect plot = PlotRect();
  const double W = plot.Width(), Hp = plot.Height();
  const double middle = plot.top + Hp / 2;
  const double x = plot.left + (std::log2(m_bands.Freq[band]) - 4) / (TopLog2() - 4) * W;
  const double y = middle - Hp * m_bands.Gain[band] / 48;
  return CPoint((int)x, (int)y);
}

double CMFC_ParamEqGraph::FrequencyAt(int x) const {
  const CRect plot = PlotRect();
  return std::pow(2.0, (double)(x - plot.left) / plot.Width() * (TopLog2() - 4) + 4);
}

void CMFC_ParamEqGraph::OnPaint() {
  COffscreenPaint dc(this);
  const CRect client = dc.Client();
  const CRect plot = PlotRect();
  const int W = plot.Width(), Hp = plot.Height();
  m_fPlotWidth = (float)W;
  m_fPlotHeight = (float)Hp;
  const int middle = plot.top + Hp / 2;
  m_nZeroY = middle;

  CPen frame(PS_SOLID, 1, m_crFrame), axis(PS_SOLID, 1, m_crAxis), navy(PS_SOLID, 1, RGB(0, 0, 128)),
      blue(PS_SOLID, 1, RGB(0, 0, 255));
  CBrush plotFill(m_crPlot);
  dc.FillSolidRect(&client, m_crBackground);
  // The first objects are kept to be selected again at the end, because the local pens and brush
  // must not be destroyed while the device context holds them.
  CPen* oldPen = dc.SelectObject(&frame);
  CBrush* oldBrush = dc.SelectObject(&plotFill);
  dc.Rectangle(&client);
  dc.Rectangle(&plot);
  CFont* oldFont = dc.SelectObject(&m_labelFont);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.TextOut(3, 2, "Gain (dB)", 9);
  char buf[64];
  for (int K = -2; K <= 2; K++) {
    const int y = middle + (int)((Hp - 10) * K / 4.0);
    dc.MoveTo(plot.left, y);
    dc.LineTo(plot.right, y);
    std::snprintf(buf, sizeof buf, "%1f    ", K * -12.0);
    dc.SetTextAlign(TA_BOTTOM);
    dc.TextOut(5, y - 2, buf, 5);
    dc.SetTextAlign(TA_TOP);
  }
  // Each line halves what is left to the right: a 320-pixel plot gets them at 160, 240, 280, 300
  // and 310.
  int x = plot.left + W / 2, step = W / 2;
  for (int i = 0; i < 5; i++) {
    dc.MoveTo(x, plot.top);
    dc.LineTo(x, plot.bottom);
    step /= 2;
    x += step;
  }
  dc.TextOut(plot.left, client.Height() - 16, "16     Freq (Hz)", 16);
  std::snprintf(buf, sizeof buf, "%d", (int)(m_dRate / 2));
  dc.TextOut(plot.left + W - 25, client.Height() - 16, buf, std::min(5, (int)std::strlen(buf)));

  dc.SelectObject(&axis);
  dc.MoveTo(plot.left, plot.top);
  dc.LineTo(plot.left, plot.bottom);
  dc.MoveTo(plot.left, middle);
  dc.LineTo(plot.right, middle);
  dc.MoveTo(plot.left, middle);
  // A gain of 24 dB is about 5.53 in ln |H|^2 and so about 0.51 of the height, close to where
  // MarkOf puts the mark.
  for (int j = 0; j < kPoints; j++)
    dc.LineTo(plot.left + j * W / (kPoints - 1), (int)(middle - Hp * m_curve[j] * kCurveScale));

  for (int i = 0; i < m_nBands; i++) {
    const CPoint m = MarkOf(i);
    if (i == m_nSelected) {
      dc.SelectObject(&axis);
      dc.Ellipse(m.x - 3, m.y - 3, m.x + 4, m.y + 4);
      dc.SelectObject(&navy);
      dc.MoveTo(plot.left, m.y);
      dc.LineTo(m.x, m.y);
      dc.MoveTo(m.x, middle - 5);
      dc.LineTo(m.x, middle + 6);
      std::snprintf(buf, sizeof buf, "%.1f", m_bands.Gain[i]);
      dc.TextOut(m.x + 10, m.y - 8, buf, (int)std::strlen(buf));
      std::snprintf(buf, sizeof buf, "%.1f", m_bands.Freq[i]);
      dc.TextOut(m.x - 20, m_bands.Gain[i] > 0 ? middle + 2 : middle - 15, buf, (int)std::strlen(buf));
    } else {
      dc.SelectObject(&blue);
      dc.MoveTo(m.x - 2, m.y - 2);
      dc.LineTo(m.x + 3, m.y + 3);
      dc.MoveTo(m.x + 2, m.y - 2);
      dc.LineTo(m.x - 3, m.y + 3);
    }
  }
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  for (int inset = 0; inset < 3; inset++) {
    const CRect r(client.left + inset, client.top + inset, client.right - inset, client.bottom - inset);
    dc.Draw3dRect(&r, RGB(196, 196, 196), RGB(128, 128, 128));
  }
}

// Sent, not posted: the parent has finished reading the graph when this returns, so callers notify
// last, with their state complete.
void CMFC_ParamEqGraph::Notify(UINT code) {
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), (LPARAM)m_hWnd);
}

void CMFC_ParamEqGraph::OnLButtonDown(UINT, CPoint p) {
  m_bDragging = true;
  SetCapture();
  // The nearest mark across; the lower band on a tie.
  int best = 0, bestDistance = 0;
  for (int i = 0; i < m_nBands; i++) {
    // Height is ignored: with marks at 50, 200 and 340, a click at x = 130 takes the second, 70
    // pixels away against 80.
    const int d = std::abs(MarkOf(i).x - p.x);
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  m_nSelected = best;
  Invalidate(FALSE);
  UpdateWindow();
  Notify(kButtonDown);
}

void CMFC_ParamEqGraph::OnMouseMove(UINT flags, CPoint p) {
  if (!m_bDragging || !(flags & MK_LBUTTON)) return;
  SetCursor(m_hCross);
  const CRect plot = PlotRect();
  // Skipping points outside the plot keeps the frequency between 16 Hz and half the rate and the
  // gain within 24 dB.
  if (p.x < plot.left || p.x > plot.right || p.y < plot.top || p.y > plot.bottom) return;
  const int b = m_nSelected;
  const double f = FrequencyAt(p.x);
  // The 0 dB line lies at the plot's middle, half a pixel down on an odd
  // height: the top edge is +24 dB, the bottom edge -24 dB.
  const double gain = (p.y - (plot.top + plot.Height() / 2.0)) / plot.Height() * -48;
  if (flags & MK_SHIFT) {
    // A 1000 Hz band with the pointer at 1250 Hz gets Q 4, at 1010 Hz Q 100. At the band's own
    // frequency Q stays as it was, which avoids dividing by zero.
    const double apart = std::fabs(f - m_bands.Freq[b]);
    if (apart > 0) m_bands.Q[b] = std::max(0.1, m_bands.Freq[b] / apart);
  } else if (flags & MK_CONTROL) {
    m_bands.Gain[b] = gain;
  } else {
    m_bands.Gain[b] = gain;
    m_bands.Freq[b] = f;
  }
  RedesignAndRepaint(b);
  Notify(kDragStep);
}

void CMFC_ParamEqGraph::OnLButtonUp(UINT, CPoint) {
  m_bDragging = false;
  ReleaseCapture();
  Notify(kButtonUp);
}
