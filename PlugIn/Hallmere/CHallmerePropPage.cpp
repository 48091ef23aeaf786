#include "CHallmerePropPage.h"

#include <cmath>

#include "HallmereRes.h"
#include "PlugInModule.h"

namespace {

enum Knob { kDry, kWet, kDecay, kHighPass, kLowPass };
enum Lamp { kSparse, kDense, kNone, kHighPassOn, kLowPassOn, kLink, kBypass };

struct KnobGroup {
  int placeholder;
  UINT label;
  int knobId, labelId, editId;
  float minimum, maximum;
  COLORREF pointer;
};
// In the order of the knobs' ids.
const KnobGroup kKnobGroups[CHallmerePropPage::kKnobs] = {
    {IDC_PH_DRY, IDS_DRY, IDC_DRY, IDC_DRY_LABEL, IDC_DRY_EDIT, 0, 1, RGB(0, 0, 255)},
    {IDC_PH_WET, IDS_WET, IDC_WET, IDC_WET_LABEL, IDC_WET_EDIT, 0, 1, RGB(0, 0, 255)},
    {IDC_PH_DECAY, IDS_DECAY, IDC_DECAY, IDC_DECAY_LABEL, IDC_DECAY_EDIT, 0.2f, 5, RGB(255, 0, 0)},
    {IDC_PH_HIGHPASS, IDS_HIGHPASS, IDC_HIGHPASS, IDC_HIGHPASS_LABEL, IDC_HIGHPASS_EDIT, 16, 16000, RGB(0, 255, 255)},
    {IDC_PH_LOWPASS, IDS_LOWPASS, IDC_LOWPASS, IDC_LOWPASS_LABEL, IDC_LOWPASS_EDIT, 16, 16000, RGB(0, 255, 255)},
};

struct LampGroup {
  int placeholder;
  UINT label;
  int lampId, labelId;
};
const LampGroup kLampGroups[CHallmerePropPage::kLamps] = {
    {IDC_PH_SPARSE, IDS_SPARSE, IDC_SPARSE, IDC_SPARSE_LABEL},
    {IDC_PH_DENSE, IDS_DENSE, IDC_DENSE, IDC_DENSE_LABEL},
    {IDC_PH_NONE, IDS_NONE, IDC_NONE, IDC_NONE_LABEL},
    {IDC_PH_HIGHPASS_ON, IDS_HIGHPASS_ON, IDC_HIGHPASS_ON, IDC_HIGHPASS_ON_LABEL},
    {IDC_PH_LOWPASS_ON, IDS_LOWPASS_ON, IDC_LOWPASS_ON, IDC_LOWPASS_ON_LABEL},
    {IDC_PH_LINK, IDS_LINK, IDC_LINK, IDC_LINK_LABEL},
    {IDC_PH_BYPASS, IDS_BYPASS, IDC_BYPASS, IDC_BYPASS_LABEL},
};

}  // namespace

CHallmerePropPage::CHallmerePropPage() : CPlugInPage(IID_IHallmereParams, false, IDS_HELP_FILE) {
  SetPanelPicture(IDC_PANEL, IDB_PANEL);
}

CHallmerePropPage::~CHallmerePropPage() { DestroyControls(); }

void CHallmerePropPage::CreateControls() {
  if (!m_hWnd) return;
  DestroyControls();
  IHallmereParams* p = Params();
  const int height = DialogFontHeight();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  m_bFilling = true;
  for (int i = 0; i < kLamps; i++) {
    m_lamps[i] = std::make_unique<CMFC_LEDButton>();
    m_lamps[i]->Init(CMFC_LEDButton::kRound, 0, RGB(255, 0, 0), RGB(128, 0, 0), 1, face);
  }
  for (int i = 0; i < kKnobs; i++) {
    m_knobs[i] = std::make_unique<CMFC_Knob>();
    m_edits[i] = std::make_unique<CEdit>();
  }
  for (auto& label : m_labels) label = std::make_unique<CMFC_Text>(height);

  // The values as the reverb has them.
  double values[kKnobs] = {0.5, 0.5, 1, 16, 16000};
  LONG states[kLamps] = {0};
  if (p) {
    p->get_DryMix(&values[kDry]);
    p->get_WetMix(&values[kWet]);
    p->get_Decay(&values[kDecay]);
    p->get_HighPassFreq(&values[kHighPass]);
    p->get_LowPassFreq(&values[kLowPass]);
    double early = 0;
    p->get_EarlyReflections(&early);
    states[kSparse] = early == 0;
    states[kDense] = early == 1;
    states[kNone] = early == 2;
    p->get_HighPassActive(&states[kHighPassOn]);
    p->get_LowPassActive(&states[kLowPassOn]);
    p->get_Link(&states[kLink]);
    p->get_Bypass(&states[kBypass]);
  }
  for (int i = 0; i < kLamps; i++) m_lamps[i]->SetState(states[i] ? 1 : 0);
  for (int i = 0; i < kKnobs; i++) {
    const KnobGroup& g = kKnobGroups[i];
    const float v = std::fmin(std::fmax((float)values[i], g.minimum), g.maximum);
    m_knobs[i]->Init(g.minimum, g.maximum, v, 0, g.minimum, g.maximum, 18, 0, 0, 0, 1, face, g.pointer);
  }
  for (int i = 0; i < kLamps; i++) {
    const LampGroup& g = kLampGroups[i];
    PlaceLampGroup(g.placeholder, g.label, *m_labels[kKnobs + i], g.labelId, *m_lamps[i], g.lampId);
  }
  for (int i = 0; i < kKnobs; i++) {
    const KnobGroup& g = kKnobGroups[i];
    PlaceKnobGroup(g.placeholder, g.label, *m_labels[i], g.labelId, *m_knobs[i], g.knobId, *m_edits[i], g.editId);
    ShowKnob(i);
  }
  m_bFilling = false;
}

void CHallmerePropPage::DestroyControls() {
  for (auto& k : m_knobs) k.reset();
  for (auto& e : m_edits) e.reset();
  for (auto& l : m_lamps) l.reset();
  for (auto& t : m_labels) t.reset();
}

BOOL CHallmerePropPage::Show(int cmd) {
  CPlugInModuleState state;
  if (cmd == 1 || cmd == 5) {
    if (HasWritten()) Refresh();
    FocusFirst();
  }
  return TRUE;
}

void CHallmerePropPage::FocusFirst() {
  if (HasControls()) m_edits[kDry]->SetFocus();
}

void CHallmerePropPage::ShowKnob(int knob) { SetEditValue(*m_edits[knob], m_knobs[knob]->GetValue(), "%2.2f"); }

void CHallmerePropPage::SetKnob(int knob, double v) {
  CMFC_Knob& k = *m_knobs[knob];
  const float f = std::fmin(std::fmax((float)v, k.GetLowerLimit()), k.GetUpperLimit());
  SetEditValue(*m_edits[knob], f, "%2.2f");
  k.SetValue(f, FALSE);
}

void CHallmerePropPage::FollowLink(int knob) {
  if (!m_lamps[kLink]->GetState() || (knob != kDry && knob != kWet)) return;
  const int other = knob == kDry ? kWet : kDry;
  SetKnob(other, 1 - m_knobs[knob]->GetValue());
}

double CHallmerePropPage::ReadEdit(int knob) {
  CEdit& edit = *m_edits[knob];
  const CMFC_Knob& k = *m_knobs[knob];
  double v = EditValue(edit);
  if (v == 0) {
    edit.SetWindowText("0.00");
  } else if (v > k.GetMax()) {
    v = k.GetMax();
    SetEditValue(edit, v, "%.2f");
  } else if (v < k.GetMin()) {
    v = k.GetMin();
    SetEditValue(edit, v, "%.2f");
  }
  return v;
}

void CHallmerePropPage::SetEarlyLamps(int lit) {
  for (int i = kSparse; i <= kNone; i++) m_lamps[i]->SetState(i == lit);
}

BOOL CHallmerePropPage::OnPageCommand(UINT id, UINT code, HWND) {
  if (!HasControls() || m_bFilling) return FALSE;
  if (id >= IDC_SPARSE && id <= IDC_BYPASS) {
    const int lamp = (int)(id - IDC_SPARSE);
    // The three kinds of early reflections are radio buttons.
    if (lamp <= kNone) SetEarlyLamps(lamp);
    Apply();
    return TRUE;
  }
  if (id >= IDC_DRY && id <= IDC_LOWPASS) {
    const int knob = (int)(id - IDC_DRY);
    ShowKnob(knob);
    FollowLink(knob);
    if (code == CMFC_Knob::kButtonUp) Apply();
    return TRUE;
  }
  for (int knob = 0; knob < kKnobs; knob++) {
    if ((int)id != kKnobGroups[knob].editId) continue;
    if (code != EN_KILLFOCUS || WasDeactivated()) return TRUE;
    const double v = ReadEdit(knob);
    m_knobs[knob]->SetValue((float)v, FALSE);
    FollowLink(knob);
    Apply();
    return TRUE;
  }
  return FALSE;
}

void CHallmerePropPage::WriteParams() {
  IHallmereParams* p = Params();
  if (!p || !HasControls()) return;
  p->put_HighPassActive(m_lamps[kHighPassOn]->GetState());
  p->put_LowPassActive(m_lamps[kLowPassOn]->GetState());
  p->put_Link(m_lamps[kLink]->GetState());
  p->put_EarlyReflections(m_lamps[kDense]->GetState() ? 1 : (m_lamps[kNone]->GetState() ? 2 : 0));
  p->put_Decay(EditValue(*m_edits[kDecay]));
  p->put_DryMix(EditValue(*m_edits[kDry]));
  p->put_WetMix(EditValue(*m_edits[kWet]));
  const double highPass = EditValue(*m_edits[kHighPass]);
  double lowPass = EditValue(*m_edits[kLowPass]);
  p->put_HighPassFreq(highPass);
  // Equal corners would close the band: the low-pass sits a hertz above.
  if (lowPass == highPass) lowPass += 1;
  p->put_LowPassFreq(lowPass);
  p->put_ParamsChanged(1);
  p->put_LinkMirror(m_lamps[kLink]->GetState());
  p->put_Bypass(m_lamps[kBypass]->GetState());
}

void CHallmerePropPage::Refresh() {
  IHallmereParams* p = Params();
  if (!p || !HasControls() || !IsActivated()) return;
  m_bFilling = true;
  LONG n = 0;
  double v = 0;
  p->get_Link(&n);
  m_lamps[kLink]->SetState(n ? 1 : 0);
  p->get_EarlyReflections(&v);
  SetEarlyLamps(v == 1 ? kDense : (v == 2 ? kNone : kSparse));
  p->get_HighPassActive(&n);
  m_lamps[kHighPassOn]->SetState(n ? 1 : 0);
  p->get_HighPassFreq(&v);
  SetKnob(kHighPass, v);
  p->get_LowPassActive(&n);
  m_lamps[kLowPassOn]->SetState(n ? 1 : 0);
  p->get_LowPassFreq(&v);
  SetKnob(kLowPass, v);
  p->get_Decay(&v);
  SetKnob(kDecay, v);
  p->get_DryMix(&v);
  SetKnob(kDry, v);
  p->get_WetMix(&v);
  SetKnob(kWet, v);
  p->get_LinkMirror(&n);
  m_lamps[kLink]->SetState(n ? 1 : 0);
  p->get_Bypass(&n);
  m_lamps[kBypass]->SetState(n ? 1 : 0);
  m_bFilling = false;
}
