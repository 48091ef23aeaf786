/*
 * Asks how clips are to be split, editing values that belong to the caller through bound fields.
 * The chosen radio button decides which fields are enabled, both at the start and on each click.
 */
#include "CSplitClipsDlg.h"

#include "ClipDialogsRes.h"

namespace {
// A button's position here is used as its split type, so the order must match the type values.
constexpr int kRadios[4] = {IDC_SPLIT_AT_TIME, IDC_SPLIT_REPEATEDLY, IDC_SPLIT_AT_MARKERS, IDC_SPLIT_WHEN_SILENT};
}

CSplitClipsDlg::CSplitClipsDlg(CPropEnum& type, CPropTime& time, CPropInt& startMeasure, CPropInt& every,
                               CPropInt& silence, BOOL bHasMarkers, CWnd* pParent)
    : CGenDialog(IDD_SPLIT_CLIPS, pParent), m_type(type), m_bHasMarkers(bHasMarkers) {
  // Done before the binding, so that the dialog does not open on the button that OnInitDialog
  // disables when there are no markers.
  if (!m_bHasMarkers && m_type.GetInt() == AtMarkers) m_type.m_int.m_nValue = AtTime;
  BindProperty(IDC_SPLIT_AT_TIME, &m_type);
  BindProperty(IDC_SPLIT_TIME, &time);
  BindProperty(IDC_SPLIT_START_MEASURE, &startMeasure);
  BindProperty(IDC_SPLIT_EVERY, &every);
  BindProperty(IDC_SPLIT_SILENCE, &silence);
}

BOOL CSplitClipsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (!m_bHasMarkers) {
    if (CWnd* marker = GetDlgItem(IDC_SPLIT_AT_MARKERS)) marker->EnableWindow(FALSE);
    if (m_type.GetInt() == AtTime)
      if (CWnd* atTime = GetDlgItem(IDC_SPLIT_AT_TIME)) atTime->SetFocus();
  }
  EnableFields(m_type.GetInt());
  return TRUE;
}

// A field is enabled only for its own type: Repeatedly enables the start measure and the interval,
// while AtMarkers matches no field and disables all four.
void CSplitClipsDlg::EnableFields(int nType) {
  struct Field {
    int nId, nType;
  };
  static const Field kFields[] = {{IDC_SPLIT_TIME, AtTime},
                                  {IDC_SPLIT_START_MEASURE, Repeatedly},
                                  {IDC_SPLIT_EVERY, Repeatedly},
                                  {IDC_SPLIT_SILENCE, WhenSilent}};
  for (const Field& f : kFields)
    if (CWnd* w = GetDlgItem(f.nId)) w->EnableWindow(f.nType == nType);
}

BOOL CSplitClipsDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED)
    for (int type = 0; type < 4; ++type)
      if (kRadios[type] == id) {
        for (int r : kRadios) CheckDlgButton(r, r == id ? 1 : 0);
        EnableFields(type);
      }
  // The click is passed on as well, so that the base class still sees it.
  return CGenDialog::OnCommand(w, l);
}
