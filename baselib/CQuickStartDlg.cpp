/*
 * Fills the list of recent projects, puts pictures on the buttons and turns a button click into a
 * message for the main window. OnInitDialog sets up the list and its first selection; OnCommand
 * reads the selection back before using it. Closing and the command are both posted, so they are
 * handled after the click handler has returned.
 */
#include "CQuickStartDlg.h"

#include <unistd.h>

#include "CRecentFileList.h"

namespace {
constexpr int IDC_QS_RECENT_LIST = 26740, IDC_QS_STARTUP = 26741, IDC_QS_NEW = 26742, IDC_QS_OPEN = 26743,
              IDC_QS_RECENT = 26744, IDC_QS_HELP = 26745;

// The name of a recent file as a menu shows it: relative to the current
// folder when it lies inside it.
CString DisplayName(const std::string& path) {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) {
    // The added slash makes only whole folder names match: in /songs, /songs/a shows as a, but
    // /songs2/a keeps its full path.
    std::string dir = std::string(cwd) + "/";
    if (path.compare(0, dir.size(), dir) == 0) return CString(path.substr(dir.size()));
  }
  return CString(path);
}

// Null without an application object or main window; the buttons then only close the dialog.
CWnd* MainWindow() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}
}  // namespace

CQuickStartDlg::CQuickStartDlg(UINT newCommand, DWORD helpContext, CWnd* parent)
    : CGenDialog(IDD, parent), m_nNewCommand(newCommand), m_nHelpContext(helpContext) {}

BOOL CQuickStartDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  for (int id : {IDC_QS_OPEN, IDC_QS_RECENT, IDC_QS_NEW, IDC_QS_HELP}) {
    CWnd* b = GetDlgItem(id);
    if (!b) continue;
    // The picture named by the caption ("QS_OPEN" ...) is the bitmap numbered as its button.
    auto* bmp = new CBitmap;
    if (bmp->LoadBitmap((UINT)id)) b->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bmp->m_hObject);
    // The button only refers to the bitmap, so the object is kept as long as the dialog.
    m_bitmaps.emplace_back(bmp);
  }
  auto* list = (CComboBox*)GetDlgItem(IDC_QS_RECENT_LIST);
  CRecentFileList* mru = AfxGetRecentFileList();
  int n = 0;
  for (int i = 0; mru && list && i < mru->GetCount(); ++i) {
    // Stopping at the first empty entry, rather than skipping it, keeps list positions equal to
    // recent-file indexes, which OnCommand relies on.
    if ((*mru)[i].empty()) break;
    list->AddString(DisplayName((*mru)[i]));
    ++n;
  }
  if (n > 0) {
    list->SetCurSel(0);
    m_nRecent = 0;
  } else {
    if (list) list->EnableWindow(FALSE);
    if (CWnd* b = GetDlgItem(IDC_QS_RECENT)) b->EnableWindow(FALSE);
  }
  return TRUE;
}

void CQuickStartDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_QS_STARTUP, m_bShowAtStartup);
  DDX_CBIndex(dx, IDC_QS_RECENT_LIST, m_nRecent);
}

void CQuickStartDlg::OnCancel() {
  // Cancelling does not run the data exchange, so the check box is read directly.
  if (GetDlgItem(IDC_QS_STARTUP)) m_bShowAtStartup = IsDlgButtonChecked(IDC_QS_STARTUP) == BST_CHECKED;
  CGenDialog::OnCancel();
}

BOOL CQuickStartDlg::OnCommand(WPARAM w, LPARAM l) {
  // BN_CLICKED is 0, so the posted IDOK also passes this test and reaches the base class through
  // the default case.
  if (HIWORD(w) != BN_CLICKED) return CGenDialog::OnCommand(w, l);
  CWnd* main = MainWindow();
  switch (LOWORD(w)) {
    case IDC_QS_NEW:
      PostMessage(WM_COMMAND, IDOK);
      if (main) main->PostMessage(WM_COMMAND, MAKEWPARAM(m_nNewCommand, 1));
      return TRUE;
    case IDC_QS_OPEN:
      PostMessage(WM_COMMAND, IDOK);
      if (main) main->PostMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, 1));
      return TRUE;
    case IDC_QS_RECENT: {
      UpdateData(TRUE);
      CRecentFileList* mru = AfxGetRecentFileList();
      // Without a usable entry the click is swallowed and the dialog stays open.
      if (mru && m_nRecent >= 0 && m_nRecent < mru->GetCount() && !(*mru)[m_nRecent].empty()) {
        PostMessage(WM_COMMAND, IDOK);
        // The message carries a pointer to the list's own string, so that entry must not change
        // before the main window handles it.
        if (main) main->PostMessage(WM_QS_OPENDOCUMENTPATH, 0, (LPARAM)(*mru)[m_nRecent].c_str());
      }
      return TRUE;
    }
    case IDC_QS_HELP:
      PostMessage(WM_COMMAND, IDOK);
      if (main) main->PostMessage(WM_COMMANDHELP, 0, (LPARAM)m_nHelpContext);
      return TRUE;
    default: return CGenDialog::OnCommand(w, l);
  }
}
