// Bandmere's page: the framework's page over dialog 129, whose placeholders
// become the response graph, knobs and edit boxes for the selected band's
// gain, frequency and Q, lamps for its kind and for bypass, and a band
// selector (an edit box with an up-down control). Every change is written
// to the equaliser at once; a drag in the graph reaches the knobs at its
// release.
#pragma once

#include <memory>

#include "CMFC_ParamEqGraph.h"
#include "CPlugInPage.h"
#include "IBandmereParams.h"

class CBandmerePropPage final : public CPlugInPage {
 public:
  CBandmerePropPage();
  ~CBandmerePropPage() override;

  BOOL Show(int showCommand) override;
  BOOL Update() override;

  static constexpr int kBands = 3;

 protected:
  void ReadParams() override;
  void CreateControls() override;
  void DestroyControls() override;
  void WriteParams() override;
  void Refresh() override;
  bool WritesOnApply() const override { return false; }
  BOOL OnPageCommand(UINT id, UINT code, HWND control) override;
  void OnPreset(int index) override;

 private:
  IBandmereParams* Params() const { return static_cast<IBandmereParams*>(m_pParams); }
  bool HasControls() const { return m_graph && ::IsWindow(m_graph->m_hWnd); }
  // The selected band on the knobs, edit boxes and kind lamps.
  void ShowBand();
  void ShowBandNumber();
  // Sets a knob (and its edit box in format, unless null), counting the
  // notification the knob will post for it.
  void SetKnob(int k, double v, const char* format);
  void SetKind(double type);
  void SetKindLamps(double type);

  double m_dRate = 44100;
  BandmereBands m_bands{};
  std::unique_ptr<CMFC_ParamEqGraph> m_graph;
  CPageKnob m_knobs[3];    // gain, frequency, Q
  int m_nEchoes[3] = {0};  // notifications of the page's own settings still to come
  CPageLamp m_lamps[4];    // low shelf, peak, high shelf, bypass
  std::unique_ptr<CMFC_Text> m_dataHeading, m_kindHeading, m_selectorLabel;
  std::unique_ptr<CEdit> m_selector;
  std::unique_ptr<CSpinButtonCtrl> m_spin;
};
