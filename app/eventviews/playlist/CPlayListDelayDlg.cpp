/*
 * Carries an entry's delay between a CSong and the dialog's bound mode and seconds properties.
 */
#include "CPlayListDelayDlg.h"

#include <climits>

#include "PlayListRes.h"

CPlayListDelayDlg::CPlayListDelayDlg(CWnd* pParent)
    : CGenDialog(IDD_PLAYLIST_DELAY, pParent),
      m_mode(CPlayListDoc::CSong::kNoDelay, CPlayListDoc::CSong::kNoDelay, CPlayListDoc::CSong::kWaitSeconds),
      m_seconds(0, 0, INT_MAX) {
  BindProperty(IDC_PLAYLIST_NO_DELAY, &m_mode);
  BindProperty(IDC_PLAYLIST_SECONDS, &m_seconds);
}

void CPlayListDelayDlg::FromSong(const CPlayListDoc::CSong& song) {
  m_mode.m_int.m_nValue = (int)song.m_eDelayMode;
  m_seconds.m_nValue = song.m_nSeconds;
}

// The seconds are stored whatever the mode is; CSong::DelayValue reads them only for kWaitSeconds.
void CPlayListDelayDlg::ToSong(CPlayListDoc::CSong* pSong) const {
  pSong->m_eDelayMode = (CPlayListDoc::CSong::EDelayMode)m_mode.GetInt();
  pSong->m_nSeconds = m_seconds.m_nValue;
}
