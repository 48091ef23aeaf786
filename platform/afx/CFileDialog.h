// The Open and Save As dialogs, on Qt's own file dialog (never the desktop's
// native one, so that it looks and behaves alike everywhere and runs
// offscreen). The filter is the class library's: pairs of "text|patterns|"
// (patterns separated by ';'), ended by "|". Paths are the operating
// system's (UTF-8).
#pragma once

#include <string>
#include <vector>

#include "CDialog.h"

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000,
                OFN_EXPLORER = 0x80000;

struct OPENFILENAME {
  DWORD Flags = 0;
  DWORD nFilterIndex = 1;         // 1-based pair of the filter
  LPCSTR lpstrTitle = nullptr;
  LPCSTR lpstrInitialDir = nullptr;
};

class CFileDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr);
  virtual ~CFileDialog() = default;

  // IDOK with a path chosen, else IDCANCEL.
  virtual INT_PTR DoModal();

  std::string GetPathName() const { return m_strPath; }
  // Every chosen file, in the order of the choice; with OFN_ALLOWMULTISELECT
  // an open box takes several existing files (GetPathName is the first).
  const std::vector<std::string>& GetPathNames() const { return m_paths; }
  // The name without its folder, and its extension without the dot.
  std::string GetFileName() const;
  std::string GetFileExt() const;
  std::string GetFileTitle() const;

  // The texts of the box's OK and Cancel buttons in place of the standard
  // ones ('&' marks the mnemonic); null keeps a button's own.
  void SetButtonTexts(LPCSTR ok, LPCSTR cancel) {
    m_strOkText = ok ? ok : "";
    m_strCancelText = cancel ? cancel : "";
  }

  OPENFILENAME m_ofn;

 private:
  BOOL m_bOpen;
  std::string m_strDefExt, m_strFileName, m_strFilter, m_strPath, m_strOkText, m_strCancelText;
  std::vector<std::string> m_paths;
  CWnd* m_pParent;
};
