/*
 * Builds the effect's property page and carries values both ways between its controls and
 * IEchomereParams. CreateControls and Refresh read the effect into the knobs and lamps;
 * OnPageCommand answers a control's change by updating a linked partner and then calling WriteAll,
 * which stores the whole set and raises ParamsChanged last. The knob and lamp enums, the layout
 * tables and the accessor tables share one index order, so they must change together. While
 * m_bFilling is set, commands from the controls are ignored, so a half-filled page isn't written
 * back.
 */
#include "CEchomerePropPage.h"

#include <cstring>

#include "CMFC_Knob.h"
#include "CMFC_LEDButton.h"
#include "EchomereRes.h"

namespace {

// In the order of the knobs' ids.
enum Knob { kDry, kWet, kLeftDelay, kRightDelay, kLeftFeedback, kRightFeedback, kCross, kRate, kDepth };
// Indexes m_lamps and kLampLayouts alike, so a new lamp needs its place in both.
enum Lamp { kDryWetLink, kDelayLink, kTriangle, kSine, kBypass };
// The effect plays a sine for 83 and a triangle for every other value; 84 is what this page stores
// for the triangle.
constexpr LONG kSineShape = 83, kTriangleShape = 84;

constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kYellow = RGB(255, 255, 0);
// The delay knobs' range is the effect's; the table's is a stand-in.
const KnobLayout kKnobLayouts[CEchomerePropPage::kKnobs] = {
    {IDC_PH_DRY, IDS_DRY, IDC_DRY, IDC_DRY_LABEL, IDC_DRY_EDIT, 0, 100, kBlue},
    {IDC_PH_WET, IDS_WET, IDC_WET, IDC_WET_LABEL, IDC_WET_EDIT, 0, 100, kBlue},
    {IDC_PH_LEFT_DELAY, IDS_LEFT_DELAY, IDC_LEFT_DELAY, IDC_LEFT_DELAY_LABEL, IDC_LEFT_DELAY_EDIT, 0.01f, 5000, kRed},
    {IDC_PH_RIGHT_DELAY, IDS_RIGHT_DELAY, IDC_RIGHT_DELAY, IDC_RIGHT_DELAY_LABEL, IDC_RIGHT_DELAY_EDIT, 0.01f, 5000, kRed},
    {IDC_PH_LEFT_FEEDBACK, IDS_LEFT_FEEDBACK, IDC_LEFT_FEEDBACK, IDC_LEFT_FEEDBACK_LABEL, IDC_LEFT_FEEDBACK_EDIT, 0, 100,
     kGreen},
    {IDC_PH_RIGHT_FEEDBACK, IDS_RIGHT_FEEDBACK, IDC_RIGHT_FEEDBACK, IDC_RIGHT_FEEDBACK_LABEL, IDC_RIGHT_FEEDBACK_EDIT, 0,
     100, kGreen},
    {IDC_PH_CROSS_FEEDBACK, IDS_CROSS_FEEDBACK, IDC_CROSS_FEEDBACK, IDC_CROSS_FEEDBACK_LABEL, IDC_CROSS_FEEDBACK_EDIT, 0,
     100, kGreen},
    {IDC_PH_LFO_RATE, IDS_LFO_RATE, IDC_LFO_RATE, IDC_LFO_RATE_LABEL, IDC_LFO_RATE_EDIT, 0, 20, kYellow},
    {IDC_PH_LFO_DEPTH, IDS_LFO_DEPTH, IDC_LFO_DEPTH, IDC_LFO_DEPTH_LABEL, IDC_LFO_DEPTH_EDIT, 0, 20, kYellow},
};
const LampLayout kLampLayouts[CEchomerePropPage::kLamps] = {
    {IDC_PH_DRYWET_LINK, IDS_DRYWET_LINK, IDC_DRYWET_LINK, IDC_DRYWET_LINK_LABEL},
    {IDC_PH_DELAY_LINK, IDS_DELAY_LINK, IDC_DELAY_LINK, IDC_DELAY_LINK_LABEL},
    {IDC_PH_TRIANGLE, IDS_TRIANGLE, IDC_TRIANGLE, IDC_TRIANGLE_LABEL},
    {IDC_PH_SINE, IDS_SINE, IDC_SINE, IDC_SINE_LABEL},
    {IDC_PH_BYPASS, IDS_BYPASS, IDC_BYPASS, IDC_BYPASS_LABEL},
};

// The effect's float gets and puts in the knobs' order.
using FloatGet = HRESULT (IEchomereParams::*)(float*);
using FloatPut = HRESULT (IEchomereParams::*)(float);
// Entry i must address the same parameter as kPuts[i] and kKnobLayouts[i]; swapping two entries in
// one table alone would load one parameter and save it as another.
const FloatGet kGets[CEchomerePropPage::kKnobs] = {
    &IEchomereParams::get_DryMix,       &IEchomereParams::get_WetMix,        &IEchomereParams::get_LeftDelay,
    &IEchomereParams::get_RightDelay,   &IEchomereParams::get_LeftFeedback,  &IEchomereParams::get_RightFeedback,
    &IEchomereParams::get_CrossFeedback, &IEchomereParams::get_LfoRate,      &IEchomereParams::get_LfoDepth};
const FloatPut kPuts[CEchomerePropPage::kKnobs] = {
    &IEchomereParams::put_DryMix,       &IEchomereParams::put_WetMix,        &IEchomereParams::put_LeftDelay,
    &IEchomereParams::put_RightDelay,   &IEchomereParams::put_LeftFeedback,  &IEchomereParams::put_RightFeedback,
    &IEchomereParams::put_CrossFeedback, &IEchomereParams::put_LfoRate,      &IEchomereParams::put_LfoDepth};

}  // namespace

CEchomerePropPage::CEchomerePropPage() : CPlugInPage(IID_IEchomereParams, true, IDS_HELP_FILE) {
  SetPanelPicture(IDC_PANEL, IDB_PANEL);
  LOGFONT lf{};
  // A positive height asks GDI for the cell height, not the character height.
  lf.lfHeight = 16;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Times");
  m_captionFont16.CreateFontIndirect(&lf);
}

CEchomerePropPage::~CEchomerePropPage() { DestroyControls(); }

void CEchomerePropPage::ReadParams() {
  if (IsActivated()) Refresh();
}

// Rebuilds the controls from the effect's current state. With no effect attached the values stay
// zero and both shape lamps are off, since 0 is neither 83 nor 84.
void CEchomerePropPage::CreateControls() {
  if (!m_hWnd) return;
  DestroyControls();
  IEchomereParams* p = Params();
  m_bFilling = true;
  float values[kKnobs] = {0};
  LONG link = 0, delayLink = 0, bypass = 0, shape = 0;
  if (p) {
    for (int i = 0; i < kKnobs; i++) (p->*kGets[i])(&values[i]);
    p->get_DryWetLink(&link);
    p->get_DelayLink(&delayLink);
    p->get_Bypass(&bypass);
    p->get_LfoShape(&shape);
  }
  const int states[kLamps] = {link != 0, delayLink != 0, shape == kTriangleShape, shape == kSineShape, bypass != 0};
  for (int i = 0; i < kLamps; i++) MakeLampGroup(m_lamps[i], kLampLayouts[i], states[i]);
  for (int i = 0; i < kKnobs; i++) MakeKnobGroup(m_knobs[i], kKnobLayouts[i], values[i]);
  // Needs the knobs to exist, and comes before SetKnob so that the values meet the effect's own
  // delay range rather than the table's.
  SetDelayRange();
  for (int i = 0; i < kKnobs; i++) {
    if (p) SetKnob(i, values[i]);
    else ShowKnobValue(m_knobs[i], "%.2f");
  }
  m_bFilling = false;
}

void CEchomerePropPage::DestroyControls() {
  for (auto& k : m_knobs) k.Reset();
  for (auto& l : m_lamps) l.Reset();
}

void CEchomerePropPage::SetDelayRange() {
  IEchomereParams* p = Params();
  if (!p) return;
  float lo = 0, hi = 0;
  p->get_DelayMin(&lo);
  p->get_DelayMax(&hi);
  // An empty, reversed or NaN range leaves the knobs' present limits as they are.
  if (!(hi > lo)) return;
  for (int i : {kLeftDelay, kRightDelay}) {
    CMFC_Knob& k = *m_knobs[i].knob;
    // Widen first, so that neither setter squeezes the other end.
    k.SetMax(std::max(hi, k.GetMax()));
    // For a chorus (20 to 80) on fresh knobs (0.01 to 5000), the maximum first stays 5000, then
    // the minimum becomes 20 and the maximum 80.
    k.SetMin(lo);
    k.SetMax(hi);
    k.SetLowerLimit(lo);
    k.SetUpperLimit(hi);
  }
}

void CEchomerePropPage::FocusFirst() {
  if (HasControls()) m_knobs[kDry].edit->SetFocus();
}

void CEchomerePropPage::Refresh() {
  IEchomereParams* p = Params();
  if (!p || !HasControls()) return;
  m_bFilling = true;
  const int order[kKnobs] = {kDry, kWet, kRightFeedback, kLeftFeedback, kCross, kDepth, kRate, kLeftDelay, kRightDelay};
  for (int i : order) {
    float v = 0;
    (p->*kGets[i])(&v);
    SetKnob(i, v);
  }
  LONG n = 0;
  p->get_LfoShape(&n);
  m_lamps[kTriangle].SetState(n != kSineShape);
  m_lamps[kSine].SetState(n == kSineShape);
  p->get_Bypass(&n);
  m_lamps[kBypass].SetState(n);
  p->get_DryWetLink(&n);
  m_lamps[kDryWetLink].SetState(n);
  p->get_DelayLink(&n);
  m_lamps[kDelayLink].SetState(n);
  m_bFilling = false;
}

// Moves the partner of a linked knob: dry and wet sum to 100, so dry at 30 sets wet to 70, while
// linked delays become equal. Other knobs have no partner.
void CEchomerePropPage::FollowLinks(int knob) {
  const float v = m_knobs[knob].knob->GetValue();
  if ((knob == kDry || knob == kWet) && m_lamps[kDryWetLink].State()) SetKnob(knob == kDry ? kWet : kDry, 100 - v);
  if ((knob == kLeftDelay || knob == kRightDelay) && m_lamps[kDelayLink].State())
    SetKnob(knob == kLeftDelay ? kRightDelay : kLeftDelay, v);
}

BOOL CEchomerePropPage::OnPageCommand(UINT id, UINT code, HWND) {
  if (!HasControls() || m_bFilling) return FALSE;
  if (id == IDC_TRIANGLE || id == IDC_SINE) {
    // The two shape lamps act as a radio pair: clicking one lights it and puts out the other, even
    // if it was already lit.
    m_lamps[kTriangle].SetState(id == IDC_TRIANGLE);
    m_lamps[kSine].SetState(id == IDC_SINE);
    WriteAll();
    return TRUE;
  }
  if (id == IDC_DRYWET_LINK || id == IDC_DELAY_LINK || id == IDC_BYPASS) {
    WriteAll();
    return TRUE;
  }
  if (id >= IDC_DRY && id <= IDC_LFO_DEPTH) {
    // The ids must run consecutively in the Knob enum's order: IDC_DRY + 2 gives 2, kLeftDelay.
    const int knob = (int)(id - IDC_DRY);
    ShowKnobValue(m_knobs[knob], "%.2f");
    FollowLinks(knob);
    WriteAll();
    return TRUE;
  }
  if (id >= IDC_DRY_EDIT && id <= IDC_LFO_DEPTH_EDIT) {
    // Text counts only once the box loses focus; earlier notifications are claimed without effect,
    // so a number isn't taken while half typed.
    if (code != EN_KILLFOCUS || !IsActivated()) return TRUE;
    const int knob = (int)(id - IDC_DRY_EDIT);
    const double v = ReadKnobEdit(m_knobs[knob], "%.2f");
    m_knobs[knob].knob->SetValue((float)v, FALSE);
    FollowLinks(knob);
    WriteAll();
    return TRUE;
  }
  return FALSE;
}

// Stores every control, not just the changed one, taking numbers from the edit boxes rather than
// the knobs. A value the effect refuses, such as a negative delay, leaves its old one in place.
void CEchomerePropPage::WriteAll() {
  IEchomereParams* p = Params();
  if (!p || !HasControls()) return;
  const int order[kKnobs] = {kDry, kWet, kLeftDelay, kLeftFeedback, kRightFeedback, kCross, kDepth, kRate, kRightDelay};
  for (int i : order) (p->*kPuts[i])((float)EditValue(*m_knobs[i].edit));
  p->put_LfoShape(m_lamps[kSine].State() ? kSineShape : kTriangleShape);
  p->put_Bypass(m_lamps[kBypass].State());
  p->put_DryWetLink(m_lamps[kDryWetLink].State());
  p->put_DelayLink(m_lamps[kDelayLink].State());
  // Must come last: Process recomputes its derived values and clears this flag, so raising it
  // earlier could leave later puts without effect on the sound.
  p->put_ParamsChanged(1);
}

void CEchomerePropPage::OnPreset(int index) {
  IEchomereParams* p = Params();
  if (!p) return;
  // The effect accepts only index 0; any other leaves its state alone, and the page just shows the
  // current values again.
  p->put_Preset(index);
  if (!HasControls()) return;
  SetDelayRange();
  // The knobs the refresh moves post their values, which writes them all
  // back: a preset's delay outside this effect's range comes back clamped.
  Refresh();
}
