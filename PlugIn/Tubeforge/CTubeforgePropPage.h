// Tubeforge's page: the framework's page over dialog 129, a console of
// sliders with their edit boxes, the amplifier and cabinet lists, switches
// and label buttons that set their value to 0. Every change reaches the
// amplifier at once; leaving the page writes the whole snapshot back, which
// makes the amplifier recompute.
#pragma once

#include "CPlugInPage.h"
#include "ITubeforgeParams.h"

class CTubeforgePropPage final : public CPlugInPage {
 public:
  CTubeforgePropPage();

  BOOL Show(int) override { return TRUE; }
  BOOL Apply() override;
  BOOL Update() override;
  HWND Create(HWND parent) override;
  BOOL Destroy() override;
  BOOL OnInitDialog() override;

  // A parameter of the page: its slider, edit box and conversion.
  struct Control {
    int slider, edit;
    bool vertical;
    int lo, hi;            // the slider's range
    float minimum, maximum;   // the value's range
    bool snapsToZero;       // values within 0.15 of 0 become 0
    HRESULT (ITubeforgeParams::*get)(float*);
    HRESULT (ITubeforgeParams::*put)(float);
  };
  static const Control kControls[9];

 protected:
  void ReadParams() override { TakeSnapshot(); }
  void CreateControls() override { Refresh(); }
  void WriteParams() override;
  void Refresh() override;
  const char* PresetMenuTitle() const override { return "Factory Presets"; }
  int FirstMenuPreset() const override { return 1; }
  bool FocusOnRightClick() const override { return true; }
  BOOL OnPageCommand(UINT id, UINT code, HWND control) override;
  void OnPreset(int index) override;
  void OpenAbout() override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override { OnSlider(bar); }
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override { OnSlider(bar); }
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) override;

 private:
  ITubeforgeParams* Params() const { return static_cast<ITubeforgeParams*>(m_pParams); }
  void OnSlider(CScrollBar* bar);
  void TakeSnapshot();
  void Changed() {
    if (m_pSink) m_pSink->SetDirty();
  }
  void ShowValue(const Control& c, float v);

  struct Snapshot {
    float values[9] = {0};
    LONG preset = 0, ampModel = 0, cabinet = 0, openBack = 0, offAxis = 0, bright = 0, mono = 0, bypass = 0;
  } m_snapshot;
  bool m_bEditing = false;
  bool m_bCreated = false;
  HBRUSH m_hHollow = nullptr;
  CBrush m_black;
};
