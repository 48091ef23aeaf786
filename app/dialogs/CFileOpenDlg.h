// File Open: the program's files of every kind, with a "Go to Folder" list
// below the file panel that jumps to the folder of each kind. The entry
// chosen last and the filter of the file accepted last are kept for the
// run (both the first at start-up); the box starts in the current folder of
// the kept entry's folder setting.
#pragma once

#include <string>

#include "CFileDialog.h"

class CUserPath;

class CFileOpenDlg : public CFileDialog {
 public:
  // The entries of "Go to Folder", in their order.
  enum { kProjects, kTemplates, kPlayLists, kKsl, kPanels, kEntryCount };

  CFileOpenDlg(LPCSTR lpszFileName, CWnd* pParent = nullptr);

  // The folder setting of an entry (null without the program's settings).
  static CUserPath* FolderOf(int nEntry);
  // The run's memories: the entry chosen last, the filter accepted last.
  static int& RememberedEntry();
  static int& RememberedFilterIndex();

  void OnInitDone() override;
  void OnFolderChange() override;
  BOOL OnFileNameOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  BOOL OnChildCommand(UINT nId, UINT nCode) override;

 private:
  void OnGoTo();
  BOOL m_bJumping = FALSE;
  CString m_strInitialDir;
};

// The File Open command's dialog: the path chosen (FALSE on Cancel). With
// an initial folder the box starts there instead.
BOOL AskFileOpenPath(LPCSTR lpszInitialDir, std::string& path);
