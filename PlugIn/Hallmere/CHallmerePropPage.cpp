/*
 * Turns the dialog's placeholders into knobs and lamps, loads them from the reverb's parameters
 * and writes the full set back on a committed change. User input arrives in OnPageCommand, which
 * first brings the dependent controls into line (radio lamps, linked knob, edit text) and then
 * calls Apply. Values travel to the reverb from the edit boxes and lamps, not from the knobs.
 * While m_bFilling is set, notifications are ignored, so loading the controls can't be mistaken
 * for user input.
 */
#include "CHallmerePropPage.h"

#include <cmath>

#include "HallmereRes.h"
#include "PlugInModule.h"

namespace {

// The values index m_knobs and kKnobLayouts and equal the control id minus IDC_DRY, so enum, table
// and ids must be reordered together.
enum Knob { kDry, kWet, kDecay, kHighPass, kLowPass };
// Same contract, counted from IDC_SPARSE. The three reflection kinds must also stay first and
// adjacent, because SetEarlyLamps loops from kSparse to kNone.
enum Lamp { kSparse, kDense, kNone, kHighPassOn, kLowPassOn, kLink, kBypass };

// One row per Knob value, in that order. Decay's 0.2 to 5 matches the range ReverbDecayOk accepts.
const KnobLayout kKnobLayouts[CHallmerePropPage::kKnobs] = {
    {IDC_PH_DRY, IDS_DRY, IDC_DRY, IDC_DRY_LABEL, IDC_DRY_EDIT, 0, 1, RGB(0, 0, 255)},
    {IDC_PH_WET, IDS_WET, IDC_WET, IDC_WET_LABEL, IDC_WET_EDIT, 0, 1, RGB(0, 0, 255)},
    {IDC_PH_DECAY, IDS_DECAY, IDC_DECAY, IDC_DECAY_LABEL, IDC_DECAY_EDIT, 0.2f, 5, RGB(255, 0, 0)},
    {IDC_PH_HIGHPASS, IDS_HIGHPASS, IDC_HIGHPASS, IDC_HIGHPASS_LABEL, IDC_HIGHPASS_EDIT, 16, 16000, RGB(0, 255, 255)},
    {IDC_PH_LOWPASS, IDS_LOWPASS, IDC_LOWPASS, IDC_LOWPASS_LABEL, IDC_LOWPASS_EDIT, 16, 16000, RGB(0, 255, 255)},
};

const LampLayout kLampLayouts[CHallmerePropPage::kLamps] = {
    {IDC_PH_SPARSE, IDS_SPARSE, IDC_SPARSE, IDC_SPARSE_LABEL},
    {IDC_PH_DENSE, IDS_DENSE, IDC_DENSE, IDC_DENSE_LABEL},
    {IDC_PH_NONE, IDS_NONE, IDC_NONE, IDC_NONE_LABEL},
    {IDC_PH_HIGHPASS_ON, IDS_HIGHPASS_ON, IDC_HIGHPASS_ON, IDC_HIGHPASS_ON_LABEL},
    {IDC_PH_LOWPASS_ON, IDS_LOWPASS_ON, IDC_LOWPASS_ON, IDC_LOWPASS_ON_LABEL},
    {IDC_PH_LINK, IDS_LINK, IDC_LINK, IDC_LINK_LABEL},
    {IDC_PH_BYPASS, IDS_BYPASS, IDC_BYPASS, IDC_BYPASS_LABEL},
};

}  // namespace

// Params() casts m_pParams statically to IHallmereParams, so the interface id given to the base
// has to be that interface's.
CHallmerePropPage::CHallmerePropPage() : CPlugInPage(IID_IHallmereParams, false, IDS_HELP_FILE) {
  SetPanelPicture(IDC_PANEL, IDB_PANEL);
}

// A virtual call from the base destructor would no longer reach this class's override, so the
// controls are released here.
CHallmerePropPage::~CHallmerePropPage() { DestroyControls(); }

void CHallmerePropPage::CreateControls() {
  if (!m_hWnd) return;
  // Dropping the old controls first lets this run again without leaving two sets on the dialog.
  DestroyControls();
  IHallmereParams* p = Params();
  m_bFilling = true;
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
  // Lamps come before knobs: HasControls() tests knob 0's edit box, so it can't report true until
  // the lamps exist.
  for (int i = 0; i < kLamps; i++) MakeLampGroup(m_lamps[i], kLampLayouts[i], states[i]);
  for (int i = 0; i < kKnobs; i++) {
    MakeKnobGroup(m_knobs[i], kKnobLayouts[i], (float)values[i]);
    ShowKnobValue(m_knobs[i], "%2.2f");
  }
  m_bFilling = false;
}

void CHallmerePropPage::DestroyControls() {
  for (auto& k : m_knobs) k.Reset();
  for (auto& l : m_lamps) l.Reset();
}

BOOL CHallmerePropPage::Show(int cmd) {
  CPlugInModuleState state;
  // 1 and 5 are the Win32 values SW_SHOWNORMAL and SW_SHOW; other commands, hiding included, touch
  // no control.
  if (cmd == 1 || cmd == 5) {
    if (HasWritten()) Refresh();
    FocusFirst();
  }
  return TRUE;
}

void CHallmerePropPage::FocusFirst() {
  if (HasControls()) m_knobs[kDry].edit->SetFocus();
}

// Keeps dry + wet at 1: turning dry to 0.3 sets wet to 0.7. Other knobs, or an unlit link lamp,
// change nothing.
void CHallmerePropPage::FollowLink(int knob) {
  if (!m_lamps[kLink].State() || (knob != kDry && knob != kWet)) return;
  const int other = knob == kDry ? kWet : kDry;
  SetKnob(other, 1 - m_knobs[knob].knob->GetValue());
}

void CHallmerePropPage::SetEarlyLamps(int lit) {
  for (int i = kSparse; i <= kNone; i++) m_lamps[i].SetState(i == lit);
}

BOOL CHallmerePropPage::OnPageCommand(UINT id, UINT code, HWND) {
  if (!HasControls() || m_bFilling) return FALSE;
  // Relies on the lamp ids being consecutive: 2015 - 2010 = 5, which is kLink.
  if (id >= IDC_SPARSE && id <= IDC_BYPASS) {
    const int lamp = (int)(id - IDC_SPARSE);
    // The three kinds of early reflections are radio buttons.
    if (lamp <= kNone) SetEarlyLamps(lamp);
    Apply();
    return TRUE;
  }
  if (id >= IDC_DRY && id <= IDC_LOWPASS) {
    const int knob = (int)(id - IDC_DRY);
    // During a drag the edit box and the linked knob follow at once, but the reverb is written
    // only on the button's release.
    ShowKnobValue(m_knobs[knob], "%2.2f");
    FollowLink(knob);
    if (code == CMFC_Knob::kButtonUp) Apply();
    return TRUE;
  }
  for (int knob = 0; knob < kKnobs; knob++) {
    if ((int)id != kKnobLayouts[knob].editId) continue;
    // Other edit notifications, such as those sent while typing, are consumed without effect, so a
    // half-typed number never reaches the reverb.
    if (code != EN_KILLFOCUS || WasDeactivated()) return TRUE;
    const double v = ReadKnobEdit(m_knobs[knob], "%.2f");
    m_knobs[knob].knob->SetValue((float)v, FALSE);
    FollowLink(knob);
    Apply();
    return TRUE;
  }
  return FALSE;
}

void CHallmerePropPage::WriteParams() {
  IHallmereParams* p = Params();
  if (!p || !HasControls()) return;
  p->put_HighPassActive(m_lamps[kHighPassOn].State());
  p->put_LowPassActive(m_lamps[kLowPassOn].State());
  p->put_Link(m_lamps[kLink].State());
  // Dense is 1, none is 2, and sparse (0) is the fallback when neither lamp is lit.
  p->put_EarlyReflections(m_lamps[kDense].State() ? 1 : (m_lamps[kNone].State() ? 2 : 0));
  p->put_Decay(EditOf(kDecay));
  p->put_DryMix(EditOf(kDry));
  p->put_WetMix(EditOf(kWet));
  const double highPass = EditOf(kHighPass);
  double lowPass = EditOf(kLowPass);
  p->put_HighPassFreq(highPass);
  // Equal corners would close the band: the low-pass sits a hertz above.
  if (lowPass == highPass) lowPass += 1;
  p->put_LowPassFreq(lowPass);
  p->put_ParamsChanged(1);
  p->put_LinkMirror(m_lamps[kLink].State());
  p->put_Bypass(m_lamps[kBypass].State());
}

// Reloads existing controls without recreating them. Knobs are set through SetKnob and not
// FollowLink, so dry and wet show the stored values even when they don't add up to 1.
void CHallmerePropPage::Refresh() {
  IHallmereParams* p = Params();
  if (!p || !HasControls() || !IsActivated()) return;
  m_bFilling = true;
  LONG n = 0;
  double v = 0;
  p->get_Link(&n);
  m_lamps[kLink].SetState(n ? 1 : 0);
  p->get_EarlyReflections(&v);
  SetEarlyLamps(v == 1 ? kDense : (v == 2 ? kNone : kSparse));
  p->get_HighPassActive(&n);
  m_lamps[kHighPassOn].SetState(n ? 1 : 0);
  p->get_HighPassFreq(&v);
  SetKnob(kHighPass, v);
  p->get_LowPassActive(&n);
  m_lamps[kLowPassOn].SetState(n ? 1 : 0);
  p->get_LowPassFreq(&v);
  SetKnob(kLowPass, v);
  p->get_Decay(&v);
  SetKnob(kDecay, v);
  p->get_DryMix(&v);
  SetKnob(kDry, v);
  p->get_WetMix(&v);
  SetKnob(kWet, v);
  // Read after Link, so the mirror's value is the one the lamp ends up showing.
  p->get_LinkMirror(&n);
  m_lamps[kLink].SetState(n ? 1 : 0);
  p->get_Bypass(&n);
  m_lamps[kBypass].SetState(n ? 1 : 0);
  m_bFilling = false;
}
