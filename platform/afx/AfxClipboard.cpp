/*
 * Keeps a process-wide table of named clipboard formats and moves byte strings between the program
 * and Qt's clipboard under a MIME type made from each format's name. Registration fills the table;
 * setting, querying and reading go through the same lookup from number to type, so a format has to
 * be registered before its number means anything here. Reading first asks whether the format is
 * present and then fetches the bytes.
 */
#include "AfxClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cctype>
#include <map>

#include "CWnd.h"

namespace {
std::map<std::string, UINT>& Formats() {
  static std::map<std::string, UINT> m;
  return m;
}
std::string Lower(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}
}  // namespace

UINT RegisterClipboardFormat(LPCSTR lpszFormat) {
  if (!lpszFormat || !*lpszFormat) return 0;
  // Names are matched without regard to case, as the platform does.
  std::string key = Lower(lpszFormat);
  auto& f = Formats();
  auto it = f.find(key);
  if (it != f.end()) return it->second;
  // Entries are not removed, so the table's size gives the next free number: the first name gets
  // 0xC000, the second 0xC001.
  UINT n = 0xC000 + (UINT)f.size();
  f[key] = n;
  return n;
}

std::string AfxClipboardMimeType(UINT nFormat) {
  for (auto& [name, n] : Formats()) {
    if (n != nFormat) continue;
    if (name == "standard midi file") return "audio/midi";
    std::string type = "application/x-fretmora-";
    for (char c : name) type += isalnum((unsigned char)c) ? c : '-';
    return type;
  }
  return {};
}

BOOL AfxSetClipboardData(const std::vector<std::pair<UINT, std::string>>& data) {
  AfxEnsureApplication();
  auto* mime = new QMimeData;
  for (auto& [fmt, bytes] : data) {
    std::string type = AfxClipboardMimeType(fmt);
    if (type.empty()) {
      // One unknown format refuses the whole set. Nothing has reached the clipboard yet, so its
      // old contents stay.
      delete mime;
      return FALSE;
    }
    mime->setData(QString::fromStdString(type), QByteArray(bytes.data(), (qsizetype)bytes.size()));
  }
  QApplication::clipboard()->setMimeData(mime);  // the clipboard owns it
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT nFormat) {
  AfxEnsureApplication();
  std::string type = AfxClipboardMimeType(nFormat);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  return !type.empty() && mime && mime->hasFormat(QString::fromStdString(type));
}

BOOL AfxGetClipboardData(UINT nFormat, std::string& out) {
  if (!IsClipboardFormatAvailable(nFormat)) return FALSE;
  QByteArray b = QApplication::clipboard()->mimeData()->data(QString::fromStdString(AfxClipboardMimeType(nFormat)));
  out.assign(b.constData(), (size_t)b.size());
  return TRUE;
}

BOOL EmptyClipboard() {
  AfxEnsureApplication();
  QApplication::clipboard()->clear();
  return TRUE;
}
