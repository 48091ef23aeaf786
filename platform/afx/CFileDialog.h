// The Open and Save As dialogs, on Qt's own file dialog (never the desktop's
// native one, so that it looks and behaves alike everywhere and runs
// offscreen). The filter is the class library's: pairs of "text|patterns|"
// (patterns separated by ';'), ended by "|". Paths are the operating
// system's (UTF-8).
#pragma once

#include <string>
#include <vector>

#include "CDialog.h"

struct ResDialog;

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000,
                OFN_EXPLORER = 0x80000, OFN_SHOWHELP = 0x10, OFN_ENABLETEMPLATE = 0x40,
                OFN_ENABLETEMPLATEHANDLE = 0x80;

struct OPENFILENAME {
  DWORD Flags = 0;
  DWORD nFilterIndex = 1;         // 1-based pair of the filter
  LPCSTR lpstrTitle = nullptr;
  LPCSTR lpstrInitialDir = nullptr;
  // With OFN_ENABLETEMPLATE: the dialog resource laid out below the file
  // list, its controls reaching the caller through OnChildCommand.
  UINT nTemplateId = 0;
  // With OFN_ENABLETEMPLATEHANDLE: a template in memory in its place (its
  // owner keeps it alive while the box is open).
  const ResDialog* pTemplate = nullptr;
};

class CFileDialogChild;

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

  // The template's dialog is made and its controls can be found
  // (GetChildDlg); a help button (ID_HELP) stands beside OK with
  // OFN_SHOWHELP.
  virtual void OnInitChild() {}
  // A command of a control of the template or of the help button; TRUE
  // when handled.
  virtual BOOL OnChildCommand(UINT nId, UINT nCode) { return FALSE; }
  // While the box is open: the template's dialog (null without one), the
  // folder it shows, and the end of the box with a result (IDOK keeps no
  // choice of a file: the path is then empty).
  CWnd* GetChildDlg() const;
  std::string GetFolderPath() const;
  void EndDialog(int nResult);

  OPENFILENAME m_ofn;

 private:
  friend class CFileDialogChild;
  void* m_pBox = nullptr;  // the open QFileDialog
  CFileDialogChild* m_pChild = nullptr;
  int m_nEndResult = 0;    // set by EndDialog
  BOOL m_bOpen;
  std::string m_strDefExt, m_strFileName, m_strFilter, m_strPath, m_strOkText, m_strCancelText;
  std::vector<std::string> m_paths;
  CWnd* m_pParent;
};
