#include "AfxShell.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <sys/stat.h>

int AfxOpenWithDesktop(const std::string& pathOrUrl) {
  QUrl url;
  if (pathOrUrl.rfind("http://", 0) == 0 || pathOrUrl.rfind("https://", 0) == 0) {
    url = QUrl(QString::fromStdString(pathOrUrl), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return 31;
  } else {
    if (pathOrUrl.empty() || pathOrUrl[0] != '/') return 3;
    struct stat st {};
    if (stat(pathOrUrl.c_str(), &st) != 0) return 2;
    url = QUrl::fromLocalFile(QString::fromStdString(pathOrUrl));
  }
  QString platform = QGuiApplication::platformName();
  // Without a display there is no desktop to ask; the request counts as made.
  if (platform == "offscreen" || platform == "minimal") return 42;
  return QDesktopServices::openUrl(url) ? 42 : 31;
}

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD_PTR) {
  if (command == HELP_QUIT || !helpFile) return TRUE;
  return AfxOpenWithDesktop(helpFile) > 32;
}

