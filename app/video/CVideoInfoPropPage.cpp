/*
 * Fills a read-only page from values its creator stores in the members before the sheet opens, and
 * from the clip itself for the path, sound format and length. The dialog's own label texts serve
 * as format strings, so the resource and the code must agree on their placeholders. A page without
 * a clip still opens, with an empty path and zero lengths.
 */
#include "CVideoInfoPropPage.h"

#include "AfxRes.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CVideoClip.h"
#include "CVideoPlayer.h"
#include "VideoViewRes.h"
#include "WaveFileRes.h"
#include "mme/MmReg.h"

BOOL CVideoInfoPropPage::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  // These three texts must be read before the controls are overwritten below, since the controls
  // are their only source here.
  CString noFormat, attributesFormat, lengthFormat;
  GetDlgItemText(IDC_VIDEO_FORMAT_TAG, noFormat);
  GetDlgItemText(IDC_VIDEO_ATTRIBUTES, attributesFormat);
  GetDlgItemText(IDC_VIDEO_LENGTH, lengthFormat);
  CString text;
  SetDlgItemText(IDC_VIDEO_DURATION, m_strDuration);
  text.Format("%ld", m_lFrames);
  SetDlgItemText(IDC_VIDEO_FRAMES, text);
  text.Format("%ld", (long)m_llCurrentFrame);
  SetDlgItemText(IDC_VIDEO_CURRENT_FRAME, text);
  text.Format("%.3f", m_dFramesPerSecond);
  SetDlgItemText(IDC_VIDEO_FPS, text);
  text.Format("%ldx%ld", m_lNativeWidth, m_lNativeHeight);
  SetDlgItemText(IDC_VIDEO_NATIVE_SIZE, text);
  text.Format("%ldx%ld", m_lWidth, m_lHeight);
  SetDlgItemText(IDC_VIDEO_CURRENT_SIZE, text);
  SetDlgItemText(IDC_VIDEO_FILE, m_pClip ? m_pClip->GetPath().c_str() : "");
  const CMediaType* mt = m_pClip ? &m_pClip->GetAudioMediaType() : nullptr;
  // The format block is read as a WAVEFORMATEX only when its type, pointer and size all allow it;
  // otherwise wf is null and the sound fields fall back.
  const auto* wf = mt && mt->formattype == FORMAT_WaveFormatEx && mt->pbFormat && mt->cbFormat >= sizeof(WAVEFORMATEX)
                       ? reinterpret_cast<const WAVEFORMATEX*>(mt->pbFormat)
                       : nullptr;
  // Anything but PCM, and a clip without a wave format, keeps the text the dialog was designed
  // with.
  SetDlgItemText(IDC_VIDEO_FORMAT_TAG,
                 wf && wf->wFormatTag == WAVE_FORMAT_PCM ? AfxLoadResString(IDS_VIDEO_PCM).c_str() : noFormat.GetString());
  text.Empty();
  if (wf)
    text.Format(attributesFormat, (long)wf->nSamplesPerSec, (int)wf->wBitsPerSample,
                AfxLoadResString(wf->nChannels != 1 ? IDS_WAVE_STEREO : IDS_WAVE_MONO).c_str());
  SetDlgItemText(IDC_VIDEO_ATTRIBUTES, text);
  const LONGLONG d = m_pClip ? m_pClip->GetDuration(TRUE) : 0;
  // Durations count 100 ns units: 125000000 gives 12 whole seconds, and 1250 % 100 leaves 50
  // hundredths.
  text.Format(lengthFormat, (long)(m_pClip ? m_pClip->GetFrameCount(TRUE) : 0), (long)(d / 10000000LL),
              (int)((d * 100 / 10000000LL) % 100));
  SetDlgItemText(IDC_VIDEO_LENGTH, text);
  return TRUE;
}

BOOL CVideoInfoPropPage::OnCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == BN_CLICKED && LOWORD(w) == IDC_VIDEO_MORE) {
    CSeq* seq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    g_theVideoPlayer.DisplayProperties(seq ? seq->m_pAudDoc : nullptr, m_hWnd, 2, nullptr, 100, 100, FALSE);
    return TRUE;
  }
  return CGenPropertyPage::OnCommand(w, l);
}
