/*
 * Shows an amplifier's parameters in sliders, edit boxes, lists, check boxes and label buttons,
 * and writes the user's changes straight back. One table ties each float parameter to its slider,
 * edit box, limits and accessors, so filling, dragging and typing share the same rows. Refresh
 * carries values from the parameters to the controls; OnSlider and OnPageCommand carry them the
 * other way and then call Changed. Setting a control from code can raise the same notifications as
 * the user does, so m_bFilling is held meanwhile and both handlers ignore what arrives.
 */
#include "CTubeforgePropPage.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CTubeforgeAboutDlg.h"
#include "PageDrawing.h"
#include "PlugInModule.h"
#include "TubeforgeRes.h"
#include "win32/Win32Beep.h"

using T = ITubeforgeParams;

// Sliders hold 100 positions a unit: vertical ones upside down (the top is
// the highest value), horizontal ones as they are.
const CTubeforgePropPage::Control CTubeforgePropPage::kControls[9] = {
    {IDC_DRIVE, IDC_DRIVE_EDIT, true, -1000, 0, 0, 10, false, &T::get_Drive, &T::put_Drive},
    {IDC_BASS, IDC_BASS_EDIT, true, -1000, 1000, -10, 10, true, &T::get_Bass, &T::put_Bass},
    {IDC_MID, IDC_MID_EDIT, true, -1000, 1000, -10, 10, true, &T::get_Mid, &T::put_Mid},
    {IDC_TREBLE, IDC_TREBLE_EDIT, true, -1000, 1000, -10, 10, true, &T::get_Treble, &T::put_Treble},
    {IDC_PRESENCE, IDC_PRESENCE_EDIT, true, -1000, 0, 0, 10, false, &T::get_Presence, &T::put_Presence},
    {IDC_VOLUME, IDC_VOLUME_EDIT, true, -2400, 2400, -24, 24, false, &T::get_Volume, &T::put_Volume},
    {IDC_RATE, IDC_RATE_EDIT, false, 5000, 100000, 50, 1000, false, &T::get_TremoloRate, &T::put_TremoloRate},
    {IDC_DEPTH, IDC_DEPTH_EDIT, false, 0, 10000, 0, 100, false, &T::get_TremoloDepth, &T::put_TremoloDepth},
    {IDC_BIAS, IDC_BIAS_EDIT, false, -100, 100, -1, 1, true, &T::get_Bias, &T::put_Bias},
};

namespace {

using IntGet = HRESULT (T::*)(LONG*);
using IntPut = HRESULT (T::*)(LONG);
// Ties a check box to its accessors, so Refresh and OnPageCommand handle a new switch once it has
// a row in the table.
struct Switch {
  int id;
  IntGet get;
  IntPut put;
};
const Switch kSwitches[] = {{IDC_BRIGHT, &T::get_Bright, &T::put_Bright},
                            {IDC_OPEN_BACK, &T::get_OpenBack, &T::put_OpenBack},
                            {IDC_OFF_AXIS, &T::get_OffAxis, &T::put_OffAxis},
                            {IDC_MONO, &T::get_Mono, &T::put_Mono},
                            {IDC_BYPASS, &T::get_Bypass, &T::put_Bypass}};
// The label buttons and the parameter each sets to 0 (an index of kControls).
const struct {
  // The control numbers are positions in kControls, so reordering that table means changing them
  // here. Zero lies within the range of each parameter listed.
  int id, control;
} kLabels[] = {{IDC_BASS_LABEL, 1}, {IDC_MID_LABEL, 2}, {IDC_TREBLE_LABEL, 3}, {IDC_VOLUME_LABEL, 5}, {IDC_BIAS_LABEL, 8}};

// Turns a value into a slider position, negated for vertical sliders: a bass of 3.5 gives -350.
// Rounding matters because 0.29 held as a float comes to just under 29 when multiplied by 100, and
// plain truncation would give 28.
int SliderPosition(const CTubeforgePropPage::Control& c, float v) {
  return (int)std::lround(c.vertical ? -100.0 * v : 100.0 * v);
}

}  // namespace

CTubeforgePropPage::CTubeforgePropPage() : CPlugInPage(IID_ITubeforgeParams, true, IDS_HELP_FILE) {
  // Kept as a member because OnCtlColor hands this brush to Windows, which still paints with it
  // after the handler has returned.
  m_black.CreateSolidBrush(RGB(0, 0, 0));
}

HWND CTubeforgePropPage::Create(HWND parent) {
  HWND h = CPlugInPage::Create(parent);
  // Set only once the base class has finished, so a Refresh that arrives during creation does
  // nothing.
  m_bCreated = h != nullptr;
  return h;
}

BOOL CTubeforgePropPage::Destroy() {
  // Cleared before the window goes, so a Refresh during teardown does nothing either.
  m_bCreated = false;
  return CPlugInPage::Destroy();
}

BOOL CTubeforgePropPage::OnInitDialog() {
  CPlugInPage::OnInitDialog();
  for (const Control& c : kControls) {
    auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(c.slider));
    if (!slider) continue;
    // The tremolo rate's top does not fit a 16-bit range word.
    slider->SetRangeMin(c.lo);
    slider->SetRangeMax(c.hi);
    // A page step is 100 positions, which is one whole unit of the parameter.
    slider->SetPageSize(100);
  }
  // The position in each list is the parameter's value, as Refresh selects by it and OnPageCommand
  // stores it. The order therefore has to match the state's numbering, with 0 for American and 0
  // for direct.
  const char* amps[] = {"American Lead", "British Overdrive"};
  const char* cabinets[] = {"No Speaker (Direct Out)", "4x12"};
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_AMP_MODEL)))
    for (const char* a : amps) list->AddString(a);
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CABINET)))
    for (const char* c : cabinets) list->AddString(c);
  m_hHollow = (HBRUSH)GetStockObject(HOLLOW_BRUSH);
  return TRUE;
}

// Copies the current parameters into m_snapshot, whose values array uses the same indexes as
// kControls. Without a parameter interface the earlier snapshot stays as it was.
void CTubeforgePropPage::TakeSnapshot() {
  ITubeforgeParams* p = Params();
  if (!p) return;
  for (int i = 0; i < 9; i++) {
    // The tremolo's three values are not the snapshot's.
    if (i >= 6) continue;
    (p->*kControls[i].get)(&m_snapshot.values[i]);
  }
  p->get_Preset(&m_snapshot.preset);
  p->get_AmpModel(&m_snapshot.ampModel);
  p->get_Cabinet(&m_snapshot.cabinet);
  p->get_OpenBack(&m_snapshot.openBack);
  p->get_OffAxis(&m_snapshot.offAxis);
  p->get_Bright(&m_snapshot.bright);
  p->get_Mono(&m_snapshot.mono);
  p->get_Bypass(&m_snapshot.bypass);
}

// Puts the current values back unchanged. The snapshot is retaken first, so an older one is not
// restored; the last three rows of kControls (rate, depth and bias) are not written.
void CTubeforgePropPage::WriteParams() {
  ITubeforgeParams* p = Params();
  if (!p) return;
  TakeSnapshot();
  // The values as they are: the puts make the amplifier recompute.
  const Snapshot& s = m_snapshot;
  p->put_Preset(s.preset);
  for (int i = 0; i < 6; i++) (p->*kControls[i].put)(s.values[i]);
  p->put_AmpModel(s.ampModel);
  p->put_Cabinet(s.cabinet);
  p->put_OpenBack(s.openBack);
  p->put_OffAxis(s.offAxis);
  p->put_Bright(s.bright);
  p->put_Mono(s.mono);
  p->put_Bypass(s.bypass);
}

// The handlers have already put each change into the amplifier, so all that remains here is to
// record the present values.
BOOL CTubeforgePropPage::Apply() {
  CPlugInModuleState state;
  TakeSnapshot();
  return TRUE;
}

BOOL CTubeforgePropPage::Update() {
  CPlugInModuleState state;
  Refresh();
  return TRUE;
}

// Sets the slider and the edit box from one value. Changing the text raises EN_CHANGE, so the
// caller must hold m_bFilling, or the two-decimal text could be read back as typed input.
void CTubeforgePropPage::ShowValue(const Control& c, float v) {
  if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(c.slider))) slider->SetPos(SliderPosition(c, v));
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  if (CWnd* edit = GetDlgItem(c.edit)) edit->SetWindowText(text);
}

void CTubeforgePropPage::Refresh() {
  ITubeforgeParams* p = Params();
  if (!p || !m_bCreated || !m_hWnd) return;
  m_bFilling = true;
  for (const Control& c : kControls) {
    float v = 0;
    (p->*c.get)(&v);
    ShowValue(c, v);
  }
  LONG n = 0;
  p->get_AmpModel(&n);
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_AMP_MODEL))) list->SetCurSel((int)n);
  p->get_Cabinet(&n);
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_CABINET))) list->SetCurSel((int)n);
  for (const Switch& s : kSwitches) {
    (p->*s.get)(&n);
    CheckDlgButton(s.id, n ? BST_CHECKED : BST_UNCHECKED);
  }
  m_bFilling = false;
}

void CTubeforgePropPage::OnSlider(CScrollBar* bar) {
  ITubeforgeParams* p = Params();
  if (!p || !bar || m_bFilling) return;
  // The slider that moved, as the window it is.
  const int id = reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID();
  for (const Control& c : kControls) {
    if (c.slider != id) continue;
    const int pos = static_cast<CSliderCtrl*>(GetDlgItem(id))->GetPos();
    // Undoes SliderPosition: -350 on a vertical slider gives 3.5.
    float v = c.vertical ? -pos / 100.0f : pos / 100.0f;
    // Positions -14 to 14 count as zero, which makes the centre easy to hit by dragging; 15 gives
    // 0.15 and is kept. Typed values don't pass through here, so 0.1 can still be entered.
    if (c.snapsToZero && v > -0.15f && v < 0.15f) v = 0;
    (p->*c.put)(v);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    m_bFilling = true;
    GetDlgItem(c.edit)->SetWindowText(text);
    m_bFilling = false;
    Changed();
    return;
  }
}

// Returns TRUE for a command it has dealt with and FALSE for the rest, including whatever arrives
// while the page is filling its controls.
BOOL CTubeforgePropPage::OnPageCommand(UINT id, UINT code, HWND) {
  ITubeforgeParams* p = Params();
  if (!p || m_bFilling) return FALSE;
  for (const Control& c : kControls) {
    if ((int)id != c.edit) continue;
    if (code == EN_SETFOCUS) {
      // EN_CHANGE counts as typing only between gaining and losing the focus.
      m_bEditing = true;
    } else if (code == EN_KILLFOCUS) {
      // Replaces unfinished or rejected text with the value the amplifier holds, shown to two
      // decimals.
      Refresh();
      Changed();
      m_bEditing = false;
    } else if (code == EN_CHANGE && m_bEditing) {
      CString text;
      GetDlgItem(c.edit)->GetWindowText(text);
      float v = 0;
      // An empty box or a lone minus sign is a normal stage of typing, so the parameter keeps its
      // value and no beep sounds.
      if (std::sscanf(text, "%f", &v) != 1) return TRUE;
      // Out-of-range input is refused, not clamped: 12 for the drive beeps and leaves both the
      // parameter and the slider where they were.
      if (v < c.minimum || v > c.maximum) {
        MessageBeep(MB_OK);
        return TRUE;
      }
      (p->*c.put)(v);
      // Only the slider follows. Rewriting the edit box here would reformat the text under the
      // user's cursor.
      if (auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(c.slider))) slider->SetPos(SliderPosition(c, v));
      Changed();
    }
    return TRUE;
  }
  if ((id == IDC_AMP_MODEL || id == IDC_CABINET) && code == CBN_SELCHANGE) {
    const int sel = static_cast<CComboBox*>(GetDlgItem(id))->GetCurSel();
    if (id == IDC_AMP_MODEL)
      p->put_AmpModel(sel);
    else
      p->put_Cabinet(sel);
    Changed();
    return TRUE;
  }
  for (const Switch& s : kSwitches)
    if ((int)id == s.id && code == BN_CLICKED) {
      (p->*s.put)(IsDlgButtonChecked(s.id) ? 1 : 0);
      Changed();
      return TRUE;
    }
  for (const auto& l : kLabels)
    if ((int)id == l.id && code == BN_CLICKED) {
      (p->*kControls[l.control].put)(0);
      // The put changes only the parameter; this brings the slider and edit box to zero with it.
      Refresh();
      Changed();
      return TRUE;
    }
  return FALSE;
}

// A preset can change many parameters at once, so the whole page is read again afterwards.
void CTubeforgePropPage::OnPreset(int index) {
  if (m_pPresets) m_pPresets->Apply(index);
  Refresh();
}

void CTubeforgePropPage::OpenAbout() {
  CPlugInModuleState state;
  // The page waits while the box is open.
  EnableWindow(FALSE);
  CTubeforgeAboutDlg about(this);
  about.DoModal();
  EnableWindow(TRUE);
}

// Gives edit boxes cyan text on black. Other static and button controls get a hollow brush so that
// the page behind them shows through, while sliders and the four group frames keep the base
// class's colours.
HBRUSH CTubeforgePropPage::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_EDIT) {
    dc->SetTextColor(RGB(0, 255, 255));
    dc->SetBkColor(RGB(0, 0, 0));
    return (HBRUSH)m_black.m_hObject;
  }
  const int id = wnd ? wnd->GetDlgCtrlID() : 0;
  bool slider = false;
  for (const Control& c : kControls) slider = slider || c.slider == id;
  const bool frame = id == IDC_EQ_FRAME || id == IDC_AMP_FRAME || id == IDC_TREMOLO_FRAME || id == IDC_CABINET_FRAME;
  if ((ctlColor == CTLCOLOR_BTN || ctlColor == CTLCOLOR_STATIC) && !slider && !frame) {
    dc->SetBkMode(TRANSPARENT);
    return m_hHollow;
  }
  return CPlugInPage::OnCtlColor(dc, wnd, ctlColor);
}

// Paints the label buttons that set a parameter to zero, in window colours, or highlight colours
// while pressed. Other owner-drawn controls, and a null draw structure, go to the base class.
void CTubeforgePropPage::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  bool label = false;
  for (const auto& l : kLabels) label = label || l.id == id;
  if (!label || !dis) {
    CPlugInPage::OnDrawItem(id, dis);
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  // "Bias" never shows as selected.
  const bool selected = (dis->itemState & ODS_SELECTED) && id != IDC_BIAS_LABEL;
  dc->FillSolidRect(&dis->rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CString text;
  CWnd::FromHandle(dis->hwndItem)->GetWindowText(text);
  CRect r = dis->rcItem;
  dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
