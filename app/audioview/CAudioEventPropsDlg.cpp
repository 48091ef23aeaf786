/*
 * Shows an event's properties and keeps its two start fields in step. The constructor fills the
 * property members and binds them to their controls. When a start field loses the focus, OnCommand
 * has its text parsed, converted through the song and written to the other field. The last
 * accepted ticks and samples are remembered as a pair, so both sync methods must update both.
 */
#include "CAudioEventPropsDlg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "AudioViewRes.h"
#include "CAudEvent.h"
#include "CEvent.h"
#include "CSeq.h"
#include "ResString.h"

CAudioEventPropsDlg::CAudioEventPropsDlg(const CEvent& event, LONG lStartSample, CSeq* pSeq, CWnd* pParent,
                                         int nFocusId)
    : CGenDialog(IDD_AUDV_EVENT_PROPS, pParent),
      m_time(SeqSamplesToTicks(pSeq, std::max<LONG>(lStartSample, 0)), 0, INT_MAX),
      m_sample(std::max<LONG>(lStartSample, 0), 0, INT_MAX),
      m_level(event.GetWaveLevel(), 0, 127),
      m_name(event.GetAudEvent() ? event.GetAudEvent()->GetDescription().c_str() : ""),
      m_anchor(0, 0, 0),
      m_lLength(event.GetAudEvent() ? event.GetAudEvent()->GetDuration() : 0),
      m_nFocusId(nFocusId) {
  m_pSong = pSeq;
  // m_anchor is declared before m_lLength and so is initialised first, when the length is not yet
  // set. Its real range, 0 to the length, can therefore be given only here in the body.
  if (const CAudEvent* a = event.GetAudEvent()) m_anchor = CPropInt(a->GetAnchorPoint(), 0, std::max<LONG>(m_lLength, 0));
  m_lLastTicks = m_time.m_nValue;
  m_lLastSample = m_sample.m_nValue;
  BindProperty(IDC_AUDV_EVP_TIME, &m_time);
  BindProperty(IDC_AUDV_EVP_SAMPLE, &m_sample);
  BindProperty(IDC_AUDV_EVP_LEVEL, &m_level);
  BindProperty(IDC_AUDV_EVP_NAME, &m_name);
  BindProperty(IDC_AUDV_EVP_ANCHOR, &m_anchor);
}

BOOL CAudioEventPropsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  CString length;
  length.Format("%ld %s", (long)m_lLength, GetCachedResString(nullptr, IDS_AUDV_SAMPLES));
  SetDlgItemText(IDC_AUDV_EVP_LENGTH, length);
  if (CWnd* anchor = GetDlgItem(IDC_AUDV_EVP_ANCHOR)) anchor->EnableWindow(FALSE);
  m_bSync = TRUE;
  if (CWnd* focus = m_nFocusId ? GetDlgItem(m_nFocusId) : nullptr) {
    GotoDlgCtrl(focus);
    // FALSE keeps the dialog manager from moving the focus to its default control.
    return FALSE;  // the focus is set
  }
  return TRUE;
}

BOOL CAudioEventPropsDlg::OnCommand(WPARAM w, LPARAM l) {
  // The sync runs before the base class sees the message, and is skipped while one of the sync
  // methods is writing a field itself.
  if (HIWORD(w) == EN_KILLFOCUS && m_bSync) {
    if (LOWORD(w) == IDC_AUDV_EVP_SAMPLE) SyncFromSample();
    if (LOWORD(w) == IDC_AUDV_EVP_TIME) SyncFromTime();
  }
  return CGenDialog::OnCommand(w, l);
}

namespace {
// Digits only, with spaces around: the typed value's own reading takes a
// word as 0.
BOOL IsWholeNumber(LPCSTR text) {
  while (*text == ' ') text++;
  // A sign is refused too, so "-5" leaves the time as it is.
  if (*text < '0' || *text > '9') return FALSE;
  char* end = nullptr;
  std::strtol(text, &end, 10);
  while (*end == ' ') end++;
  return *end == 0;
}
// A time's digits and separators only, with a digit among them.
BOOL LooksLikeTime(LPCSTR text) {
  BOOL digit = FALSE;
  for (; *text; text++) {
    if (*text >= '0' && *text <= '9') digit = TRUE;
    else if (*text != ':' && *text != '.' && *text != ' ') return FALSE;
  }
  return digit;
}
}  // namespace

void CAudioEventPropsDlg::SyncFromSample() {
  CString text;
  GetDlgItemText(IDC_AUDV_EVP_SAMPLE, text);
  CPropInt typed = m_sample;
  // An unchanged value stops here. Several samples can share one tick, so converting again after a
  // mere visit to the field could shift the other one by rounding.
  if (!IsWholeNumber(text) || !typed.FromString(text, m_pSong) || typed.m_nValue == m_lLastSample) return;
  m_lLastSample = typed.m_nValue;
  CPropTime time = m_time;
  time.m_nValue = std::max<LONG>(SeqSamplesToTicks(m_pSong, typed.m_nValue), 0);
  m_lLastTicks = time.m_nValue;
  CString shown;
  time.ToString(shown, m_pSong);
  // The flag is down during the write, so a focus loss arriving meanwhile cannot start the
  // opposite sync.
  m_bSync = FALSE;
  SetDlgItemText(IDC_AUDV_EVP_TIME, shown);
  m_bSync = TRUE;
}

void CAudioEventPropsDlg::SyncFromTime() {
  CString text;
  GetDlgItemText(IDC_AUDV_EVP_TIME, text);
  CPropTime typed = m_time;
  if (!LooksLikeTime(text) || !typed.FromString(text, m_pSong) || typed.m_nValue == m_lLastTicks) return;
  // Both remembered values change together; otherwise leaving the sample field next would look
  // like an edit and convert back.
  m_lLastTicks = typed.m_nValue;
  const LONG sample = std::max<LONG>(SeqTicksToSamples(m_pSong, typed.m_nValue), 0);
  m_lLastSample = sample;
  CString shown;
  shown.Format("%ld", (long)sample);
  m_bSync = FALSE;
  SetDlgItemText(IDC_AUDV_EVP_SAMPLE, shown);
  m_bSync = TRUE;
}
