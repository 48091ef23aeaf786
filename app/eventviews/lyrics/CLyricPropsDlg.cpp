/*
 * Binds a lyric event's time and text to the dialog's two controls, a null text becoming empty.
 */
#include "CLyricPropsDlg.h"

#include <climits>

#include "LyricsRes.h"

CLyricPropsDlg::CLyricPropsDlg(LONG nTime, const char* pszText, CSeq* pSeq, CWnd* pParent)
    : CGenDialog(IDD_LYRIC_PROPS, pParent), m_time((int)nTime, 0, INT_MAX), m_text(pszText ? pszText : "", INT_MAX) {
  m_pSong = pSeq;
  BindProperty(IDC_LYRIC_TIME, &m_time);
  BindProperty(IDC_LYRIC_TEXT, &m_text);
}
