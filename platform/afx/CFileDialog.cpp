#include "CFileDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QStringList>

#include "AfxFrame.h"
#include "AfxMsg.h"
#include "AfxWndImpl.h"

// The template's dialog below the file list: its commands go to the box.
class CFileDialogChild : public CDialog {
 public:
  explicit CFileDialogChild(CFileDialog* pOwner) : m_pOwner(pOwner) {}
  BOOL Make(UINT nTemplateId, const ResDialog* pTemplate) {
    m_pTemplate = pTemplate;
    return CreateFromTemplate(nTemplateId, nullptr, true);
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (m_pOwner->OnChildCommand(LOWORD(w), HIWORD(w))) return TRUE;
    return CDialog::OnCommand(w, l);
  }
  // Enter and Esc belong to the box, not to the part below its list.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CFileDialog* m_pOwner;
};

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
  m_pBox = &dlg;
  m_nEndResult = 0;
  if (m_ofn.Flags & OFN_SHOWHELP) {
    if (auto* buttons = dlg.findChild<QDialogButtonBox*>()) {
      QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
      QObject::connect(help, &QPushButton::clicked, [this] { OnChildCommand(ID_HELP, BN_CLICKED); });
    }
  }
  const ResDialog* inMemory = (m_ofn.Flags & OFN_ENABLETEMPLATEHANDLE) ? m_ofn.pTemplate : nullptr;
  if (inMemory || ((m_ofn.Flags & OFN_ENABLETEMPLATE) && m_ofn.nTemplateId)) {
    auto* child = new CFileDialogChild(this);
    auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
    if (child->Make(m_ofn.nTemplateId, inMemory) && grid) {
      QWidget* w = child->AfxGetWidget();
      w->setParent(&dlg, Qt::Widget);
      grid->addWidget(w, grid->rowCount(), 0, 1, grid->columnCount());
      w->show();
      m_pChild = child;
      OnInitChild();
    } else {
      if (child->m_hWnd) child->DestroyWindow();
      delete child;
    }
  }
  const int shown = dlg.exec();
  if (m_pChild) {
    m_pChild->DestroyWindow();
    delete m_pChild;
    m_pChild = nullptr;
  }
  m_pBox = nullptr;
  m_paths.clear();
  m_strPath.clear();
  if (m_nEndResult) return m_nEndResult;
  if (shown != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return IDCANCEL;
  m_paths.clear();
  for (const QString& f : dlg.selectedFiles()) m_paths.push_back(f.toUtf8().toStdString());
  m_strPath = m_paths.front();
  int n = (int)filters.indexOf(dlg.selectedNameFilter());
  if (n >= 0) m_ofn.nFilterIndex = (DWORD)n + 1;
  return IDOK;
}

CWnd* CFileDialog::GetChildDlg() const { return m_pChild; }

std::string CFileDialog::GetFolderPath() const {
  if (m_pBox) return static_cast<QFileDialog*>(m_pBox)->directory().absolutePath().toUtf8().toStdString();
  return m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
}

void CFileDialog::EndDialog(int nResult) {
  if (!m_pBox) return;
  m_nEndResult = nResult;
  // The box's own accept would want a file chosen: it is left as closed.
  static_cast<QDialog*>(static_cast<QFileDialog*>(m_pBox))->reject();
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
