#include "CEditQuantizeDlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CBaseApp.h"
#include "CCmdQuantize.h"
#include "CSeq.h"
#include "EditCmdRes.h"
#include "NoteValues.h"

CEditQuantizeDlg::CEditQuantizeDlg(CQuantizeProps* pProps) : CGenPropertyPage(IDD_EDIT_QUANTIZE), m_pProps(pProps) {
  // The resolution is persisted with the others but exchanged by the page.
  BindProperty(-1, &pProps->m_resolution);
  BindProperty(IDC_QUANT_STRENGTH, &pProps->m_strength);
  BindProperty(IDC_QUANT_START_TIMES, &pProps->m_bStartTimes);
  BindProperty(IDC_QUANT_DURATIONS, &pProps->m_bDurations);
  BindProperty(IDC_QUANT_SWING, &pProps->m_swing);
  BindProperty(IDC_QUANT_WINDOW, &pProps->m_window);
  BindProperty(IDC_QUANT_OFFSET, &pProps->m_offset);
  BindProperty(IDC_QUANT_ONLY_NOTES, &pProps->m_bOnlyNotes);
  BindProperty(IDC_QUANT_STRETCH_AUDIO, &pProps->m_bStretchAudio);
}

int CEditQuantizeDlg::Timebase() {
  CSeq* s = GetActiveSeq();
  return s && s->m_nTimebase > 0 ? s->m_nTimebase : 120;
}

void CEditQuantizeDlg::DoDataExchange(CDataExchange* dx) {
  CGenPropertyPage::DoDataExchange(dx);
  if (!m_resolution.m_hWnd) DDX_Control(dx, IDC_QUANT_RESOLUTION, m_resolution);
  if (dx->m_bSaveAndValidate)
    ReadResolution();
  else
    FillResolution();
}

void CEditQuantizeDlg::FillResolution() {
  const int tb = Timebase();
  CPropInt& r = m_pProps->m_resolution;
  if (r.m_nValue == 0) r.m_nValue = NoteValueTicks(tb, 16);
  m_resolution.ResetContent();
  int selected = -1;
  for (int i = 0; i < GetNoteValueCount(); i++) {
    char sz[80];
    GetNoteValueName(i, sz, sizeof sz);
    const int at = m_resolution.AddString(sz);
    if (selected < 0 && NoteValueTicks(tb, GetNoteValueDivisor(i)) == r.m_nValue) selected = at;
  }
  if (selected >= 0) {
    m_resolution.SetCurSel(selected);
  } else {
    m_resolution.SetCurSel(-1);
    char sz[16];
    std::snprintf(sz, sizeof sz, "%d", r.m_nValue);
    m_resolution.SetWindowText(sz);
  }
}

void CEditQuantizeDlg::ReadResolution() {
  CString text;
  m_resolution.GetWindowText(text);
  char sz[65];
  std::strncpy(sz, text.GetString(), sizeof sz - 1);
  sz[sizeof sz - 1] = 0;
  const int divisor = FindNoteValueByName(sz);
  CPropInt& r = m_pProps->m_resolution;
  if (divisor > 0) {
    r.m_nValue = NoteValueTicks(Timebase(), divisor);
    return;
  }
  const long n = std::strtol(sz, nullptr, 10);
  if (n >= 1) {
    r.m_nValue = n > INT_MAX ? INT_MAX : (int)n;
    return;
  }
  // Not a note value and no positive number: 1, and the user is told.
  r.m_nValue = 1;
  m_resolution.SetWindowText("1");
  AfxMessageBox(IDS_QUANT_ILLEGAL_VALUE, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CEditQuantizeDlg::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  // Stretching audio is an empty operation of the audio side: not offered.
  if (CWnd* w = GetDlgItem(IDC_QUANT_STRETCH_AUDIO)) {
    w->EnableWindow(FALSE);
    w->ShowWindow(SW_HIDE);
  }
  UpdateOkButton();
  return TRUE;
}

BOOL CEditQuantizeDlg::OnSetActive() {
  UpdateOkButton();
  return CGenPropertyPage::OnSetActive();
}

BOOL CEditQuantizeDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  const BOOL bResult = CGenPropertyPage::OnCommand(w, l);
  if (HIWORD(w) == BN_CLICKED && (id == IDC_QUANT_START_TIMES || id == IDC_QUANT_DURATIONS)) UpdateOkButton();
  return bResult;
}

void CEditQuantizeDlg::UpdateOkButton() {
  CWnd* sheet = m_pSheet ? static_cast<CWnd*>(m_pSheet) : GetParent();
  CWnd* ok = sheet ? sheet->GetDlgItem(IDOK) : nullptr;
  if (ok) ok->EnableWindow(IsDlgButtonChecked(IDC_QUANT_START_TIMES) || IsDlgButtonChecked(IDC_QUANT_DURATIONS));
}
