// The Open and Save As dialogs, on Qt's own file dialog (never the desktop's
// native one, so that it looks and behaves alike everywhere and runs
// offscreen). The filter is the class library's: pairs of "text|patterns|"
// (patterns separated by ';'), ended by "|". Paths are the operating
// system's (UTF-8).
//
// The explorer dialog's parts: with OFN_ENABLETEMPLATE an extra template
// (m_ofn.lpTemplateName, a MAKEINTRESOURCE id) becomes this object's own
// window, a child dialog below the file panel whose controls the object
// reaches by id and whose commands it handles as any dialog does. The
// notifications come as virtual calls: the initialisation done, a change
// of the selected file, of the folder shown and of the file type, a name
// accepted (which may keep the box open), and the box ending. Navigation
// is a call (SetFolder) rather than a path typed and Enter pressed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CDialog.h"

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_SHOWHELP = 0x10, OFN_ENABLEHOOK = 0x20, OFN_ENABLETEMPLATE = 0x40, OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000,
                OFN_EXPLORER = 0x80000;

struct OPENFILENAME {
  DWORD Flags = 0;
  DWORD nFilterIndex = 1;         // 1-based pair of the filter
  LPCSTR lpstrTitle = nullptr;
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpTemplateName = nullptr;  // the extra template (MAKEINTRESOURCE)
};

class CFileDialog : public CDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr);
  ~CFileDialog() override = default;

  // IDOK with a path chosen, else IDCANCEL.
  INT_PTR DoModal() override;

  // --- the explorer dialog, while it runs
  virtual void OnInitDone() {}
  virtual void OnFileNameChange() {}
  virtual void OnFolderChange() {}
  virtual void OnTypeChange() {}
  // A name is accepted (GetPathName and m_ofn.nFilterIndex are the box's
  // now): TRUE keeps the box open.
  virtual BOOL OnFileNameOK() { return FALSE; }
  // The box ends with IDOK or IDCANCEL (called before it closes).
  virtual void OnExplorerEnd(int nResult) {}
  // The file selected in the box now (empty when none or a folder), the
  // folder it shows, and the 1-based filter chosen.
  std::string GetSelectedPath() const;
  std::string GetFolderPath() const;
  int GetCurrentFilterIndex() const;
  // Shows the folder; FALSE (the box stays where it was) when it does not
  // exist or no box runs.
  BOOL SetFolder(LPCSTR path);
  // As the user would: a file selected, a filter chosen, OK or Cancel.
  void SelectFile(LPCSTR path);
  void SelectFilterIndex(int nIndex);
  void PressOK();
  void PressCancel();
  // Gives the focus to the box's list of files.
  void FocusFileList();
  // Tests answer the box: the hook runs once it is shown and its
  // initialisation is done, inside its loop. Empty removes it.
  static void SetAnswerHook(std::function<void(CFileDialog*)> hook);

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
  void* m_pExplorer = nullptr;  // the running box (a QFileDialog)
  friend class AfxExplorerBox;
};
