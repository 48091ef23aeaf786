// The equaliser's response graph: the summed response of its bands on a
// logarithmic frequency axis (16 Hz to half the rate) and a linear decibel
// axis (+-24 dB), a mark for each band, and drags of the selected band: its
// gain and frequency, its gain alone with Ctrl, its Q with Shift. It keeps
// its own copy of the bands and designs them as the effect does.
//
// The graph tells its parent through WM_COMMAND, sent, with the code in
// the high word of wParam: 0x0201 button down (the band chosen), 0x0200 a
// drag step, 0x0202 button up.
#pragma once

#include "CBandDesigner.h"
#include "CMFC_Graph.h"
#include "IBandmereParams.h"

class CMFC_ParamEqGraph : public CMFC_Graph {
 public:
  static constexpr UINT kButtonDown = 0x0201, kDragStep = 0x0200, kButtonUp = 0x0202;
  static constexpr int kPoints = 100;
  static constexpr int kMaxBands = 10;
  static constexpr const char* kClassName = "KN:ParamEqGraph";

  CMFC_ParamEqGraph(int bands, double sampleRate);

  void SetSampleRate(double rate);
  double GetSampleRate() const { return m_dRate; }
  const BandmereBands& GetBands() const { return m_bands; }
  void SetBands(const BandmereBands& bands) { m_bands = bands; }
  int GetSelected() const { return m_nSelected; }
  void Select(int band);
  int GetBandCount() const { return m_nBands; }
  void SetSpare(int v) { m_nSpare = v; }
  int GetSpare() const { return m_nSpare; }

  // Redesigns a band (-1: all) and recomputes the curve; with the repaint.
  void Redesign(int band);
  void RedesignAndRepaint(int band);

  // The curve's value at point j: the sum over the bands of ln |H|^2.
  double CurveAt(int j) const { return m_curve[j]; }
  // Where a band's mark lies, and the frequency at an x of the plot.
  CPoint MarkOf(int band) const;
  double FrequencyAt(int x) const;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnMouseMove(UINT flags, CPoint p) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
  void OnKeyDown(UINT, UINT, UINT) override {}
  UINT OnGetDlgCode() override;

 private:
  void Notify(UINT code);
  double TopLog2() const;   // log2 of half the rate

  double m_dRate;
  double m_curve[kPoints] = {0}, m_phase[kPoints] = {0};
  HCURSOR m_hCross;
  CFont m_labelFont;
  CBandDesigner m_designer;
  int m_nBands;
  int m_nZeroY = 0;
  int m_nSpare = 0;
  BandmereBands m_bands{};
  BandSection m_sections[kMaxBands];
  int m_nSelected = 0;
};
