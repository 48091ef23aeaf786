/*
 * Adds a description and a preview of the selected wave file to the system's open dialog. A new
 * selection runs ShowInfo, where Describe walks the file's RIFF chunks and lays out three fields
 * with the formats OnInitDialog took from the template. Play opens an MCI device and does not wait
 * for the sound to end; the end arrives later as MM_MCINOTIFY, and OnMciNotify closes the device.
 * m_wDevice and m_bPlaying hold the preview's state and can differ: after a stop the device stays
 * open until its notice arrives.
 */
#include "CWaveFileDlg.h"

#include <algorithm>
#include <cstdint>

#include "AfxMsgBox.h"
#include "CAppShell.h"
#include "FileDialogSupport.h"
#include "ImportWave.h"
#include "ResString.h"
#include "WaveFileRes.h"
#include "mme/MmIo.h"
#include "mme/MmMciCommand.h"

namespace {

// RIFF numbers are little-endian and are put together byte by byte, so alignment and the
// processor's byte order do not matter: the bytes 44 AC 00 00 give 0xAC44, a rate of 44100.
WORD Word(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
DWORD Dword(const BYTE* p) { return (DWORD)Word(p) | ((DWORD)Word(p + 2) << 16); }

}  // namespace

LPCSTR CWaveFileDlg::FormatTagName(WORD wTag) {
  // Without a compression manager the names of the tags met in practice.
  switch (wTag) {
    case 0x0001: return "PCM";
    case 0x0003: return "IEEE Float";
    case 0x0006: return "A-Law";
    case 0x0007: return "\xB5-Law";
    case 0x0011: return "IMA ADPCM";
    case 0xFFFE: return "Extensible";
    // Null makes Describe keep the no-format text as the tag, while the attributes and the length
    // are still filled in.
    default: return nullptr;
  }
}

WaveFileInfo CWaveFileDlg::Describe(LPCSTR pszPath, LPCSTR pszNoFormat, LPCSTR pszAttributesFormat,
                                    LPCSTR pszLengthFormat) {
  WaveFileInfo info;
  info.tag = pszNoFormat;
  if (!pszPath || !*pszPath) return info;
  // mmioOpen takes a writable name, so it is given a copy.
  std::string name = pszPath;
  HMMIO h = mmioOpen(name.data(), nullptr, MMIO_READ);
  if (!h) return info;
  MMCKINFO riff{}, fmt{}, data{};
  BYTE format[18] = {};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  // Each step runs only if those before it succeeded, so one mmioClose below serves success and
  // every failure.
  bool ok = mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) == 0;
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  ok = ok && mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK) == 0;
  // At most 18 bytes are read, however long the record says it is, because that is the size of the
  // buffer.
  const LONG want = (LONG)std::min<DWORD>(fmt.cksize, sizeof format);
  // A format record shorter than the PCM one lacks the bits per sample.
  ok = ok && want >= 16 && mmioRead(h, (char*)format, want) == want;
  // Ascending moves to the end of the format chunk, past extension bytes that were not read. The
  // search for the data chunk starts there.
  ok = ok && mmioAscend(h, &fmt, 0) == 0;
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ok = ok && mmioDescend(h, &data, &riff, MMIO_FINDCHUNK) == 0;
  mmioClose(h, 0);
  if (!ok) return info;
  const WORD tag = Word(format), channels = Word(format + 2), bits = Word(format + 14);
  const DWORD rate = Dword(format + 4);
  if (LPCSTR n = FormatTagName(tag)) info.tag = n;
  // The template's text has to take a long, an int and a string, in this order.
  info.attributes.Format(pszAttributesFormat, (long)rate, (int)bits,
                         AfxLoadResString(channels == 1 ? IDS_WAVE_MONO : IDS_WAVE_STEREO).c_str());
  // In 64 bits: a long file's samples times 100 outgrow 32.
  const uint64_t block = std::max<uint64_t>(1, (uint64_t)bits * channels / 8);
  // For 16-bit stereo a block is 4 bytes, so 176400 data bytes are 44100 samples; at 44100 Hz that
  // is 100 hundredths, passed on as 1 and 0. The lower bounds of 1 prevent a division by zero when
  // the header holds a zero size or rate.
  const uint64_t samples = data.cksize / block;
  const uint64_t hundredths = samples * 100 / std::max<uint64_t>(1, rate);
  info.length.Format(pszLengthFormat, (unsigned long)samples, (unsigned long)(hundredths / 100),
                     (unsigned long)(hundredths % 100));
  return info;
}

CWaveFileDlg::CWaveFileDlg(CWnd* pParent)
    : CFileDialog(TRUE, AfxLoadResString(IDS_WAVE_DEFEXT).c_str(), nullptr,
                  OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY,
                  FileFilterOfString(IDS_WAVE_FILTER).c_str(), pParent) {
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_WAVE_FILE_OPEN);
  OnMessage(MM_MCINOTIFY, [this](WPARAM w, LPARAM l) { return OnMciNotify(w, l); });
}

CWaveFileDlg::~CWaveFileDlg() {
  if (m_wDevice) mciSendCommand(m_wDevice, MCI_CLOSE, 0, 0);
}

BOOL CWaveFileDlg::Ask(std::string& path) {
  CAppShell* app = CAppShell::Get();
  CWaveFileDlg dlg(GetMainFrameWnd());
  const CString folder = app ? app->m_pathWaves.GetCurrent() : CString();
  // The structure keeps just the pointer, so folder must live until DoModal has returned.
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return FALSE;
  path = dlg.GetPathName();
  if (app) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) app->m_pathWaves.SetCurrent(path.substr(0, slash).c_str());
  }
  return TRUE;
}

BOOL CWaveFileDlg::OnInitDialog() {
  CFileDialog::OnInitDialog();
  // The template's texts of the value fields are the formats they show.
  GetDlgItemText(IDC_WAVE_FORMAT_TAG, m_strNoFormat);
  GetDlgItemText(IDC_WAVE_ATTRIBUTES, m_strAttributesFormat);
  GetDlgItemText(IDC_WAVE_LENGTH, m_strLengthFormat);
  // Cleared only after the formats were read, since ShowInfo needs them. The tag field keeps its
  // text, which is already the one for no file.
  SetDlgItemText(IDC_WAVE_ATTRIBUTES, "");
  SetDlgItemText(IDC_WAVE_LENGTH, "");
  CheckDlgButton(IDC_WAVE_SPLIT, g_bWaveStereoSplit ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

BOOL CWaveFileDlg::OnCommand(WPARAM w, LPARAM l) {
  if (HIWORD(w) == BN_CLICKED) {
    if (LOWORD(w) == IDC_WAVE_SPLIT) {
      // The switch is global and follows the click itself, so Cancel does not undo it.
      g_bWaveStereoSplit = IsDlgButtonChecked(IDC_WAVE_SPLIT) == BST_CHECKED;
      return TRUE;
    }
    if (LOWORD(w) == IDC_WAVE_PLAY) {
      OnPlay();
      return TRUE;
    }
  }
  return CFileDialog::OnCommand(w, l);
}

void CWaveFileDlg::OnFileNameChange() { ShowInfo(); }
void CWaveFileDlg::OnTypeChange() { ShowInfo(); }

void CWaveFileDlg::ShowInfo() {
  const WaveFileInfo info =
      Describe(GetSelectedPath().c_str(), m_strNoFormat, m_strAttributesFormat, m_strLengthFormat);
  SetDlgItemText(IDC_WAVE_FORMAT_TAG, info.tag);
  SetDlgItemText(IDC_WAVE_ATTRIBUTES, info.attributes);
  SetDlgItemText(IDC_WAVE_LENGTH, info.length);
}

void CWaveFileDlg::OnPlay() {
  const std::string path = GetSelectedPath();
  if (m_bPlaying) {
    // The stop's notification closes the device.
    MCI_GENERIC_PARMS stop{(DWORD_PTR)m_hWnd};
    mciSendCommand(m_wDevice, MCI_STOP, MCI_NOTIFY, (DWORD_PTR)&stop);
    m_bPlaying = FALSE;
  } else {
    // Set before the open, so that each failure below can go through ClosePreview, which resets
    // the flag and the button's text together.
    m_bPlaying = TRUE;
    SetDlgItemText(IDC_WAVE_PLAY, AfxLoadResString(IDS_WAVE_STOP).c_str());
    MCI_OPEN_PARMSA open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = path.c_str();
    open.lpstrAlias = "wave";
    if (path.empty() || mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, (DWORD_PTR)&open) != 0) {
      // The device reads the file as it opens, so a file it cannot play
      // fails here, and is reported as one that cannot play.
      if (!path.empty()) AfxMessageBox(IDS_WAVE_CANNOT_PLAY, MB_ICONEXCLAMATION);
      ClosePreview();
    } else {
      m_wDevice = open.wDeviceID;
      MCI_PLAY_PARMS play{};
      // The notice goes to this window, where the handler set in the constructor passes it to
      // OnMciNotify.
      play.dwCallback = (DWORD_PTR)m_hWnd;
      if (mciSendCommand(m_wDevice, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play) != 0) {
        AfxMessageBox(IDS_WAVE_CANNOT_PLAY, MB_ICONEXCLAMATION);
        ClosePreview();
      }
    }
  }
  FocusFileList();
}

void CWaveFileDlg::ClosePreview() {
  if (m_wDevice) mciSendCommand(m_wDevice, MCI_CLOSE, 0, 0);
  // With the id at zero, OnMciNotify ignores a notice still queued for the closed device.
  m_wDevice = 0;
  m_bPlaying = FALSE;
  if (m_hWnd) SetDlgItemText(IDC_WAVE_PLAY, AfxLoadResString(IDS_WAVE_PLAY).c_str());
}

// The result code in the first parameter is not looked at: a play that ran out, a stop and an
// aborted play all close the device.
LRESULT CWaveFileDlg::OnMciNotify(WPARAM, LPARAM l) {
  // A notice of a device closed since (a stop, then the dialog's end) is old.
  if (m_wDevice && (MCIDEVICEID)l == m_wDevice) ClosePreview();
  return 0;
}

void CWaveFileDlg::OnExplorerEnd(int) {
  // Both are tested because after a stop m_bPlaying is already FALSE while the device still waits
  // for its notice.
  if (m_bPlaying || m_wDevice) ClosePreview();
}
