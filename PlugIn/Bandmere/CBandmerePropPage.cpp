/*
 * Builds the equaliser's page controls over the dialog's placeholders and carries values between
 * them and the effect. The graph holds the page's working copy of the bands: a user's change goes
 * into a copy of its bands, back through SetBands, is redrawn and then written out by WriteParams.
 * Refresh runs the other way, from the effect to the graph and from there to knobs, lamps and
 * selector. Two guards keep the page from answering its own settings: m_bFilling for notifications
 * sent at once, m_nEchoes for those the knobs post later.
 */
#include "CBandmerePropPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>

#include "BandmereRes.h"
#include "CMFC_Knob.h"
#include "CMFC_LEDButton.h"
#include "CMFC_Text.h"
#include "PlugInFactories.h"
#include "PlugInModule.h"

namespace {

// Each value indexes m_knobs, m_nEchoes and kKnobLayouts alike, so the rows of the table must keep
// this order.
enum Knob { kGain, kFreq, kQ };
enum Lamp { kLowShelf, kPeak, kHighShelf, kBypass };
constexpr COLORREF kNavy = RGB(0, 0, 128);
// The frequency knob's top is half the rate, set when the page is made.
const KnobLayout kKnobLayouts[3] = {
    {IDC_PH_GAIN, IDS_GAIN, IDC_GAIN, IDC_GAIN_LABEL, IDC_GAIN_EDIT, -24, 24, kNavy},
    {IDC_PH_FREQ, IDS_FREQ, IDC_FREQ, IDC_FREQ_LABEL, IDC_FREQ_EDIT, 16, 22050, kNavy},
    {IDC_PH_Q, IDS_Q, IDC_Q, IDC_Q_LABEL, IDC_Q_EDIT, 0.1f, 30, kNavy},
};
const LampLayout kLampLayouts[4] = {
    {IDC_PH_LOW_SHELF, IDS_LOW_SHELF, IDC_LOW_SHELF, IDC_LOW_SHELF_LABEL},
    {IDC_PH_PEAK, IDS_PEAK, IDC_PEAK, IDC_PEAK_LABEL},
    {IDC_PH_HIGH_SHELF, IDS_HIGH_SHELF, IDC_HIGH_SHELF, IDC_HIGH_SHELF_LABEL},
    {IDC_PH_BYPASS, IDS_BYPASS, IDC_BYPASS, IDC_BYPASS_LABEL},
};
const double kKinds[3] = {kBandLowShelf, kBandPeak, kBandHighShelf};

}  // namespace

CBandmerePropPage::CBandmerePropPage() : CPlugInPage(IID_IBandmereParams, true, IDS_HELP_FILE) {
  SetPanelPicture(IDC_PANEL, IDB_PANEL);
}

// The override called here is this class's own, while its members still exist; a base destructor
// could no longer reach it.
CBandmerePropPage::~CBandmerePropPage() { DestroyControls(); }

void CBandmerePropPage::ReadParams() {
  if (IBandmereParams* p = Params()) p->get_Bands(&m_bands);
}

void CBandmerePropPage::CreateControls() {
  if (!m_hWnd) return;
  DestroyControls();
  IBandmereParams* p = Params();
  if (p) p->get_SampleRate(&m_dRate);
  // Written as a negated test so that a NaN rate also falls back to 44100; the rate sets the
  // frequency range below.
  if (!(m_dRate > 0)) m_dRate = 44100;
  // Stays set until the selector exists: once the graph's window is there HasControls is true, and
  // a notification from a half-made page would reach m_selector while it is still null.
  m_bFilling = true;
  // The template's own placeholders, before any control shares their ids.
  std::map<int, std::pair<CRect, HWND>> placeholders;
  for (int id : {IDC_PH_GRAPH, IDC_PH_GAIN, IDC_PH_FREQ, IDC_PH_Q, IDC_PH_LOW_SHELF, IDC_PH_PEAK, IDC_PH_HIGH_SHELF,
                 IDC_PH_BYPASS, IDC_PH_SELECTOR, IDC_PH_DATA_HEADING, IDC_PH_KIND_HEADING})
    if (CWnd* w = GetDlgItem(id)) placeholders[id] = {PlaceholderRect(id), w->m_hWnd};
  auto rectOf = [&](int id) { return placeholders.count(id) ? placeholders[id].first : CRect(0, 0, 0, 0); };
  auto destroy = [&](int id) {
    if (placeholders.count(id)) CWnd::FromHandle(placeholders[id].second)->DestroyWindow();
  };
  const int height = DialogFontHeight();
  auto heading = [&](std::unique_ptr<CMFC_Text>& label, int placeholder, UINT text, int id) {
    label = std::make_unique<CMFC_Text>(height);
    label->SetCaption(LoadAnsiString(text));
    label->Create("KN:MFC_Text", label->GetCaption(), WS_CHILD | WS_VISIBLE, rectOf(placeholder), this, id);
    destroy(placeholder);
  };

  KnobLayout defs[3] = {kKnobLayouts[0], kKnobLayouts[1], kKnobLayouts[2]};
  // At 11025 Hz the top is floor(5512.5) = 5512. The copy in defs is changed because the shared
  // table is constant.
  defs[kFreq].maximum = (float)std::floor(m_dRate / 2);
  const CRect gainAt = rectOf(IDC_PH_GAIN), freqAt = rectOf(IDC_PH_FREQ), qAt = rectOf(IDC_PH_Q);
  MakeKnobGroup(m_knobs[kGain], defs[kGain], 0, &gainAt);
  destroy(IDC_PH_GAIN);
  heading(m_dataHeading, IDC_PH_DATA_HEADING, IDS_DATA_HEADING, IDC_DATA_HEADING);
  heading(m_kindHeading, IDC_PH_KIND_HEADING, IDS_KIND_HEADING, IDC_KIND_HEADING);
  MakeKnobGroup(m_knobs[kFreq], defs[kFreq], 1000, &freqAt);
  destroy(IDC_PH_FREQ);
  MakeKnobGroup(m_knobs[kQ], defs[kQ], 3, &qAt);
  destroy(IDC_PH_Q);
  LONG bypass = 0;
  if (p) p->get_Bypass(&bypass);
  for (int i = 0; i < 4; i++) {
    const CRect at = rectOf(kLampLayouts[i].placeholder);
    MakeLampGroup(m_lamps[i], kLampLayouts[i], i == kBypass ? bypass : 0, &at);
    destroy(kLampLayouts[i].placeholder);
  }

  m_graph = std::make_unique<CMFC_ParamEqGraph>(kBands, m_dRate);
  m_graph->SetColors(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW),
                     RGB(255, 255, 196));
  m_graph->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rectOf(IDC_PH_GRAPH), this, IDC_GRAPH);

  // The selector: its label above, the edit box 22 pixels in, the up-down
  // control at its left with the edit box as its buddy.
  const CRect s = rectOf(IDC_PH_SELECTOR);
  m_selectorLabel = std::make_unique<CMFC_Text>(height);
  m_selectorLabel->SetCaption(LoadAnsiString(IDS_SELECTOR));
  m_selectorLabel->Create("KN:MFC_Text", m_selectorLabel->GetCaption(), WS_CHILD | WS_VISIBLE,
                          CRect(s.left, s.top - 15, s.right, s.top), this, IDC_SELECTOR_LABEL);
  m_selector = std::make_unique<CEdit>();
  m_selector->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER,
                     CRect(s.left + 22, s.top, s.right, s.top + 20), this, IDC_SELECTOR);
  m_selector->SetFont(GetFont());
  m_spin = std::make_unique<CSpinButtonCtrl>();
  m_spin->Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, CRect(s.left + 2, s.top, s.left + 20, s.top + 15), this,
                 IDC_SELECTOR_SPIN);
  m_spin->SetWindowText(LoadAnsiString(IDS_SELECTOR_KEY));
  m_spin->SetBuddy(m_selector.get());
  // The user counts bands from 1, the graph from 0, so the selector holds GetSelected() + 1.
  m_spin->SetRange(1, kBands);
  destroy(IDC_PH_SELECTOR);
  m_bFilling = false;
  Refresh();
}

void CBandmerePropPage::DestroyControls() {
  // Counts belong to the old knobs; left over, they would swallow the user's first changes on the
  // new ones.
  for (int& n : m_nEchoes) n = 0;
  for (auto& k : m_knobs) k.Reset();
  for (auto& l : m_lamps) l.Reset();
  m_graph.reset();
  m_dataHeading.reset();
  m_kindHeading.reset();
  m_selectorLabel.reset();
  // The up-down control goes before the edit box that is its buddy.
  m_spin.reset();
  m_selector.reset();
}

BOOL CBandmerePropPage::Show(int cmd) {
  CPlugInModuleState state;
  if (m_spin && ::IsWindow(m_spin->m_hWnd)) m_spin->SetRange(1, kBands);
  if (cmd == 1 || cmd == 5) {
    Refresh();
    ShowBandNumber();
  }
  return TRUE;
}

BOOL CBandmerePropPage::Update() {
  CPlugInModuleState state;
  if (IsActivated() && Params()) {
    Params()->put_CurrentBand(0);
    Refresh();
  }
  return TRUE;
}

void CBandmerePropPage::WriteParams() {
  IBandmereParams* p = Params();
  if (!p || !HasControls()) return;
  p->put_Bands(&m_graph->GetBands());
  p->put_CurrentBand((short)m_graph->GetSelected());
  p->put_Bypass(m_lamps[kBypass].State());
  // The flag is put last. Processing may run between two puts, and with BandChanged set it would
  // redesign CurrentBand from whatever is stored, perhaps the old bands or the wrong band number.
  p->put_BandChanged(1);
}

void CBandmerePropPage::Refresh() {
  IBandmereParams* p = Params();
  if (!p || !HasControls()) return;
  m_bFilling = true;
  short band = 0;
  p->get_CurrentBand(&band);
  // Select and SetBands precede ShowBand, which reads the selection and the values from the graph
  // rather than from the effect.
  m_graph->Select(band);
  p->get_Bands(&m_bands);
  m_graph->SetBands(m_bands);
  p->get_SampleRate(&m_dRate);
  m_graph->SetSampleRate(m_dRate);
  m_graph->RedesignAndRepaint(-1);
  ShowBand();
  ShowBandNumber();
  LONG bypass = 0;
  p->get_Bypass(&bypass);
  m_lamps[kBypass].SetState(bypass);
  m_bFilling = false;
}

void CBandmerePropPage::ShowBand() {
  const BandmereBands& b = m_graph->GetBands();
  const int i = m_graph->GetSelected();
  // Restored rather than cleared, since Refresh calls this with the guard already up and still has
  // the band number and bypass lamp to set.
  const bool filling = m_bFilling;
  m_bFilling = true;
  SetKnob(kGain, b.Gain[i], "%2.1f");
  SetKnob(kFreq, b.Freq[i], "%2.1f");
  SetKnob(kQ, b.Q[i], "%2.1f");
  SetKindLamps(b.Type[i]);
  m_bFilling = filling;
}

void CBandmerePropPage::SetKnob(int k, double v, const char* format) {
  CMFC_Knob& knob = *m_knobs[k].knob;
  // Clamped first, so the comparison is with a value the knob can hold: a gain of 30 becomes 24,
  // and a knob already at 24 counts nothing. A count without a notification would swallow the
  // user's next change.
  const float f = std::min(std::max((float)v, knob.GetLowerLimit()), knob.GetUpperLimit());
  // A change the knob will post back.
  if (f != knob.GetValue()) m_nEchoes[k]++;
  // A null format leaves the edit box's text alone, as when the value was just typed there.
  if (format)
    SetKnobShown(m_knobs[k], f, format);
  else
    knob.SetValue(f, FALSE);
}

void CBandmerePropPage::ShowBandNumber() {
  if (!HasControls()) return;
  const int n = m_graph->GetSelected() + 1;
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  CString now;
  m_selector->GetWindowText(now);
  // Rewriting equal text would send another change notification and disturb the caret of someone
  // typing.
  if (now != text) m_selector->SetWindowText(text);
  m_spin->SetPos(n);
}

void CBandmerePropPage::SetKindLamps(double type) {
  // Anything but the two shelves shows as a peak.
  m_lamps[kLowShelf].SetState(type == kBandLowShelf);
  m_lamps[kHighShelf].SetState(type == kBandHighShelf);
  m_lamps[kPeak].SetState(type != kBandLowShelf && type != kBandHighShelf);
}

void CBandmerePropPage::SetKind(double type) {
  BandmereBands b = m_graph->GetBands();
  b.Type[m_graph->GetSelected()] = type;
  m_graph->SetBands(b);
  SetKindLamps(type);
  m_graph->RedesignAndRepaint(m_graph->GetSelected());
  WriteParams();
}

BOOL CBandmerePropPage::OnPageCommand(UINT id, UINT code, HWND) {
  if (!HasControls() || m_bFilling) return FALSE;
  const int band = m_graph->GetSelected();
  switch (id) {
    case IDC_HIGH_SHELF: SetKind(kBandHighShelf); return TRUE;
    case IDC_LOW_SHELF: SetKind(kBandLowShelf); return TRUE;
    case IDC_PEAK: SetKind(kBandPeak); return TRUE;
    case IDC_BYPASS: WriteParams(); return TRUE;
    case IDC_GRAPH:
      // The knobs follow the graph when the drag ends.
      if (code == CMFC_ParamEqGraph::kButtonUp) {
        ShowBand();
        ShowBandNumber();
        WriteParams();
      }
      return TRUE;
    default: break;
  }
  for (int k = 0; k < 3; k++) {
    const KnobLayout& def = kKnobLayouts[k];
    if ((int)id == def.knobId) {
      if (code != CMFC_Knob::kValueChanged) return TRUE;
      BandmereBands b = m_graph->GetBands();
      double* field = k == kGain ? &b.Gain[band] : (k == kFreq ? &b.Freq[band] : &b.Q[band]);
      const double v = m_knobs[k].knob->GetValue();
      // The page's own settings of a knob come back as its notifications,
      // later, when another band may be selected: they are not the user's.
      if (m_nEchoes[k] > 0) {
        m_nEchoes[k]--;
        return TRUE;
      }
      // Compared as floats because the knob holds a float: a typed 2.7 is stored as a double, and
      // the knob's 2.7 differs from it past the seventh digit. Unrounded, the test would see a
      // change and overwrite the typed value.
      if ((float)*field == (float)v) return TRUE;
      *field = v;
      ShowKnobValue(m_knobs[k], "%2.1f");
      m_graph->SetBands(b);
      m_graph->RedesignAndRepaint(band);
      WriteParams();
      return TRUE;
    }
    if ((int)id == def.editId) {
      if (code != EN_KILLFOCUS || !IsActivated()) return TRUE;
      const double lo = k == kGain ? -24 : (k == kFreq ? 16 : 1);
      const double hi = k == kGain ? 24 : (k == kFreq ? std::floor(m_dRate / 2) : 30);
      const double v = ReadEditClamped(*m_knobs[k].edit, lo, hi, "%.2f");
      BandmereBands b = m_graph->GetBands();
      (k == kGain ? b.Gain : (k == kFreq ? b.Freq : b.Q))[band] = v;
      m_graph->SetBands(b);
      // The knob posts a notification for this setting too, and SetKnob counts it, so it is not
      // taken for a second change.
      SetKnob(k, v, nullptr);
      m_graph->RedesignAndRepaint(band);
      WriteParams();
      return TRUE;
    }
  }
  if (id == IDC_SELECTOR) {
    if (code == EN_KILLFOCUS) return TRUE;
    CString text;
    m_selector->GetWindowText(text);
    // An empty box or letters give 0 from atoi and so band 1; a typed 7 gives band 3.
    const int n = std::min(std::max(std::atoi(text), 1), kBands);
    // The selection stays in the graph for now; CurrentBand follows with the next WriteParams.
    m_graph->Select(n - 1);
    m_graph->RedesignAndRepaint(-1);
    ShowBand();
    // A corrected number, such as 3 for a typed 7, sends a change notification from inside
    // SetWindowText; the guard drops it.
    m_bFilling = true;
    ShowBandNumber();
    m_bFilling = false;
    return TRUE;
  }
  return FALSE;
}

void CBandmerePropPage::OnPreset(int index) {
  IBandmereParams* p = Params();
  if (!p) return;
  p->put_Preset(index);
  // Reads back the bands the effect now holds, whatever the put returned, so the page shows the
  // effect's own state.
  Refresh();
}
