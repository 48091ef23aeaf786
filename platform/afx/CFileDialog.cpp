/*
 * Runs Qt's file dialog as a modal box behind the class library's interface. DoModal builds the
 * box on its stack, publishes it through m_pBox while the loop runs, and reads the chosen paths
 * and filter back afterwards. Calls that steer or query the box go through m_pBox, and do nothing
 * or fall back to the initial settings while it is null. In the other direction, the box's
 * overrides and signals become virtual calls on the CFileDialog.
 */
#include "CFileDialog.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>
#include <QStringList>

#include "AfxFrame.h"
#include "AfxMsg.h"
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

namespace {
std::function<void(CFileDialog*)> g_answerHook;
}  // namespace

// The box itself: a name accepted asks the owner first, and the box's end
// is told before it closes.
class AfxExplorerBox : public QFileDialog {
 public:
  AfxExplorerBox(QWidget* parent, CFileDialog* owner) : QFileDialog(parent), m_owner(owner) {}
  // The same strings, in the same order, as the box's name filters, so the position of the
  // selected one gives the filter index.
  QStringList m_filters;

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder named in the field is entered, not chosen.
    if (files.size() == 1 && QFileInfo(files[0]).isDir() && fileMode() != QFileDialog::Directory) {
      QFileDialog::accept();
      return;
    }
    // Path and filter index are stored before OnFileNameOK, which may read them to decide.
    if (!files.isEmpty()) m_owner->m_strPath = files.front().toUtf8().toStdString();
    const int n = (int)m_filters.indexOf(selectedNameFilter());
    if (n >= 0) m_owner->m_ofn.nFilterIndex = (DWORD)n + 1;
    // Returning without the base accept is what keeps the box open.
    if (m_owner->OnFileNameOK()) return;
    QFileDialog::accept();
  }
  void done(int r) override {
    // Accepting and rejecting both end here; the flag makes sure the owner is told once.
    if (!m_bEnded) {
      m_bEnded = true;
      m_owner->OnExplorerEnd(r == QDialog::Accepted ? IDOK : IDCANCEL);
    }
    QFileDialog::done(r);
  }

 private:
  CFileDialog* m_owner;
  bool m_bEnded = false;
};

void CFileDialog::SetAnswerHook(std::function<void(CFileDialog*)> hook) { g_answerHook = std::move(hook); }

INT_PTR CFileDialog::DoModal() {
  AfxEnsureApplication();
  QWidget* parent = nullptr;
  if (m_pParent && m_pParent->m_hWnd) parent = AfxWin(m_pParent->m_hWnd)->widget.data();
  AfxExplorerBox dlg(parent, this);
  // The code below looks up the box's buttons and extends its layout, which needs Qt's own
  // widgets.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Multiple selection is tested first, as it already implies existing files. A save box accepts
  // any name, since its file may not exist yet.
  dlg.setFileMode(m_bOpen && (m_ofn.Flags & OFN_ALLOWMULTISELECT)  ? QFileDialog::ExistingFiles
                  : m_bOpen && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                 : QFileDialog::AnyFile);
  // Qt asks before overwriting unless told not to, so the option is the reverse of the flag.
  if (!m_bOpen && !(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (m_ofn.lpstrTitle) dlg.setWindowTitle(QString::fromUtf8(m_ofn.lpstrTitle));
  if (m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) dlg.setDirectory(QString::fromUtf8(m_ofn.lpstrInitialDir));
  if (!m_strDefExt.empty()) dlg.setDefaultSuffix(QString::fromUtf8(m_strDefExt.c_str()));
  // "text|patterns|" pairs become "text (patterns)" filters.
  QStringList filters;
  QStringList parts = QString::fromUtf8(m_strFilter.c_str()).split('|');
  // "Text|*.txt;*.log|All|*|" splits into five parts, the last one empty, and gives "Text (*.txt
  // *.log)" and "All (*)". A part without a partner is dropped, and an empty text ends the list.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString pats = parts[i + 1];
    pats.replace(';', ' ');
    pats = pats.trimmed();
    filters << (parts[i] + " (" + pats + ")");
  }
  dlg.m_filters = filters;
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    // The index is 1-based. A 0 or a number past the last filter leaves the box's own choice.
    int n = (int)m_ofn.nFilterIndex - 1;
    if (n >= 0 && n < filters.size()) dlg.selectNameFilter(filters[n]);
  }
  if (!m_strOkText.empty()) dlg.setLabelText(QFileDialog::Accept, QString::fromUtf8(m_strOkText.c_str()));
  if (!m_strCancelText.empty()) dlg.setLabelText(QFileDialog::Reject, QString::fromUtf8(m_strCancelText.c_str()));
  if (!m_strFileName.empty()) dlg.selectFile(QString::fromUtf8(m_strFileName.c_str()));

  // From here until the loop ends the steering calls work, including from OnInitChild.
  m_pBox = &dlg;
  m_nEndResult = 0;
  if (m_ofn.Flags & OFN_SHOWHELP) {
    if (auto* buttons = dlg.findChild<QDialogButtonBox*>()) {
      QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
      QObject::connect(help, &QPushButton::clicked, [this] { OnChildCommand(ID_HELP, BN_CLICKED); });
    }
  }
  // The extra template: this object's window, below the file panel.
  const UINT templateId = m_ofn.nTemplateId ? m_ofn.nTemplateId : (UINT)(uintptr_t)m_ofn.lpTemplateName;
  if ((m_ofn.Flags & OFN_ENABLETEMPLATEHANDLE) && m_ofn.pTemplate) m_pTemplate = m_ofn.pTemplate;
  // The handle flag outranks the id: when it is set without a template in memory, no extra window
  // is made even if an id is given.
  const bool wanted = (m_ofn.Flags & OFN_ENABLETEMPLATEHANDLE) ? m_ofn.pTemplate != nullptr
                                                                : (m_ofn.Flags & OFN_ENABLETEMPLATE) && templateId;
  if (wanted && CreateFromTemplate(templateId, nullptr, true)) {
    if (AfxWindow* w = AfxWin(m_hWnd)) {
      QWidget* extra = w->widget.data();
      // Makes the template's window a plain child widget of the box. Changing the parent hides a
      // widget, hence the show() below.
      extra->setParent(&dlg, Qt::Widget);
      if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
        grid->addWidget(extra, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
      else if (dlg.layout())
        dlg.layout()->addWidget(extra);
      extra->show();
    }
    OnInitChild();
  }
  QObject::connect(&dlg, &QFileDialog::currentChanged, [this](const QString&) { OnFileNameChange(); });
  QObject::connect(&dlg, &QFileDialog::directoryEntered, [this](const QString&) { OnFolderChange(); });
  QObject::connect(&dlg, &QFileDialog::filterSelected, [this](const QString&) { OnTypeChange(); });
  // The hook is copied, so replacing it while this box runs affects the next box, not this one.
  auto hook = g_answerHook;
  // The zero timer fires once exec() has its loop running, so OnInitDone and the hook find a live
  // box. It belongs to dlg and dies with it.
  QTimer::singleShot(0, &dlg, [this, hook] {
    OnInitDone();
    if (hook) hook(this);
  });
  const int r = dlg.exec();
  m_pBox = nullptr;
  // The template's widget is a child of dlg, so its window is destroyed here, before dlg's
  // destructor would delete the widget underneath it.
  if (m_hWnd) DestroyWindow();
  m_paths.clear();
  // accept() may have stored a path that OnFileNameOK then refused; clearing it leaves a cancelled
  // box with an empty path.
  m_strPath.clear();
  // A result of 0 counts as none given, so EndDialog needs a nonzero value to be seen here.
  if (m_nEndResult) return m_nEndResult;
  if (r != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return IDCANCEL;
  m_paths.clear();
  for (const QString& f : dlg.selectedFiles()) m_paths.push_back(f.toUtf8().toStdString());
  m_strPath = m_paths.front();
  int n = (int)filters.indexOf(dlg.selectedNameFilter());
  if (n >= 0) m_ofn.nFilterIndex = (DWORD)n + 1;
  return IDOK;
}

std::string CFileDialog::GetSelectedPath() const {
  auto* box = static_cast<QFileDialog*>(m_pBox);
  if (!box) return {};
  const QStringList files = box->selectedFiles();
  if (files.isEmpty() || QFileInfo(files.front()).isDir()) return {};
  return files.front().toUtf8().toStdString();
}

std::string CFileDialog::GetFolderPath() const {
  if (auto* box = static_cast<QFileDialog*>(m_pBox)) return box->directory().absolutePath().toUtf8().toStdString();
  return m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
}

// The box ends through reject(), so OnExplorerEnd is told IDCANCEL even though DoModal then
// returns nResult.
void CFileDialog::EndDialog(int nResult) {
  if (!m_pBox) return;
  m_nEndResult = nResult;
  // The box's own accept would want a file chosen: it is left as closed.
  static_cast<QDialog*>(static_cast<QFileDialog*>(m_pBox))->reject();
}

// Commands from the template's controls go to OnChildCommand first; what it leaves unhandled gets
// the normal dialog treatment.
BOOL CFileDialog::OnCommand(WPARAM w, LPARAM l) {
  if (OnChildCommand(LOWORD(w), HIWORD(w))) return TRUE;
  return CDialog::OnCommand(w, l);
}

int CFileDialog::GetCurrentFilterIndex() const {
  auto* box = static_cast<AfxExplorerBox*>(m_pBox);
  if (!box) return (int)m_ofn.nFilterIndex;
  const int n = (int)box->m_filters.indexOf(box->selectedNameFilter());
  return n >= 0 ? n + 1 : (int)m_ofn.nFilterIndex;
}

BOOL CFileDialog::SetFolder(LPCSTR path) {
  auto* box = static_cast<QFileDialog*>(m_pBox);
  if (!box || !path || !*path) return FALSE;
  const QString folder = QString::fromUtf8(path);
  if (!QFileInfo(folder).isDir()) return FALSE;
  box->setDirectory(folder);
  // The box tells of a folder it was sent to as of one the user entered.
  emit box->directoryEntered(box->directory().absolutePath());
  return TRUE;
}

void CFileDialog::SelectFile(LPCSTR path) {
  auto* box = static_cast<QFileDialog*>(m_pBox);
  if (!box || !path) return;
  // The box leaves its name field alone while that has the focus.
  if (QWidget* focus = box->focusWidget()) focus->clearFocus();
  box->selectFile(QString::fromUtf8(path));
  emit box->currentChanged(QString::fromUtf8(path));
}

void CFileDialog::SelectFilterIndex(int nIndex) {
  auto* box = static_cast<AfxExplorerBox*>(m_pBox);
  if (!box || nIndex < 1 || nIndex > box->m_filters.size()) return;
  box->selectNameFilter(box->m_filters[nIndex - 1]);
  // Selecting a filter from code does not raise the signal, so it is sent by hand to make
  // OnTypeChange run.
  emit box->filterSelected(box->m_filters[nIndex - 1]);
}

void CFileDialog::FocusFileList() {
  auto* box = static_cast<QFileDialog*>(m_pBox);
  if (!box) return;
  for (QAbstractItemView* v : box->findChildren<QAbstractItemView*>())
    if (v->isVisible() && v->parentWidget() && v->parentWidget()->isVisible()) {
      v->setFocus(Qt::OtherFocusReason);
      return;
    }
}

void CFileDialog::PressOK() {
  // Queued, so a call from the hook or a notification returns before the box starts to close. The
  // call lands in the overridden accept, with its checks.
  if (auto* box = static_cast<QFileDialog*>(m_pBox)) QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
}

void CFileDialog::PressCancel() {
  if (auto* box = static_cast<QFileDialog*>(m_pBox)) QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
}

std::string CFileDialog::GetFileName() const {
  size_t slash = m_strPath.find_last_of('/');
  return slash == std::string::npos ? m_strPath : m_strPath.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const {
  std::string name = GetFileName();
  // The last dot counts: "a.tar.gz" has the extension "gz" and the title "a.tar". A name without a
  // dot has no extension and is its own title.
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const {
  std::string name = GetFileName();
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
