/*
 * The page exchanges its bound fields through the base class and the resolution through the shared
 * resolution box helpers, with the song's timebase turning note values into ticks. The sheet's OK
 * button follows the two check boxes for start times and durations; it is refreshed when the page
 * opens, when it becomes active and when either box is clicked.
 */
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
#include "ResolutionBox.h"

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
  // Attached once, on the first exchange, and before the box is filled or read below.
  if (!m_resolution.m_hWnd) DDX_Control(dx, IDC_QUANT_RESOLUTION, m_resolution);
  if (dx->m_bSaveAndValidate)
    ReadResolution();
  else
    FillResolution();
}

void CEditQuantizeDlg::FillResolution() { FillResolutionBox(m_resolution, Timebase(), &m_pProps->m_resolution.m_nValue); }

void CEditQuantizeDlg::ReadResolution() {
  LONG r = 0;
  ReadResolutionBox(m_resolution, Timebase(), &r, TRUE);
  m_pProps->m_resolution.m_nValue = r;
}

BOOL CEditQuantizeDlg::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  // Stretching audio is an empty operation of the audio side: not offered.
  if (CWnd* w = GetDlgItem(IDC_QUANT_STRETCH_AUDIO)) {
    w->EnableWindow(FALSE);
    w->ShowWindow(SW_HIDE);
  }
  // Comes after the base has set up the page, since it reads the check boxes.
  UpdateOkButton();
  return TRUE;
}

BOOL CEditQuantizeDlg::OnSetActive() {
  // OK belongs to the sheet, so its state is renewed whenever this page comes to the front.
  UpdateOkButton();
  return CGenPropertyPage::OnSetActive();
}

BOOL CEditQuantizeDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  // The base goes first, so the button is set from the boxes as they stand after the click.
  const BOOL bResult = CGenPropertyPage::OnCommand(w, l);
  if (HIWORD(w) == BN_CLICKED && (id == IDC_QUANT_START_TIMES || id == IDC_QUANT_DURATIONS)) UpdateOkButton();
  return bResult;
}

void CEditQuantizeDlg::UpdateOkButton() {
  CWnd* sheet = m_pSheet ? static_cast<CWnd*>(m_pSheet) : GetParent();
  CWnd* ok = sheet ? sheet->GetDlgItem(IDOK) : nullptr;
  if (ok) ok->EnableWindow(IsDlgButtonChecked(IDC_QUANT_START_TIMES) || IsDlgButtonChecked(IDC_QUANT_DURATIONS));
}
