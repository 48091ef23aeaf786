/*
 * Edits a track's tablature options and strings through bound properties, which are filled from
 * the tuning in OnInitDialog and written to a tuning by StoreInto. DoDataExchange adds what the
 * binding does not cover: the method box, the enabling of the string fields and the choice of the
 * matching tuning. OnCommand therefore changes values and calls UpdateData(FALSE) to bring the
 * dependent controls up to date. Span, lowest fret and number of frets limit one another, so Clamp
 * follows when one of those fields loses the focus.
 */
#include "CPropPageTab.h"

#include <algorithm>

#include "AfxCtrl.h"
#include "CTabLayout.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "GuitarRes.h"
#include "TabControls.h"

// The table's order is also that of the tuning box: rows are added in it and a row number is used
// as an index here. A box that sorted its rows would choose the wrong tuning.
const CPropPageTab::TuningPreset CPropPageTab::s_Presets[PresetCount] = {
    {IDS_TUNING_GUITAR_STANDARD, 6, {64, 59, 55, 50, 45, 40, 40, 40}},
    {IDS_TUNING_BASS_STANDARD, 4, {43, 38, 33, 28, 28, 28, 28, 28}},
    {IDS_TUNING_GUITAR_EB, 6, {63, 58, 54, 49, 44, 39, 39, 39}},
    {IDS_TUNING_GUITAR_DROP_D, 6, {64, 59, 55, 50, 45, 38, 38, 38}},
    {IDS_TUNING_GUITAR_OPEN_C, 6, {64, 60, 55, 48, 43, 40, 40, 40}},
    {IDS_TUNING_GUITAR_OPEN_D, 6, {62, 57, 54, 50, 45, 38, 38, 38}},
    {IDS_TUNING_GUITAR_OPEN_DM, 6, {62, 57, 53, 50, 45, 38, 38, 38}},
    {IDS_TUNING_GUITAR_OPEN_DSUS4, 6, {62, 57, 55, 50, 45, 38, 38, 38}},
    {IDS_TUNING_GUITAR_OPEN_E, 6, {64, 59, 56, 52, 47, 40, 40, 40}},
    {IDS_TUNING_GUITAR_OPEN_EM, 6, {64, 59, 55, 52, 47, 40, 40, 40}},
    {IDS_TUNING_GUITAR_OPEN_F, 6, {65, 57, 53, 48, 45, 41, 41, 41}},
    {IDS_TUNING_GUITAR_OPEN_G, 6, {62, 59, 55, 50, 43, 38, 38, 38}},
    {IDS_TUNING_GUITAR_OPEN_GM, 6, {62, 58, 55, 50, 43, 38, 38, 38}},
    {IDS_TUNING_BASS_DROP_D, 4, {43, 38, 33, 26, 26, 26, 26, 26}},
    {IDS_TUNING_BASS_5, 5, {43, 38, 33, 28, 23, 23, 23, 23}},
    {IDS_TUNING_BASS_6, 6, {52, 47, 43, 38, 33, 28, 28, 28}},
};

// Only the strings in use are compared, so the repeated pitches past the count do not matter. Six
// strings at 64, 59, 55, 50, 45, 38 give 3. The count is tested first, which keeps the comparison
// within the eight pitches of a preset.
int CPropPageTab::MatchPreset(int nStrings, const int* pPitches) {
  for (int i = 0; i < PresetCount; i++) {
    const TuningPreset& p = s_Presets[i];
    if (p.nStrings == nStrings && std::equal(pPitches, pPitches + nStrings, p.nPitch)) return i;
  }
  return -1;
}

CPropPageTab::CPropPageTab(CTrack* pTrack) : CGenPropertyPage(IDD_TAB_PAGE), m_pTrack(pTrack) {
  // The order of these calls is the order of the stored values, and CTabPreset reads them by
  // position, so a new or moved binding breaks stored presets. The method has no control number of
  // its own here; DoDataExchange moves it to and from its box.
  BindProperty(-1, &m_Method);
  BindProperty(IDC_TAB_FINGER_SPAN, &m_FingerSpan);
  BindProperty(IDC_TAB_LOWEST_FRET, &m_LowestFret);
  BindProperty(IDC_TAB_FIRST_CHANNEL, &m_FirstChannel);
  BindProperty(IDC_TAB_SKIP_CHANNEL10, &m_SkipChannel10);
  BindProperty(IDC_TAB_FRETS, &m_Frets);
  BindProperty(IDC_TAB_STRINGS, &m_Strings);
  for (int i = 0; i < 8; i++) BindProperty(IDC_TAB_STRING1 + i, &m_Pitch[i]);
}

BOOL CPropPageTab::OnInitDialog() {
  const CTrackTuning* tu = m_pTrack ? m_pTrack->m_pTuning : nullptr;
  if (tu) {
    // A tuning may hold numbers outside the bound ranges, so each one is brought into its range
    // before it is shown.
    m_Method.m_int.m_nValue = std::clamp(tu->m_nMethod, 0, 3);
    m_Frets.m_nValue = std::clamp(tu->m_nFrets, 19, 24);
    m_FingerSpan.m_nValue = std::clamp(tu->m_nFingerSpan, 2, 24);
    m_LowestFret.m_nValue = std::clamp(tu->m_nLowestFret, 0, 20);
    m_FirstChannel.m_nValue = std::clamp(tu->m_nFirstChannel + 1, 1, 16);
    m_SkipChannel10.m_bValue = tu->m_bSkipChannel10 != 0;
    m_Strings.m_nValue = std::clamp(tu->GetStringCount(), 1, 8);
    for (int s = 1; s <= 8; s++) {
      const int p = tu->GetStringNote(s);
      // Strings past the count take the pitch before them, the form the preset table uses: with
      // four strings ending in 28, entries 5 to 8 become 28 too. The max keeps the index at 0 or
      // above for string 1.
      m_Pitch[s - 1].m_nValue = s <= tu->GetStringCount() ? p : m_Pitch[std::max(s - 2, 0)].m_nValue;
    }
    Clamp();
  }
  CGenPropertyPage::OnInitDialog();
  if (!tu) return TRUE;
  FillTabMethods(static_cast<CComboBox*>(GetDlgItem(IDC_TAB_METHOD)));
  if (auto* tunings = static_cast<CComboBox*>(GetDlgItem(IDC_TAB_TUNING)))
    for (const TuningPreset& p : s_Presets) {
      CString s;
      s.LoadString(p.nName);
      tunings->AddString(s);
    }
  m_FretBox.SetWindow(m_FingerSpan.m_nValue, m_LowestFret.m_nValue);
  m_FretBox.Create(this, IDC_TAB_FRET_BOX);
  // The method and tuning boxes have their rows only now, so this is the point where
  // DoDataExchange can select in them.
  UpdateData(FALSE);
  return TRUE;
}

void CPropPageTab::DoDataExchange(CDataExchange* dx) {
  auto* methods = static_cast<CComboBox*>(GetDlgItem(IDC_TAB_METHOD));
  // On saving, the method is taken from its box before the base class runs, so it is already set
  // when the bound fields are read. On loading, the dependent controls come after it.
  if (dx->m_bSaveAndValidate && methods && methods->GetCurSel() >= 0)
    m_Method.m_int.m_nValue = (int)methods->GetItemData(methods->GetCurSel());
  CGenPropertyPage::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) return;
  SelectTabMethod(methods, m_Method.GetInt());
  EnableStrings();
  SelectMatchingPreset();
  EnableForMethod();
}

void CPropPageTab::EnableStrings() {
  for (int k = 0; k < 8; k++)
    if (CWnd* w = GetDlgItem(IDC_TAB_STRING1 + k)) w->EnableWindow(k < m_Strings.m_nValue);
}

void CPropPageTab::SelectMatchingPreset() {
  int pitches[8];
  for (int i = 0; i < 8; i++) pitches[i] = m_Pitch[i].m_nValue & 0xFF;
  // Without a match the row is -1, which clears the selection and so marks the strings as the
  // user's own.
  if (auto* tunings = static_cast<CComboBox*>(GetDlgItem(IDC_TAB_TUNING)))
    tunings->SetCurSel(MatchPreset(m_Strings.m_nValue, pitches));
}

void CPropPageTab::EnableForMethod() { EnableTabControls(this, m_Method.GetInt(), m_FretBox); }

// The span is cut to the number of frets first, so that frets - span cannot go below 0. With 19
// frets, span 4 and lowest fret 17, the lowest fret becomes 15. The frets' own lower limit follows
// the window: span 4 at fret 18 with 24 frets raises it from 19 to 22.
void CPropPageTab::Clamp() {
  int& span = m_FingerSpan.m_nValue;
  int& lowest = m_LowestFret.m_nValue;
  const int frets = m_Frets.m_nValue;
  if (frets < span) span = frets;
  if (span + lowest > frets) lowest = frets - span;
  m_FingerSpan.SetRange(2, std::max(2, frets - lowest));
  m_LowestFret.SetRange(0, std::max(0, frets - span));
  m_Frets.SetRange(std::max(19, span + lowest), 24);
}

void CPropPageTab::StoreInto(CTrackTuning& t) const {
  t.SetTabOptions(m_Method.GetInt(), m_FingerSpan.m_nValue, m_LowestFret.m_nValue, m_FirstChannel.m_nValue - 1,
                  m_SkipChannel10.m_bValue, m_Frets.m_nValue);
  t.SetStringCount(m_Strings.m_nValue);
  // Only the strings in use are written, and the mask keeps each pitch within 0 to 127.
  for (int s = 1; s <= m_Strings.m_nValue; s++) t.SetStringNote(s, m_Pitch[s - 1].m_nValue & 0x7F);
}

BOOL CPropPageTab::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  auto undo = [this](int nId) {
    if (CWnd* e = GetDlgItem(nId)) e->SendMessage(EM_UNDO);
  };
  if (id == IDC_TAB_TUNING && code == CBN_SELCHANGE) {
    auto* tunings = static_cast<CComboBox*>(GetDlgItem(IDC_TAB_TUNING));
    const int row = tunings ? tunings->GetCurSel() : -1;
    // The other fields are read first, since the UpdateData(FALSE) below rewrites every bound
    // control and would lose edits not yet stored. If the read fails, the preset is not taken.
    if (row >= 0 && row < PresetCount && UpdateData(TRUE)) {
      m_Strings.m_nValue = s_Presets[row].nStrings;
      for (int i = 0; i < 8; i++) m_Pitch[i].m_nValue = s_Presets[row].nPitch[i];
      UpdateData(FALSE);
    }
    return TRUE;
  }
  if (id == IDC_TAB_METHOD && code == CBN_SELCHANGE) {
    UpdateData(TRUE);
    EnableForMethod();
    return TRUE;
  }
  if ((id == IDC_TAB_FINGER_SPAN || id == IDC_TAB_LOWEST_FRET) && code == EN_CHANGE) {
    BOOL ok = FALSE;
    const int v = TabEditNumber(this, id, &ok);
    if (ok && m_FretBox.m_hWnd)
      m_FretBox.SetWindow(id == IDC_TAB_FINGER_SPAN ? v : -1, id == IDC_TAB_LOWEST_FRET ? v : -1);
    return TRUE;
  }
  if ((id == IDC_TAB_FINGER_SPAN || id == IDC_TAB_LOWEST_FRET || id == IDC_TAB_FRETS) && code == EN_KILLFOCUS) {
    if (UpdateData(TRUE)) {
      Clamp();
      UpdateData(FALSE);
      m_FretBox.SetWindow(m_FingerSpan.m_nValue, m_LowestFret.m_nValue);
    } else {
      undo(id);
    }
    return TRUE;
  }
  if (id == IDC_TAB_FIRST_CHANNEL && code == EN_KILLFOCUS) {
    BOOL ok = FALSE;
    const int v = TabEditNumber(this, id, &ok);
    if (!ok || v < 1 || v > 16) {
      undo(id);
    } else if (v == 10 && IsDlgButtonChecked(IDC_TAB_SKIP_CHANNEL10)) {
      // Only the field's text changes here; the member gets the 11 at the next UpdateData(TRUE).
      SetDlgItemInt(IDC_TAB_FIRST_CHANNEL, 11);
    }
    return TRUE;
  }
  if (id == IDC_TAB_SKIP_CHANNEL10 && code == BN_CLICKED) {
    BOOL ok = FALSE;
    if (IsDlgButtonChecked(IDC_TAB_SKIP_CHANNEL10) && TabEditNumber(this, IDC_TAB_FIRST_CHANNEL, &ok) == 10 && ok)
      SetDlgItemInt(IDC_TAB_FIRST_CHANNEL, 11);
    return CGenPropertyPage::OnCommand(w, l);
  }
  if (id == IDC_TAB_STRINGS && code == EN_KILLFOCUS) {
    if (UpdateData(TRUE)) {
      // The pitches stay as they are when the count changes. Cutting the standard guitar to four
      // strings leaves 64, 59, 55, 50, which no preset has, so the tuning box goes blank.
      EnableStrings();
      SelectMatchingPreset();
    } else {
      undo(id);
    }
    return TRUE;
  }
  if (id >= IDC_TAB_STRING1 && id < IDC_TAB_STRING1 + 8 && code == EN_KILLFOCUS) {
    if (UpdateData(TRUE)) SelectMatchingPreset();
    return TRUE;
  }
  return CGenPropertyPage::OnCommand(w, l);
}
