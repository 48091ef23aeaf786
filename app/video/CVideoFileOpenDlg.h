// The open dialog for video files: AVI, MPEG and QuickTime files (or any)
// from the Video Files folder, with "Import Audio Stream" and, while "Show
// File Info" is checked, the sound track's format tag, attributes and length
// of the file selected, read through a temporary clip.
#pragma once

#include <string>

#include "CFileDialog.h"

class CVideoFileOpenDlg : public CFileDialog {
 public:
  explicit CVideoFileOpenDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnFileNameChange() override;
  BOOL OnFileNameOK() override;

  // The three fields for a file's sound track: the no-format text and two
  // empty fields when the file cannot be read or its sound is no wave
  // format.
  void Describe(LPCSTR pszPath, CString& tag, CString& attributes, CString& length) const;

  BOOL m_bImportAudio = TRUE;
  BOOL m_bShowFileInfo = FALSE;
  std::string m_strLastInspected;
  CString m_strNoFormat, m_strAttributesFormat, m_strLengthFormat;
  // The filter chosen last, for the next opening in this run.
  static int s_nFilterIndex;

 private:
  void ShowInfo(BOOL bForce);
};
