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
// is a call (SetFolder) rather than a path typed and Enter pressed. With
// OFN_SHOWHELP a help button (ID_HELP) stands beside OK; its click and the
// commands of the template's controls also reach OnChildCommand first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CDialog.h"

struct ResDialog;

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_SHOWHELP = 0x10, OFN_ENABLEHOOK = 0x20, OFN_ENABLETEMPLATE = 0x40, OFN_ENABLETEMPLATEHANDLE = 0x80,
                OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000,
                OFN_EXPLORER = 0x80000;

struct OPENFILENAME {
  DWORD Flags = 0;
  DWORD nFilterIndex = 1;         // 1-based pair of the filter
  LPCSTR lpstrTitle = nullptr;
  LPCSTR lpstrInitialDir = nullptr;
  // With OFN_ENABLETEMPLATE: the extra template, by its id or as a
  // MAKEINTRESOURCE name (the id wins when both are given).
  UINT nTemplateId = 0;
  LPCSTR lpTemplateName = nullptr;
  // With OFN_ENABLETEMPLATEHANDLE: a template in memory in its place (its
  // owner keeps it alive while the box is open).
  const ResDialog* pTemplate = nullptr;
};

class CFileDialog : public CDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr);
  ~CFileDialog() override = default;

  // IDOK with a path chosen, else IDCANCEL (or what EndDialog gave).
  INT_PTR DoModal() override;

  // The template's window is made and its controls can be found.
  virtual void OnInitChild() {}
  // A command of a control of the template or of the help button; TRUE
  // when handled.
  virtual BOOL OnChildCommand(UINT nId, UINT nCode) { return FALSE; }
  // The template's window while the box is open (null without one).
  CWnd* GetChildDlg() { return m_hWnd ? this : nullptr; }
  // Ends the box with a result (no file is then chosen: the path is empty).
  void EndDialog(int nResult);
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // Enter and Esc belong to the box, not to the part below its list.
  void OnOK() override {}
  void OnCancel() override {}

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
  // folder it shows (the initial one while no box runs), and the 1-based
  // filter chosen.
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
  void* m_pBox = nullptr;  // the running box (a QFileDialog)
  int m_nEndResult = 0;    // set by EndDialog
  friend class AfxExplorerBox;
};
