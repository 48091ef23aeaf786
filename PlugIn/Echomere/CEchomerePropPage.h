// Echomere's page, one class for the delay, chorus and flanger: the
// framework's page over dialog 129, whose placeholders become nine knobs
// with their edit boxes and five lamps, each with its label. Every change
// is written to the effect at once (during a knob's drag too); a right
// click offers the effect's presets.
#pragma once

#include "CPlugInPage.h"
#include "IEchomereParams.h"

class CEchomerePropPage final : public CPlugInPage {
 public:
  CEchomerePropPage();
  ~CEchomerePropPage() override;

  static constexpr int kKnobs = 9, kLamps = 5;

 protected:
  void ReadParams() override;
  void CreateControls() override;
  void DestroyControls() override;
  void Refresh() override;
  void FocusFirst() override;
  bool WritesOnLeave() const override { return false; }
  bool FocusOnRightClick() const override { return true; }
  BOOL OnPageCommand(UINT id, UINT code, HWND control) override;
  void OnPreset(int index) override;

 private:
  IEchomereParams* Params() const { return static_cast<IEchomereParams*>(m_pParams); }
  bool HasControls() const { return m_knobs[0].edit && ::IsWindow(m_knobs[0].edit->m_hWnd); }
  // Every value from the controls to the effect.
  void WriteAll();
  // The partner of a linked knob follows it.
  void FollowLinks(int knob);
  void SetKnob(int knob, double v) { SetKnobShown(m_knobs[knob], v, "%.2f"); }
  // The delay knobs' range from the effect.
  void SetDelayRange();

  CPageKnob m_knobs[kKnobs];
  CPageLamp m_lamps[kLamps];
  CFont m_captionFont16;   // "Times", 16
};
