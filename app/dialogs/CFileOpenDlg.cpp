#include "CFileOpenDlg.h"

#include <algorithm>

#include "AfxCtrl.h"
#include "AfxFrame.h"
#include "AfxRes.h"
#include "CAppShell.h"
#include "CUserPath.h"
#include "DocRes.h"
#include "FileDialogsRes.h"
#include "FileDialogSupport.h"

namespace {
const UINT kEntryTexts[CFileOpenDlg::kEntryCount] = {IDS_FILE_GOTO_PROJECTS, IDS_FILE_GOTO_TEMPLATES,
                                                      IDS_FILE_GOTO_PLAYLISTS, IDS_FILE_GOTO_KSL,
                                                      IDS_FILE_GOTO_PANELS};

// The default extension: the song extension's text without its dot.
std::string DefaultExtension() {
  std::string ext = AfxLoadResString(IDS_EXT_WRK);
  return !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
}
}  // namespace

int& CFileOpenDlg::RememberedEntry() {
  static int entry = 0;
  return entry;
}

int& CFileOpenDlg::RememberedFilterIndex() {
  static int index = 0;
  return index;
}

CUserPath* CFileOpenDlg::FolderOf(int nEntry) {
  CAppShell* app = CAppShell::Get();
  if (!app) return nullptr;
  switch (nEntry) {
    case kProjects: return &app->m_pathSongs;
    case kTemplates: return &app->m_pathTemplates;
    case kPlayLists: return &app->m_pathPlayLists;
    case kKsl: return &app->m_pathKsl;
    case kPanels: return &app->m_pathPanels;
    default: return nullptr;
  }
}

CFileOpenDlg::CFileOpenDlg(LPCSTR lpszFileName, CWnd* pParent)
    : CFileDialog(TRUE, DefaultExtension().c_str(), lpszFileName,
                  OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_SHOWHELP |
                      OFN_HIDEREADONLY,
                  FileFilterOfString(IDS_FILE_OPEN_FILTER).c_str(), pParent) {
  m_nIDHelp = IDH_FILE_OPEN;
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_OPEN_EXTRA);
  // Index 0 (nothing accepted yet) is the first filter.
  m_ofn.nFilterIndex = (DWORD)std::max(1, RememberedFilterIndex());
  if (CUserPath* folder = FolderOf(RememberedEntry())) m_strInitialDir = folder->GetCurrent();
  m_ofn.lpstrInitialDir = m_strInitialDir.GetString();
}

void CFileOpenDlg::OnInitDone() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_FILE_OPEN_GOTO));
  if (!combo) return;
  combo->ResetContent();
  for (int i = 0; i < kEntryCount; i++) {
    const int at = combo->AddString(AfxLoadResString(kEntryTexts[i]).c_str());
    combo->SetItemData(at, (DWORD_PTR)i);
  }
  combo->SetCurSel(RememberedEntry());
}

BOOL CFileOpenDlg::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_FILE_OPEN_GOTO && HIWORD(w) == CBN_SELCHANGE) {
    OnGoTo();
    return TRUE;
  }
  return CFileDialog::OnCommand(w, l);
}

BOOL CFileOpenDlg::OnChildCommand(UINT nId, UINT nCode) {
  if (nId != ID_HELP || nCode != BN_CLICKED) return FALSE;
  ShowFileDialogHelp(m_hWnd, m_nIDHelp);
  return TRUE;
}

void CFileOpenDlg::OnGoTo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_FILE_OPEN_GOTO));
  const int row = combo ? combo->GetCurSel() : -1;
  if (row < 0) return;
  const int entry = (int)combo->GetItemData(row);
  CUserPath* folder = FolderOf(entry);
  const CString target = folder ? folder->GetFolder() : CString();
  // The folder already shown (exactly) is not jumped to; a missing one
  // leaves the box where it was.
  if (!target.IsEmpty() && GetFolderPath() != target.GetString()) {
    m_bJumping = TRUE;
    if (!SetFolder(target)) m_bJumping = FALSE;
  }
  RememberedEntry() = entry;
}

void CFileOpenDlg::OnFolderChange() {
  if (!m_bJumping) return;
  m_bJumping = FALSE;
  SelectFile("");
  if (CWnd* combo = GetDlgItem(IDC_FILE_OPEN_GOTO)) GotoDlgCtrl(combo);
}

BOOL CFileOpenDlg::OnFileNameOK() {
  RememberedFilterIndex() = (int)m_ofn.nFilterIndex;
  return FALSE;
}

BOOL AskFileOpenPath(LPCSTR lpszInitialDir, std::string& path) {
  CFileOpenDlg dlg(nullptr, GetMainFrameWnd());
  if (lpszInitialDir && *lpszInitialDir) dlg.m_ofn.lpstrInitialDir = lpszInitialDir;
  if (dlg.DoModal() != IDOK) return FALSE;
  path = dlg.GetPathName();
  return TRUE;
}
