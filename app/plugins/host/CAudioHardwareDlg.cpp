/*
 * Lists the known drivers whose files exist in the library folder and writes the chosen one's full
 * path to the profile. OnInitDialog fills the list and, in step with it, m_paths, so that OnOK can
 * turn the selected position back into a path.
 */
#include "CAudioHardwareDlg.h"

#include <sys/stat.h>

#include <cstring>

#include "AfxMsgBox.h"
#include "PlugInHostRes.h"
#include "ResString.h"
#include "win32/Win32Module.h"
#include "win32/Win32Profile.h"

namespace {
constexpr const char* kIni = "TARVELIN.INI";
constexpr const char* kSection = "WINTARV";
constexpr const char* kSuffix = " driver for Tarvelin Orvatone";

const CAudioHardwareDlg::Driver kDrivers[] = {
    {"libSonadrive.so", "Sonadrive wave-device driver"},
};
const CAudioHardwareDlg::Driver* g_pTable = kDrivers;
int g_nTable = (int)(sizeof kDrivers / sizeof kDrivers[0]);

BOOL IsRegularFile(const std::string& path) {
  // stat follows links, so a link to a library file counts, while a folder does not.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

CAudioHardwareDlg::CAudioHardwareDlg(CWnd* pParent) : CGenDialog(IDD_AUDIO_HARDWARE, pParent), m_nInitial(-1) {}

CAudioHardwareDlg::~CAudioHardwareDlg() {
  for (char* p : m_paths) delete[] p;
}

void CAudioHardwareDlg::SetDriverTable(const Driver* pTable, int nCount) {
  // The table is not copied, so a caller's own must outlive the dialogs that read it. With null
  // the count is ignored.
  g_pTable = pTable ? pTable : kDrivers;
  g_nTable = pTable ? nCount : (int)(sizeof kDrivers / sizeof kDrivers[0]);
}

std::string CAudioHardwareDlg::ListedName(const char* pszDescription) {
  std::string s = pszDescription ? pszDescription : "";
  const size_t n = std::strlen(kSuffix);
  // The size test is strict, so a description that is nothing but the ending stays whole and no
  // item is blank.
  if (s.size() > n && s.compare(s.size() - n, n, kSuffix) == 0) s.erase(s.size() - n);
  return s;
}

BOOL CAudioHardwareDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_AUDIOHW_LIST, this);
  char current[MAX_PATH * 2] = {};
  GetPrivateProfileString(kSection, "AudExtDLL", "", current, sizeof current, kIni);
  // Only the known drivers of the install's own library folder are offered:
  // the choice is handed to the engine as a library to load.
  const std::string folder = GetLibraryFolder();
  for (int i = 0; i < g_nTable; i++) {
    const Driver& d = g_pTable[i];
    // A slash in the name could lead out of the library folder, so such an entry is skipped, as
    // are those lacking a file or description.
    if (!d.pszFile || !*d.pszFile || std::strchr(d.pszFile, '/') || !d.pszDescription || !*d.pszDescription)
      continue;
    const std::string path = folder + "/" + d.pszFile;
    if (!IsRegularFile(path)) continue;
    const int item = m_list.AddString(ListedName(d.pszDescription).c_str());
    if (item < 0) continue;
    char* copy = new char[path.size() + 1];
    std::memcpy(copy, path.c_str(), path.size() + 1);
    // Paths are stored by the position AddString returned, with null in any gap. The pairing holds
    // as long as new items do not shift earlier ones.
    if ((int)m_paths.size() <= item) m_paths.resize((size_t)item + 1, nullptr);
    m_paths[(size_t)item] = copy;
    // The profile holds the full path as OnOK wrote it, so full paths are compared, ignoring case.
    if (lstrcmpi(path.c_str(), current) == 0) {
      m_list.SetCurSel(item);
      m_nInitial = item;
    }
  }
  // With no driver found there is nothing to choose, and the dialog can only be cancelled.
  if (m_list.GetCount() == 0)
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  return TRUE;
}

void CAudioHardwareDlg::OnOK() {
  const int sel = m_list.GetCurSel();
  // Without a selection the profile keeps its old value.
  if (sel >= 0 && sel < (int)m_paths.size() && m_paths[(size_t)sel])
    WritePrivateProfileString(kSection, "AudExtDLL", m_paths[(size_t)sel], kIni);
  MessageBox(GetCachedResString(nullptr, IDS_AUDIOHW_RESTART), GetCachedResString(nullptr, IDS_AUDIOHW_CAPTION), MB_OK);
  CGenDialog::OnOK();
}
