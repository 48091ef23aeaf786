/*
 * Edits the clip's start and trims through bound properties: the caller loads the members before
 * the sheet runs and reads them back after OK. Nothing is applied to the clip here. The button for
 * the decoder's sheet is enabled by a trial call to the same player method that later opens it.
 */
#include "CVideoSettingsPropPage.h"

#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CVideoClip.h"
#include "CVideoPlayer.h"
#include "VideoViewRes.h"

namespace {
CAudDocument* AudOf(CTarvelinDoc* doc) {
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  return seq ? seq->m_pAudDoc : nullptr;
}
}  // namespace

CVideoSettingsPropPage::CVideoSettingsPropPage(CTarvelinDoc* pDoc, CVideoClip* pClip)
    : CGenPropertyPage(IDD_VIDEO_SETTINGS), m_pDoc(pDoc), m_pClip(pClip) {
  BindProperty(IDC_VIDEO_START, &m_start);
  BindProperty(IDC_VIDEO_TRIM_IN, &m_trimIn);
  BindProperty(IDC_VIDEO_TRIM_OUT, &m_trimOut);
}

BOOL CVideoSettingsPropPage::OnSetActive() {
  // Only an AVI clip is moved or trimmed here.
  const BOOL avi = m_pClip && m_pClip->GetClipType() == CVideoClip::kTypeAvi;
  for (int id : {IDC_VIDEO_START, IDC_VIDEO_TRIM_IN, IDC_VIDEO_TRIM_OUT})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(avi);
  // The last argument TRUE makes this the trial call; OnCommand passes FALSE to show the sheet.
  // Any result but S_OK greys the button.
  const BOOL decoder =
      g_theVideoPlayer.DisplayProperties(AudOf(m_pDoc), m_hWnd, 0, nullptr, 100, 100, TRUE) == S_OK;
  if (CWnd* w = GetDlgItem(IDC_VIDEO_DECODER)) w->EnableWindow(decoder);
  return CGenPropertyPage::OnSetActive();
}

BOOL CVideoSettingsPropPage::OnCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == BN_CLICKED && LOWORD(w) == IDC_VIDEO_DECODER) {
    g_theVideoPlayer.DisplayProperties(AudOf(m_pDoc), m_hWnd, 0, nullptr, 100, 100, FALSE);
    return TRUE;
  }
  return CGenPropertyPage::OnCommand(w, l);
}
