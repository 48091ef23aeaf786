// Hallmere's page: the framework's page over dialog 129, whose placeholders
// become five knobs with their edit boxes and seven lamps, each with its
// label. The page writes the reverb on every committed change (a lamp
// click, a knob's release, an edit box left), on Apply and as it leaves.
#pragma once

#include <memory>

#include "CMFC_Knob.h"
#include "CMFC_LEDButton.h"
#include "CMFC_Text.h"
#include "CPlugInPage.h"
#include "IHallmereParams.h"

class CHallmerePropPage final : public CPlugInPage {
 public:
  CHallmerePropPage();
  ~CHallmerePropPage() override;

  BOOL Show(int showCommand) override;

  // The knobs in the order of their ids (dry, wet, decay, high-pass,
  // low-pass) and the lamps likewise (sparse, dense, none, high-pass on,
  // low-pass on, link, bypass).
  static constexpr int kKnobs = 5, kLamps = 7;

 protected:
  void CreateControls() override;
  void DestroyControls() override;
  void WriteParams() override;
  void Refresh() override;
  void FocusFirst() override;
  BOOL OnPageCommand(UINT id, UINT code, HWND control) override;

 private:
  IHallmereParams* Params() const { return static_cast<IHallmereParams*>(m_pParams); }
  // The controls exist and still have their windows (a frame that closes
  // takes the page's windows with it before it deactivates the page).
  bool HasControls() const { return m_knobs[0].edit && ::IsWindow(m_knobs[0].edit->m_hWnd); }
  // Sets a knob and its edit box ("%2.2f").
  void SetKnob(int knob, double v) { SetKnobShown(m_knobs[knob], v, "%2.2f"); }
  // The dry and wet knobs follow each other while the link lamp is on.
  void FollowLink(int knob);
  void SetEarlyLamps(int lit);
  double EditOf(int knob) const { return EditValue(*m_knobs[knob].edit); }

  CPageKnob m_knobs[kKnobs];
  CPageLamp m_lamps[kLamps];
};
