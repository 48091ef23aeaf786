#include "CFoldersPropPage.h"

#include <climits>
#include <string>

#include "AfxFolderBrowser.h"
#include "SettingsRes.h"

LPCSTR CFoldersPropPage::BrowseTitle(int n) {
  static const char* const kTitles[kFolders] = {
      "Project Files (.WRK.MID,.BUN)", "Template files (.TPL)", "KSL Files (.KSL)", "Window Layouts",
      "Wave Files (.WAV)", "Video Files (.AVI, .MPG, .MOV)", "Sysx Files (.SYX)", "Play Lists (.SET)",
      "Groove Files (.GRV)", "Dialvane"};
  return n >= 0 && n < kFolders ? kTitles[n] : "";
}

CFoldersPropPage::CFoldersPropPage() : CGenPropertyPage(IDD_FOLDERS_PAGE) {
  for (int i = 0; i < kFolders; ++i) {
    m_folders[i].m_nMaxLength = INT_MAX;
    BindProperty(IDC_FOLDER_FIELD0 + i, &m_folders[i]);
  }
}

BOOL CFoldersPropPage::OnCommand(WPARAM w, LPARAM l) {
  const int n = (int)LOWORD(w) - IDC_FOLDER_BROWSE0;
  if (HIWORD(w) == BN_CLICKED && n >= 0 && n < kFolders) {
    GotoDlgCtrl(GetDlgItem(IDC_FOLDER_FIELD0 + n));
    std::string path;   // no initial folder
    CWnd* owner = GetParent() ? GetParent() : this;
    if (AfxBrowseForFolder(owner->m_hWnd, BrowseTitle(n), &path)) {
      UpdateData(TRUE);
      m_folders[n].m_strText = path.c_str();
      UpdateData(FALSE);
    }
    return TRUE;
  }
  return CGenPropertyPage::OnCommand(w, l);
}
