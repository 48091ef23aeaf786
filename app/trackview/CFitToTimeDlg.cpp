/*
 * Puts the dialog's remembered time format into the global g_bTimesAsSmpte while the dialog lives
 * and hands the program's own back at the end. The constructor swaps the formats in; OnDestroy or
 * the destructor, whichever runs first, swaps them out. In between, times are read and written in
 * the format the global names, so ToggleFormat has only to flip it and rewrite the texts.
 */
#include "CFitToTimeDlg.h"

#include <memory>
#include <string>

#include "AfxMsg.h"
#include "CMeterKeyMap.h"
#include "CProperty.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "CUntypedTime.h"
#include "CWnd.h"
#include "EditCmdsRes.h"

namespace {
// SMPTE until a dialog closes in measure:beat:tick.
int g_nFitTimeFormat = 1;
}  // namespace

int CFitToTimeDlg::GetOwnTimeFormat() { return g_nFitTimeFormat; }
void CFitToTimeDlg::SetOwnTimeFormat(int nFormat) { g_nFitTimeFormat = nFormat; }

// m_nSavedFormat takes the global in the initializer list, before the body overwrites it. Without
// a selection the song is null and ShowRangeTexts does nothing.
CFitToTimeDlg::CFitToTimeDlg(CTrkEvtSelection* pSel)
    : CGenDialog(IDD_FIT_TO_TIME, nullptr),
      m_newThru(0, 0, INT_MAX),
      m_fit(EventTimes, 0, 1),
      m_bStretchAudio(FALSE),
      m_pSel(pSel),
      m_nSavedFormat(g_bTimesAsSmpte) {
  m_pSong = pSel ? pSel->GetSeq() : nullptr;
  BindProperty(IDC_FIT_NEW_THRU, &m_newThru);
  BindProperty(IDC_FIT_TEMPO_MAP, &m_fit);
  BindProperty(IDC_FIT_STRETCH, &m_bStretchAudio);
  g_bTimesAsSmpte = g_nFitTimeFormat;
}

CFitToTimeDlg::~CFitToTimeDlg() { RestoreProgramFormat(); }

// The flag stops a second run: after the first, g_bTimesAsSmpte holds the program's format, which
// would then be stored as the dialog's.
void CFitToTimeDlg::RestoreProgramFormat() {
  if (m_bFormatRestored) return;
  m_bFormatRestored = TRUE;
  g_nFitTimeFormat = g_bTimesAsSmpte;
  g_bTimesAsSmpte = m_nSavedFormat;
}

BOOL CFitToTimeDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  if (CWnd* w = GetDlgItem(IDC_FIT_STRETCH)) w->ShowWindow(SW_HIDE);
  ShowRangeTexts();
  return TRUE;
}

void CFitToTimeDlg::DoDataExchange(CDataExchange* dx) {
  {
    // New Thru left as shown (Thru, in a format that rounds) stays Thru.
    std::unique_ptr<CUntypedTime> keep;
    // Made before the base exchange and, because of the inner block, destroyed right after it, so
    // it spans just the reading of the controls.
    if (dx->m_bSaveAndValidate) keep = std::make_unique<CUntypedTime>(this, IDC_FIT_NEW_THRU, m_newThru, m_pSong);
    CGenDialog::DoDataExchange(dx);
  }
  m_bStretchAudio.m_bValue = FALSE;
}

void CFitToTimeDlg::ShowRangeTexts() {
  if (!m_pSel || !m_pSong) return;
  const LONG ticks[2] = {m_pSel->GetFrom(), m_pSel->GetThru()};
  const int ids[2] = {IDC_FIT_FROM_TEXT, IDC_FIT_THRU_TEXT};
  for (int i = 0; i < 2; i++) {
    std::string text;
    if (g_bTimesAsSmpte == 1) {
      if (const CTempoMap* map = m_pSong->GetTempoMap()) map->FormatSmpte(ticks[i], text);
    } else if (const CMeterKeyMap* map = m_pSong->GetMeterKeyMap()) {
      map->FormatMbt(ticks[i], text, FALSE);
    }
    SetDlgItemText(ids[i], text.c_str());
  }
}

void CFitToTimeDlg::ToggleFormat() {
  // What is typed keeps its time across the switch; the value itself is
  // taken only on OK.
  CPropTime shown(m_newThru);
  // Parsing must come before the flip and formatting after it. Text that does not parse falls back
  // to the value in m_newThru.
  CString typed;
  GetDlgItemText(IDC_FIT_NEW_THRU, typed);
  if (!shown.FromString(typed.GetString(), m_pSong)) shown.m_nValue = m_newThru.m_nValue;
  g_bTimesAsSmpte = g_bTimesAsSmpte == 1 ? 0 : 1;
  CString text;
  shown.ToString(text, m_pSong);
  SetDlgItemText(IDC_FIT_NEW_THRU, text.GetString());
  ShowRangeTexts();
  if (CWnd* w = GetDlgItem(m_nFocusId ? m_nFocusId : IDC_FIT_NEW_THRU)) w->SetFocus();
}

BOOL CFitToTimeDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_FIT_FORMAT && HIWORD(w) == BN_CLICKED) {
    ToggleFormat();
    return TRUE;
  }
  if (LOWORD(w) == IDC_FIT_NEW_THRU && HIWORD(w) == EN_SETFOCUS) m_nFocusId = IDC_FIT_NEW_THRU;
  return CGenDialog::OnCommand(w, l);
}

void CFitToTimeDlg::OnDestroy() {
  CGenDialog::OnDestroy();
  RestoreProgramFormat();
}
