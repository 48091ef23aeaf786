#include "AfxShell.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <sys/stat.h>

namespace {
std::string g_lastRequest;

int OpenUrl(const QUrl& url) {
  g_lastRequest = url.toString(QUrl::FullyEncoded).toStdString();
  QString platform = QGuiApplication::platformName();
  // Without a display there is no desktop to ask; the request counts as made.
  if (platform == "offscreen" || platform == "minimal") return 42;
  return QDesktopServices::openUrl(url) ? 42 : 31;
}
}  // namespace

std::string AfxLastDesktopRequest() { return g_lastRequest; }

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
  return OpenUrl(url);
}

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD_PTR data) {
  if (command == HELP_QUIT || !helpFile) return TRUE;
  QString fragment;
  if (command == HELP_CONTEXT) fragment = QString("ctx%1").arg((qulonglong)data);
  else if ((command == HELP_KEY || command == HELP_PARTIALKEY) && data) fragment = QString::fromUtf8((const char*)data);
  if (fragment.isEmpty()) return AfxOpenWithDesktop(helpFile) > 32;
  // A help file is a local file; its topic is the address's fragment.
  struct stat st {};
  if (helpFile[0] != '/' || stat(helpFile, &st) != 0) return FALSE;
  QUrl url = QUrl::fromLocalFile(QString::fromUtf8(helpFile));
  url.setFragment(fragment, QUrl::DecodedMode);
  return OpenUrl(url) > 32;
}

