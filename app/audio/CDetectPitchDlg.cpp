/*
 * Shows the pitch detection settings and writes them back into the CPitchDetectProps passed in,
 * which must outlive the page. The base class exchanges the bound controls. The duration box is
 * converted here, by DurationText on the way out and DurationFromText on the way in, both at the
 * page's timebase.
 */
#include "CDetectPitchDlg.h"

#include <cstdlib>

#include "AfxCtrl.h"
#include "CCmdAudPitchDetect.h"
#include "NoteValues.h"
#include "PitchDetectRes.h"

CDetectPitchDlg::CDetectPitchDlg(CPitchDetectProps* pProps, int nTimebase)
    : CGenPropertyPage(IDD_DETECT_PITCH), m_pProps(pProps), m_nTimebase(nTimebase) {
  // Binding order is the order presets keep the values in; the duration
  // box is exchanged by the page itself.
  BindProperty(IDC_PD_LOW, &m_pProps->m_low);
  BindProperty(IDC_PD_HIGH, &m_pProps->m_high);
  BindProperty(IDC_PD_THRESHOLD, &m_pProps->m_threshold);
  // Bound without a control, only to hold its place in the order; DoDataExchange moves the value.
  BindProperty(-1, &m_pProps->m_minDuration);
  BindProperty(IDC_PD_BEND_RANGE, &m_pProps->m_bendRange);
  BindProperty(IDC_PD_BEND_SPACING, &m_pProps->m_bendSpacing);
  BindProperty(IDC_PD_DESTINATION, &m_pProps->m_destination);
}

CString CDetectPitchDlg::DurationText(int nTicks, int nTimebase) {
  // Only an exact match gets a name, so a length between two note values shows as a plain number.
  for (int i = 0; i < GetNoteValueCount(); i++) {
    if (NoteValueTicks(nTimebase, GetNoteValueDivisor(i)) != nTicks) continue;
    char name[64];
    GetNoteValueName(i, name, sizeof name);
    return CString(name);
  }
  CString s;
  s.Format("%d", nTicks);
  return s;
}

int CDetectPitchDlg::DurationFromText(LPCSTR pszText, int nTimebase) {
  const int divisor = FindNoteValueByName(pszText);
  // A known name wins over a number. Otherwise leading digits count: "240" gives 240, "50000" is
  // cut to 32767, and text without a number gives 0, which becomes 1.
  long v = divisor > 0 ? NoteValueTicks(nTimebase, divisor) : std::strtol(pszText ? pszText : "", nullptr, 10);
  if (v > 32767) v = 32767;
  return v < 2 ? 1 : (int)v;
}

BOOL CDetectPitchDlg::OnInitDialog() {
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PD_MIN_DURATION))) {
    // ResetContent would also empty a text already in the box, so the list is filled before the
    // base class sets up the page.
    combo->ResetContent();
    for (int i = 0; i < GetNoteValueCount(); i++) {
      char name[64];
      GetNoteValueName(i, name, sizeof name);
      combo->AddString(name);
    }
  }
  return CGenPropertyPage::OnInitDialog();
}

void CDetectPitchDlg::DoDataExchange(CDataExchange* dx) {
  CGenPropertyPage::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) {
    CString text;
    GetDlgItemText(IDC_PD_MIN_DURATION, text);
    m_pProps->m_minDuration.m_nValue = DurationFromText(text.GetString(), m_nTimebase);
  } else {
    SetDlgItemText(IDC_PD_MIN_DURATION, DurationText(m_pProps->m_minDuration.m_nValue, m_nTimebase).GetString());
  }
}
