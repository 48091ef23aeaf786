#include "AfxShell.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <strings.h>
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

// A Windows help file's name (".HLP") stands for the HTML page of the same
// name beside it (".html"), when there is one.
std::string HelpPage(LPCSTR file) {
  std::string f = file;
  if (f.size() > 4 && strcasecmp(f.c_str() + f.size() - 4, ".hlp") == 0) {
    std::string page = f.substr(0, f.size() - 4) + ".html";
    struct stat st {};
    if (stat(page.c_str(), &st) == 0) return page;
  }
  return f;
}

BOOL WinHelp(HWND, LPCSTR file, UINT command, DWORD_PTR data) {
  if (command == HELP_QUIT || !file) return TRUE;
  const std::string page = HelpPage(file);
  const char* helpFile = page.c_str();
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

