/*
 * Edits the settings of a RealAudio export and runs the encode through a library whose entry
 * points are looked up at run time. Two property pages work directly on one RealAudioExport
 * object: each fills its controls when it becomes active and writes them back when it is left.
 * Encode turns the ticked formats into option numbers, checks every path, then hands the library
 * one request per format while a modeless progress window is up. The window's Cancel calls back
 * into the same object, which sets m_bCancel and aborts the running encode. The constructor loads
 * the library and the destructor frees it, so a missing library shows up only when Encode returns
 * 2.
 */
#include "RealAudioExport.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "CPropertySheet.h"
#include "CWaitCursor.h"
#include "CWinApp.h"
#include "RealAudioRes.h"
#include "win32/Win32Module.h"

namespace {
// The option indexes of each format's choices, in the page's order.
const std::vector<int> kOptions[RealAudioExport::kFormats] = {
    {14, 15}, {2, 3, 4, 5}, {16, 17}, {6, 7}, {8, 9}, {10, 11, 12}, {1, 13}};
// The order the formats are encoded in.
constexpr int kEncodeOrder[RealAudioExport::kFormats] = {
    RealAudioExport::k144Voice, RealAudioExport::k288Voice, RealAudioExport::k144Music, RealAudioExport::k288Music,
    RealAudioExport::k56kMusic, RealAudioExport::kIsdn,     RealAudioExport::kDualIsdn};

// A text into a field of the request: at most the field less one byte,
// always ended.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  // With a field of 5 bytes, "abcdef" becomes "abcd" and one zero. The whole rest of the field is
  // zeroed, so nothing of an earlier request stays behind a shorter text.
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

// May be null, without an application or before it has a main window; Encode then passes the
// library a null window handle.
CWnd* MainWindow() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

class CSettingsPage : public CPropertyPage {
public:
  explicit CSettingsPage(RealAudioExport* p) : CPropertyPage(IDD_RA_SETTINGS), m_p(p) {}
  BOOL OnSetActive() override {
    SetDlgItemText(IDC_RA_FILE, m_p->m_strOutput.c_str());
    SetDlgItemText(IDC_RA_TITLE, m_p->m_strTitle.c_str());
    SetDlgItemText(IDC_RA_AUTHOR, m_p->m_strAuthor.c_str());
    SetDlgItemText(IDC_RA_COPYRIGHT, m_p->m_strCopyright.c_str());
    CheckDlgButton(IDC_RA_PERFECTPLAY, m_p->m_bPerfectPlay ? 1 : 0);
    CheckDlgButton(IDC_RA_SELECTIVE, m_p->m_bSelectiveRecord ? 1 : 0);
    return TRUE;
  }
  BOOL OnKillActive() override {
    auto read = [this](int id, std::string& out) {
      CString text;
      GetDlgItemText(id, text);
      out = text.GetString();
    };
    read(IDC_RA_TITLE, m_p->m_strTitle);
    read(IDC_RA_AUTHOR, m_p->m_strAuthor);
    read(IDC_RA_COPYRIGHT, m_p->m_strCopyright);
    m_p->m_bPerfectPlay = IsDlgButtonChecked(IDC_RA_PERFECTPLAY) != 0;
    m_p->m_bSelectiveRecord = IsDlgButtonChecked(IDC_RA_SELECTIVE) != 0;
    return TRUE;
  }

private:
  RealAudioExport* m_p;
};

class CFormatsPage : public CPropertyPage {
public:
  explicit CFormatsPage(RealAudioExport* p) : CPropertyPage(IDD_RA_FORMATS), m_p(p) {}
  // Each format owns four consecutive ids, whether it uses them or not: format 1, choice 3 is
  // 27220 + 1 * 4 + 3 = 27227. A fifth choice would run into the next format's ids.
  static UINT Radio(int f, int c) { return IDC_RA_CHOICE0 + (UINT)(f * 4 + c); }
  // Greys the choices of an unticked format but leaves their marks, so ticking it again brings
  // back the same choice.
  void EnableChoices(int f) {
    const BOOL on = IsDlgButtonChecked(IDC_RA_FORMAT0 + (UINT)f) != 0;
    for (int c = 0; c < RealAudioExport::ChoiceCount(f); ++c)
      if (CWnd* w = GetDlgItem((int)Radio(f, c))) w->EnableWindow(on);
  }
  BOOL OnSetActive() override {
    for (int f = 0; f < RealAudioExport::kFormats; ++f) {
      CheckDlgButton(IDC_RA_FORMAT0 + (UINT)f, m_p->m_bFormat[f] ? 1 : 0);
      for (int c = 0; c < RealAudioExport::ChoiceCount(f); ++c)
        CheckDlgButton(Radio(f, c), c == m_p->m_nChoice[f] ? 1 : 0);
      EnableChoices(f);
    }
    return TRUE;
  }
  BOOL OnKillActive() override {
    BOOL any = FALSE;
    // Gathered in locals first: when the page refuses to close for want of a format, the export's
    // own settings are still untouched.
    BOOL flags[RealAudioExport::kFormats];
    int choices[RealAudioExport::kFormats];
    for (int f = 0; f < RealAudioExport::kFormats; ++f) {
      flags[f] = IsDlgButtonChecked(IDC_RA_FORMAT0 + (UINT)f) != 0;
      any |= flags[f];
      // Starts from the stored choice, which stays when none of the format's radio buttons is
      // checked.
      choices[f] = m_p->m_nChoice[f];
      for (int c = 0; c < RealAudioExport::ChoiceCount(f); ++c)
        if (IsDlgButtonChecked(Radio(f, c))) choices[f] = c;
    }
    if (!any) {
      MessageBox(AfxLoadResString(IDS_RA_NO_FORMAT).c_str(), AfxLoadResString(IDS_RA_SETTINGS).c_str(),
                 MB_OK | MB_ICONEXCLAMATION);
      // FALSE keeps the page active, so the sheet cannot be left with no format ticked.
      return FALSE;
    }
    for (int f = 0; f < RealAudioExport::kFormats; ++f) {
      m_p->m_bFormat[f] = flags[f];
      m_p->m_nChoice[f] = choices[f];
    }
    return TRUE;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    const UINT id = LOWORD(w);
    // The check boxes have the ids 27210 to 27216; a click on one updates its choices at once, and
    // the base class still gets the command.
    if (id >= IDC_RA_FORMAT0 && id < IDC_RA_FORMAT0 + RealAudioExport::kFormats) EnableChoices((int)(id - IDC_RA_FORMAT0));
    return CPropertyPage::OnCommand(w, l);
  }

private:
  RealAudioExport* m_p;
};

// The modeless progress window: Cancel ends the encode at once and leaves
// the window to the export, which closes it when the encode has returned.
class CProgressDlg : public CDialog {
public:
  explicit CProgressDlg(RealAudioExport* p) : m_p(p) {}
  void OnCancel() override { m_p->Cancel(); }
  // Empty so that Enter, which a dialog takes as OK, does not close the window during an encode.
  void OnOK() override {}

private:
  RealAudioExport* m_p;
};
}  // namespace

// Frees what an earlier call loaded before it starts, so calling it again does not leak a library
// handle.
BOOL StreampressApi::Load(LPCSTR name) {
  Free();
  HMODULE h = LoadLibrary(name);
  if (!h) return FALSE;
  auto find = [h](const char* n) { return GetProcAddress(h, n); };
  DoInit = reinterpret_cast<InitFn>(find("DoInit"));
  DoEncode = reinterpret_cast<EncodeFn>(find("DoEncode"));
  DoAbort = reinterpret_cast<PlainFn>(find("DoAbort"));
  DoEnd = reinterpret_cast<PlainFn>(find("DoEnd"));
  GetWaveInfo = reinterpret_cast<WaveInfoFn>(find("GetWaveInfo"));
  GetBWNFileName = reinterpret_cast<FileNameFn>(find("GetBWNFileName"));
  // Stored before the check below, because Free releases the library only through hLibrary.
  hLibrary = h;
  if (!DoInit || !DoEncode || !DoAbort || !DoEnd || !GetWaveInfo || !GetBWNFileName) {
    Free();
    return FALSE;
  }
  return TRUE;
}

// Resets every pointer along with the handle, so that no entry point into the unloaded library is
// left to call. A second call does nothing.
void StreampressApi::Free() {
  if (hLibrary) FreeLibrary(hLibrary);
  *this = StreampressApi{};
}

RealAudioExport::RealAudioExport(std::string strInput, std::string strOutput, LPCSTR pszLibrary)
    : m_strInput(std::move(strInput)), m_strOutput(std::move(strOutput)) {
  m_bFormat[k288Music] = TRUE;
  // An index into the format's row of kOptions, not an option number: choice 3 of k288Music is
  // option 5.
  m_nChoice[k288Music] = 3;   // Stereo
  m_nChoice[k56kMusic] = m_nChoice[kIsdn] = m_nChoice[kDualIsdn] = 1;
  m_api.Load(pszLibrary);
}

RealAudioExport::~RealAudioExport() { m_api.Free(); }

int RealAudioExport::ChoiceCount(int nFormat) {
  return nFormat >= 0 && nFormat < kFormats ? (int)kOptions[nFormat].size() : 0;
}

// ChoiceCount is 0 for a format out of range, so the row is not touched then and the answer is -1.
// OptionOf(k56kMusic, 1) is 17, OptionOf(k56kMusic, 2) is -1.
int RealAudioExport::OptionOf(int nFormat, int nChoice) {
  return nChoice >= 0 && nChoice < ChoiceCount(nFormat) ? kOptions[nFormat][(size_t)nChoice] : -1;
}

BOOL RealAudioExport::FillRequest(SP_ENCODE_PARAMS* r, const std::string& strOutput, int nOption) const {
  // Tested before the request is cleared, so a refusal leaves it as it was. The >= keeps one byte
  // for the terminating zero.
  if (m_strInput.size() >= sizeof r->szInputPath || strOutput.size() >= sizeof r->szOutputPath) return FALSE;
  std::memset(r, 0, sizeof *r);
  CopyField(r->szInputPath, m_strInput);
  CopyField(r->szOutputPath, strOutput);
  CopyField(r->szTitle, m_strTitle);
  CopyField(r->szAuthor, m_strAuthor);
  CopyField(r->szCopyright, m_strCopyright);
  r->nOption = nOption;
  r->nUnused1 = 0;
  r->nUnused2 = 16;
  r->nOptionFlag1 = m_bPerfectPlay ? 1 : 0;
  r->nOptionFlag2 = m_bSelectiveRecord ? 1 : 0;
  return TRUE;
}

INT_PTR RealAudioExport::EditSettings() {
  CPropertySheet sheet(AfxLoadResString(IDS_RA_SETTINGS).c_str(), MainWindow());
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  CSettingsPage settings(this);
  // Both pages live on this stack frame and point back to the export; they must outlast DoModal,
  // as the sheet uses them until it returns.
  CFormatsPage formats(this);
  sheet.AddPage(&settings);
  sheet.AddPage(&formats);
  return sheet.DoModal();
}

void RealAudioExport::Cancel() {
  // The flag stops the loop in Encode before the next format; DoAbort ends only the one under way.
  m_bCancel = TRUE;
  if (m_api.DoAbort) m_api.DoAbort();
}

int RealAudioExport::Encode() {
  // Load keeps all entry points or none, so testing one of them is enough.
  if (!m_api.DoInit) return 2;
  std::vector<int> options;
  for (int f : kEncodeOrder)
    if (m_bFormat[f]) options.push_back(OptionOf(f, m_nChoice[f]));
  if (options.empty()) return 2;
  // Every output path is checked before anything starts.
  const bool folder = options.size() > 1;
  // With one format m_strOutput is the output file itself; with several it is a folder, and the
  // library names each file by its option.
  std::vector<std::string> outputs;
  for (int option : options) {
    std::string out = m_strOutput;
    if (folder) {
      LPCSTR name = m_api.GetBWNFileName((UINT)option);
      out += "/";
      out += name ? name : "";
    }
    if (out.size() >= sizeof(SP_ENCODE_PARAMS::szOutputPath) || m_strInput.size() >= sizeof(SP_ENCODE_PARAMS::szInputPath))
      return 2;
    outputs.push_back(out);
  }
  // Reset for each run, or a cancelled export could not be started again.
  m_bCancel = FALSE;
  CWnd* owner = MainWindow();
  CProgressDlg progress(this);
  progress.Create(IDD_RA_PROGRESS, owner);
  progress.ShowWindow(SW_SHOW);
  m_api.DoInit(owner ? owner->m_hWnd : nullptr);
  auto request = std::make_unique<SP_ENCODE_PARAMS>();
  CWnd* bar = progress.GetDlgItem(IDC_RA_PROGRESS);
  HWND barWnd = bar ? bar->m_hWnd : nullptr;
  // Makes only the last folder of the path and leaves an existing one as it is.
  if (folder) mkdir(m_strOutput.c_str(), 0777);
  for (size_t i = 0; i < options.size() && !m_bCancel; ++i) {
    if (!FillRequest(request.get(), outputs[i], options[i])) break;
    if (folder) {
      CString status;
      status.Format(AfxLoadResString(IDS_RA_ENCODING).c_str(), outputs[i].c_str());
      progress.SetDlgItemText(IDC_RA_STATUS, status);
    }
    CWaitCursor wait;
    m_api.DoEncode(barWnd, request.get());
  }
  // The window goes before DoEnd and on every way out of the loop, cancelled or not.
  progress.DestroyWindow();
  m_api.DoEnd();
  return m_bCancel ? 1 : 0;
}
