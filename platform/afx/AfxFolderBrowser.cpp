/*
 * Answers a request for a folder from the first source that applies: the installed hook, an
 * immediate cancel on a platform that shows nothing, or a modal Qt dialog. On the dialog path the
 * caller's string changes only once a folder was accepted.
 */
#include "AfxFolderBrowser.h"

#include <QFileDialog>
#include <QGuiApplication>

#include "AfxWndImpl.h"

namespace {
AfxFolderBrowserHook g_hook;
}

BOOL AfxBrowseForFolder(HWND owner, LPCSTR title, std::string* path) {
  if (!path) return FALSE;
  if (g_hook) return g_hook(title ? title : "", path);
  // Must run before the platform name is read, which Qt knows only once the application object
  // exists.
  AfxEnsureApplication();
  // Nobody can choose without a display: as cancelled.
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") return FALSE;
  QWidget* parent = nullptr;
  if (AfxWindow* w = owner ? AfxWin(owner) : nullptr) parent = w->widget.data();
  QFileDialog dlg(parent);
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly, true);
  if (title) dlg.setWindowTitle(QString::fromUtf8(title));
  if (!path->empty()) dlg.setDirectory(QString::fromUtf8(path->c_str()));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return FALSE;
  *path = dlg.selectedFiles().front().toUtf8().toStdString();
  return TRUE;
}

AfxFolderBrowserHook AfxSetFolderBrowserHook(AfxFolderBrowserHook hook) {
  // The old hook goes back to the caller, who can reinstall it later.
  AfxFolderBrowserHook old = std::move(g_hook);
  g_hook = std::move(hook);
  return old;
}
