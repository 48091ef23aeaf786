#include "CWaveFileDlg.h"

#include <algorithm>

#include "CAppShell.h"
#include "ResString.h"
#include "WaveFileRes.h"

namespace {
std::string Filter() {
  std::string f = AfxLoadResString(IDS_WAVE_FILTER);
  std::replace(f.begin(), f.end(), '^', '|');
  return f + "|";
}
}  // namespace

CWaveFileDlg::CWaveFileDlg(CWnd* pParent)
    : CFileDialog(TRUE, AfxLoadResString(IDS_WAVE_DEFEXT).c_str(), nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                  Filter().c_str(), pParent) {}

BOOL CWaveFileDlg::Ask(std::string& path) {
  CAppShell* app = CAppShell::Get();
  CWaveFileDlg dlg(GetMainFrameWnd());
  const CString folder = app ? app->m_pathWaves.GetCurrent() : CString();
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return FALSE;
  path = dlg.GetPathName();
  if (app) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) app->m_pathWaves.SetCurrent(path.substr(0, slash).c_str());
  }
  return TRUE;
}
