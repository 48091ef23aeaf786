#include "CGenFileDialog.h"

#include "CBaseApp.h"
#include "CDialogPainter.h"

CGenFileDialog::CGenFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                               LPCSTR lpszFilter, CWnd* pParent)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParent) {}

CGenFileDialog::~CGenFileDialog() {
  delete m_pPainter;
  m_pPainter = nullptr;
}

BOOL CGenFileDialog::OnInitDialog() {
  m_binder.CreateItems(this, GetActiveSeq());
  CFileDialog::OnInitDialog();
  m_pPainter = new CDialogPainter;
  m_pPainter->Attach(this);
  return TRUE;
}

void CGenFileDialog::DoDataExchange(CDataExchange* dx) {
  CFileDialog::DoDataExchange(dx);
  m_binder.Exchange(dx, GetActiveSeq());
}

BOOL CGenFileDialog::OnFileNameOK() {
  // A refused value keeps the box open, the focus on its control.
  return m_hWnd && !UpdateData(TRUE);
}

void CGenFileDialog::OnExplorerEnd(int nResult) {
  if (nResult != IDCANCEL) return;
  m_binder.DiscardEdits();
  if (m_hWnd) UpdateData(FALSE);
}

void CGenFileDialog::OnDestroy() {
  delete m_pPainter;
  m_pPainter = nullptr;
  m_binder.DeleteItems();
  CFileDialog::OnDestroy();
}
