/*
 * Edits the timing extraction settings in the CExtractTimingProps passed in, which must outlive
 * the page. The constructor first brings the trigger level to dB. The base class exchanges the
 * bound controls, then DoDataExchange handles the pulse list and the velocity mode itself.
 * UpdateEnabling follows the buttons after loading and after each relevant click.
 */
#include "CExtractTimingPropPage.h"

#include <algorithm>
#include <cmath>

#include "AfxCtrl.h"
#include "AfxMsg.h"
#include "CCmdAudExtractTiming.h"
#include "ExtractTimingRes.h"
#include "NoteValues.h"

// A level of 50 gives -6.02 and so -6, and 100 gives 0. Zero and negative values count as dB
// already, so a converted level passes through unchanged the next time.
int CExtractTimingPropPage::TriggerToDb(int nLevel) {
  if (nLevel <= 0) return nLevel;
  return std::max(-96, (int)std::trunc(20.0 * std::log10(nLevel / 100.0)));
}

CExtractTimingPropPage::CExtractTimingPropPage(CExtractTimingProps* pProps)
    : CGenPropertyPage(IDD_EXTRACT_TIMING), m_pProps(pProps) {
  // Converted before the range is set, because an old percentage such as 50 lies outside -96 to 0.
  m_pProps->m_trigger.m_nValue = TriggerToDb(m_pProps->m_trigger.m_nValue);
  m_pProps->m_trigger.SetRange(-96, 0);
  // Binding order is the order presets keep the values in; the combo box's
  // index is exchanged by the page itself.
  BindProperty(IDC_ET_TRIGGER, &m_pProps->m_trigger);
  BindProperty(IDC_ET_MIN_LENGTH, &m_pProps->m_minLength);
  BindProperty(IDC_ET_STEADY, &m_pProps->m_bSteady);
  BindProperty(-1, &m_pProps->m_pulseValue);
  BindProperty(IDC_ET_TO_NOTES, &m_pProps->m_bToNotes);
  BindProperty(IDC_ET_NOTE, &m_pProps->m_note);
  BindProperty(IDC_ET_TEMPOS, &m_pProps->m_bTempos);
  BindProperty(IDC_ET_VARY, &m_pProps->m_velMode);
  BindProperty(IDC_ET_VELOCITY, &m_pProps->m_velocity);
}

BOOL CExtractTimingPropPage::OnInitDialog() {
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ET_PULSE))) {
    combo->ResetContent();
    // The list index is the stored pulse value, so the entries must stay in the order of
    // GetNoteValueName.
    for (int i = 0; i < GetNoteValueCount(); i++) {
      char name[64];
      GetNoteValueName(i, name, sizeof name);
      combo->AddString(name);
    }
  }
  const BOOL r = CGenPropertyPage::OnInitDialog();
  UpdateEnabling();
  return r;
}

void CExtractTimingPropPage::DoDataExchange(CDataExchange* dx) {
  CGenPropertyPage::DoDataExchange(dx);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ET_PULSE));
  if (dx->m_bSaveAndValidate) {
    const int sel = combo ? combo->GetCurSel() : -1;
    // Without a selection the earlier pulse value stays.
    if (sel >= 0) m_pProps->m_pulseValue.m_nValue = sel;
    // Vary is 0 and anything else is 1; this runs after the base exchange and so has the last
    // word.
    m_pProps->m_velMode.m_nValue = IsDlgButtonChecked(IDC_ET_VARY) == BST_CHECKED ? 0 : 1;
  } else {
    if (combo) combo->SetCurSel(m_pProps->m_pulseValue.m_nValue);
    UpdateEnabling();
  }
}

void CExtractTimingPropPage::UpdateEnabling() {
  auto enable = [this](int id, BOOL on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  const BOOL notes = IsDlgButtonChecked(IDC_ET_TO_NOTES) == BST_CHECKED;
  const BOOL same = IsDlgButtonChecked(IDC_ET_SAME) == BST_CHECKED;
  const BOOL tempos = IsDlgButtonChecked(IDC_ET_TEMPOS) == BST_CHECKED;
  for (int id : {IDC_ET_VEL_GROUP, IDC_ET_VARY, IDC_ET_SAME, IDC_ET_NOTE}) enable(id, notes);
  // The velocity box needs both conditions: with notes on but Vary chosen, the radio buttons are
  // usable and the box is grey.
  enable(IDC_ET_VELOCITY, notes && same);
  enable(IDC_ET_PULSE_LABEL, tempos);
  enable(IDC_ET_PULSE, tempos);
}

BOOL CExtractTimingPropPage::OnCommand(WPARAM w, LPARAM l) {
  const BOOL r = CGenPropertyPage::OnCommand(w, l);
  const UINT id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED &&
      (id == IDC_ET_TO_NOTES || id == IDC_ET_TEMPOS || id == IDC_ET_VARY || id == IDC_ET_SAME))
    UpdateEnabling();
  return r;
}
