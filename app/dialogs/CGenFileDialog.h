// A file dialog whose extra controls are bound to typed values as the
// program's other dialogs bind theirs: a derived dialog binds controls of
// its extra template, a refused text keeps the box open with the focus on
// its field, and Cancel shows every bound value again.
#pragma once

#include "CFileDialog.h"
#include "CPropertyBinder.h"

class CDialogPainter;

class CGenFileDialog : public CFileDialog {
 public:
  CGenFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                 CWnd* pParent);
  ~CGenFileDialog() override;

  BOOL BindProperty(int controlId, CProperty* value) { return m_binder.Bind(controlId, value); }
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnFileNameOK() override;
  void OnExplorerEnd(int nResult) override;
  void OnDestroy() override;

  CPropertyBinder m_binder;
  CDialogPainter* m_pPainter = nullptr;
};
