/*
 * Runs the video open dialog and fills three extra fields from the selected file's sound track. A
 * change of selection or a click on the info box leads to ShowInfo, which decides whether the file
 * needs reading, and Describe, which reads it and formats the texts. The format strings come from
 * the dialog template, so OnInitDialog has to run before Describe. The check boxes are mirrored
 * into members as they are clicked.
 */
#include "CVideoFileOpenDlg.h"

#include <sys/stat.h>

#include <algorithm>

#include "AfxRes.h"
#include "CAppShell.h"
#include "CCommand.h"
#include "CVideoClip.h"
#include "FileDialogSupport.h"
#include "SongCmdRes.h"
#include "VideoViewRes.h"
#include "WaveFileRes.h"
#include "mme/MmReg.h"

int CVideoFileOpenDlg::s_nFilterIndex = 0;

CVideoFileOpenDlg::CVideoFileOpenDlg(CWnd* pParent)
    : CFileDialog(TRUE, AfxLoadResString(IDS_VIDEO_DEFEXT).c_str(), nullptr,
                  OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK |
                      OFN_HIDEREADONLY,
                  FileFilterOfString(IDS_VIDEO_FILTER).c_str(), pParent) {
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_VIDEO_FILE_OPEN);
  // Filter indexes count from 1 in the Windows file dialog, so the initial 0 becomes 1 on the
  // first opening.
  m_ofn.nFilterIndex = (DWORD)std::max(1, s_nFilterIndex);
  m_ofn.lpstrTitle = CCommand::NameFromMenu(ID_INSERT_VIDEOFILE);
}

BOOL CVideoFileOpenDlg::OnInitDialog() {
  CFileDialog::OnInitDialog();
  // The template's texts of the value fields are the formats they show.
  GetDlgItemText(IDC_VIDEO_FORMAT_TAG, m_strNoFormat);
  // The two formats must be fetched before the fields are blanked below, or Describe would have
  // nothing to format with.
  GetDlgItemText(IDC_VIDEO_ATTRIBUTES, m_strAttributesFormat);
  GetDlgItemText(IDC_VIDEO_LENGTH, m_strLengthFormat);
  SetDlgItemText(IDC_VIDEO_ATTRIBUTES, "");
  SetDlgItemText(IDC_VIDEO_LENGTH, "");
  CheckDlgButton(IDC_VIDEO_IMPORT_AUDIO, m_bImportAudio ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_VIDEO_SHOW_INFO, m_bShowFileInfo ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

BOOL CVideoFileOpenDlg::OnCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == BN_CLICKED && LOWORD(w) == IDC_VIDEO_IMPORT_AUDIO) {
    m_bImportAudio = IsDlgButtonChecked(IDC_VIDEO_IMPORT_AUDIO) == BST_CHECKED;
    return TRUE;
  }
  if (HIWORD(w) == BN_CLICKED && LOWORD(w) == IDC_VIDEO_SHOW_INFO) {
    m_bShowFileInfo = IsDlgButtonChecked(IDC_VIDEO_SHOW_INFO) == BST_CHECKED;
    if (m_bShowFileInfo) ShowInfo(TRUE);
    return TRUE;
  }
  return CFileDialog::OnCommand(w, l);
}

void CVideoFileOpenDlg::OnFileNameChange() { ShowInfo(FALSE); }

// Runs when a name is accepted, so a cancelled dialog leaves the remembered filter alone. FALSE
// lets the dialog close.
BOOL CVideoFileOpenDlg::OnFileNameOK() {
  s_nFilterIndex = (int)m_ofn.nFilterIndex;
  return FALSE;
}

void CVideoFileOpenDlg::Describe(LPCSTR pszPath, CString& tag, CString& attributes, CString& length) const {
  tag = m_strNoFormat;
  attributes.Empty();
  length.Empty();
  HRESULT hr = S_OK;
  // A clip of its own, made to be read and gone again.
  CVideoClip clip(pszPath, &hr, TRUE);
  const CMediaType& mt = clip.GetAudioMediaType();
  // The size check comes before the cast, because the format block must hold a whole WAVEFORMATEX
  // to be read as one.
  if (FAILED(hr) || mt.formattype != FORMAT_WaveFormatEx || !mt.pbFormat || mt.cbFormat < sizeof(WAVEFORMATEX)) return;
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
  if (wf->wFormatTag == WAVE_FORMAT_PCM) tag = AfxLoadResString(IDS_VIDEO_PCM).c_str();
  attributes.Format(m_strAttributesFormat, (long)wf->nSamplesPerSec, (int)wf->wBitsPerSample,
                    AfxLoadResString(wf->nChannels != 1 ? IDS_WAVE_STEREO : IDS_WAVE_MONO).c_str());
  // The duration is in 100 ns units. At 44100 Hz, 25000000 gives 110250 samples, 2 seconds and 50
  // hundredths. Multiplying before dividing keeps the fractions of a second in the sample count.
  const LONGLONG d = clip.GetDuration(TRUE);
  length.Format(m_strLengthFormat, (long)((LONGLONG)wf->nSamplesPerSec * d / 10000000LL), (long)(d / 10000000LL),
                (int)((d * 100 / 10000000LL) % 100));
}

// A file already inspected is not opened again unless bForce is set, as it is when the info box is
// checked. An empty path, a folder or a missing file leaves the fields as they are.
void CVideoFileOpenDlg::ShowInfo(BOOL bForce) {
  if (!m_bShowFileInfo) return;
  const std::string path = GetSelectedPath();
  struct stat st{};
  if (path.empty() || (!bForce && path == m_strLastInspected) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return;
  m_strLastInspected = path;
  CString tag, attributes, length;
  Describe(path.c_str(), tag, attributes, length);
  SetDlgItemText(IDC_VIDEO_FORMAT_TAG, tag);
  SetDlgItemText(IDC_VIDEO_ATTRIBUTES, attributes);
  SetDlgItemText(IDC_VIDEO_LENGTH, length);
}
