/*
 * Ties the dialog's mixing choice to m_mode, which starts as Polyphonic.
 */
#include "CCombineAudioDlg.h"

#include "AudioCmdRes.h"

CCombineAudioDlg::CCombineAudioDlg(CWnd* pParent) : CGenDialog(IDD_COMBINE_AUDIO, pParent) {
  BindProperty(IDC_COMBINE_POLY, &m_mode);
}
