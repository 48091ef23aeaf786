#include "CFileDialog.h"

#include <QFileDialog>
#include <QStringList>

#include "AfxWndImpl.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog),
      m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFileName(lpszFileName ? lpszFileName : ""),
      m_strFilter(lpszFilter ? lpszFilter : ""),
      m_pParent(pParentWnd) {
  m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal() {
  AfxEnsureApplication();
  QWidget* parent = nullptr;
  if (m_pParent && m_pParent->m_hWnd) parent = AfxWin(m_pParent->m_hWnd)->widget.data();
  QFileDialog dlg(parent);
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(m_bOpen && (m_ofn.Flags & OFN_ALLOWMULTISELECT)  ? QFileDialog::ExistingFiles
                  : m_bOpen && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
  if (!m_bOpen && !(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (m_ofn.lpstrTitle) dlg.setWindowTitle(QString::fromUtf8(m_ofn.lpstrTitle));
  if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) dlg.setDirectory(QString::fromUtf8(m_ofn.lpstrInitialDir));
  if (!m_strDefExt.empty()) dlg.setDefaultSuffix(QString::fromUtf8(m_strDefExt.c_str()));
  // "text|patterns|" pairs become "text (patterns)" filters.
  QStringList filters;
  QStringList parts = QString::fromUtf8(m_strFilter.c_str()).split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString pats = parts[i + 1];
    pats.replace(';', ' ');
    pats = pats.trimmed();
    filters << (parts[i] + " (" + pats + ")");
  }
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    int n = (int)m_ofn.nFilterIndex - 1;
    if (n >= 0 && n < filters.size()) dlg.selectNameFilter(filters[n]);
  }
  if (!m_strOkText.empty()) dlg.setLabelText(QFileDialog::Accept, QString::fromUtf8(m_strOkText.c_str()));
  if (!m_strCancelText.empty()) dlg.setLabelText(QFileDialog::Reject, QString::fromUtf8(m_strCancelText.c_str()));
  if (!m_strFileName.empty()) dlg.selectFile(QString::fromUtf8(m_strFileName.c_str()));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return IDCANCEL;
  m_paths.clear();
  for (const QString& f : dlg.selectedFiles()) m_paths.push_back(f.toUtf8().toStdString());
  m_strPath = m_paths.front();
  int n = (int)filters.indexOf(dlg.selectedNameFilter());
  if (n >= 0) m_ofn.nFilterIndex = (DWORD)n + 1;
  return IDOK;
}

std::string CFileDialog::GetFileName() const {
  size_t slash = m_strPath.find_last_of('/');
  return slash == std::string::npos ? m_strPath : m_strPath.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const {
  std::string name = GetFileName();
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const {
  std::string name = GetFileName();
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
