/*
 * Turns a piece of text into a folder that can be used, and keeps two results: the remembered
 * folder and the current one. Text from the registry or from a caller goes through Normalize,
 * which trims it, lets Accept look it up on disk and turns to the fallback when that fails. Load
 * and SetFolder set both folders, while SetCurrent moves only the current one, which MakePath uses
 * and Save does not store.
 */
#include "CUserPath.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CRegKey.h"
#include "ModulePath.h"
#include "win32/Win32Settings.h"

namespace {

bool IsFolder(const std::string& p) {
  struct stat st {};
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string WithoutTrailingSlash(std::string p) {
  // The size test keeps the root "/" whole. Only one slash goes, so "/a//" becomes "/a/".
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// Steps 2 and 3: the folder itself, or the folder of a file in it.
std::string Accept(const std::string& text) {
  if (text.empty() || text.size() >= MAX_PATH) return {};
  if (IsFolder(text)) return WithoutTrailingSlash(text);
  size_t cut = text.find_last_of('/');
  if (cut == std::string::npos) return {};
  // For "/song.mid" the cut is at 0 and the text before it is empty, so the root has to be named
  // outright.
  std::string dir = cut == 0 ? std::string("/") : text.substr(0, cut);
  return IsFolder(dir) ? WithoutTrailingSlash(dir) : std::string();
}

}  // namespace

CString CUserPath::MusicFolder() {
  if (const char* m = std::getenv("XDG_MUSIC_DIR"); m && IsFolder(m)) return WithoutTrailingSlash(m).c_str();
  const char* home = std::getenv("HOME");
  std::string h = home ? home : "/";
  if (IsFolder(h + "/Music")) return (h + "/Music").c_str();
  return WithoutTrailingSlash(h).c_str();
}

CString CUserPath::DocFolder() {
  // <prefix>/share/fretmora -> <prefix>/share/doc/fretmora
  std::string data = WithoutTrailingSlash(FmGetDataDir());
  size_t cut = data.find_last_of('/');
  std::string doc = cut == std::string::npos ? data : data.substr(0, cut) + "/doc/fretmora";
  return IsFolder(doc) ? doc.c_str() : data.c_str();
}

CUserPath::CUserPath(int n, LPCSTR valueName, const CUserPath* source, LPCSTR fallback)
    : m_n(n), m_strValueName(valueName ? valueName : "") {
  // The fallback must be set before Load runs, because Normalize reads it when the stored folder
  // is not accepted.
  m_strFallback = fallback ? CString(fallback) : MusicFolder();
  m_strFolder = source ? source->GetFolder() : m_strFallback;
  m_strCurrent = m_strFolder;
  Load();
}

CString CUserPath::Normalize(LPCSTR text, BOOL bFallback) const {
  std::string got = Accept(Trim(text ? text : ""));
  if (got.empty() && bFallback) got = Accept(m_strFallback.GetString());
  // A fallback that is not on disk either is returned as it stands, so with bFallback the result
  // is empty only when the fallback is.
  if (got.empty() && bFallback) got = m_strFallback.GetString();
  return got.c_str();
}

void CUserPath::Load() {
  CRegKey key("UserPaths", FALSE, REGHIVE_CURRENT_USER);
  CString value;
  key.GetStringCS(m_strValueName, m_strFolder, value);
  m_strFolder = Normalize(value, TRUE);
  m_strCurrent = m_strFolder;
}

void CUserPath::Save() const {
  CRegKey key("UserPaths", TRUE, REGHIVE_CURRENT_USER);
  key.SetString(m_strValueName, m_strFolder);
}

void CUserPath::SetFolder(LPCSTR path, BOOL bSave) {
  m_strFolder = Normalize(path, TRUE);
  m_strCurrent = m_strFolder;
  if (bSave) Save();
}

void CUserPath::SetCurrent(LPCSTR path) { m_strCurrent = Normalize(path, TRUE); }

BOOL CUserPath::MakePath(LPSTR buffer, LPCSTR name, LPCSTR extension) const {
  return ::MakePath(buffer, MAX_PATH, m_strCurrent, name, extension);
}

std::vector<std::string> CUserPath::FilesOf(const CString& folder, LPCSTR extension) {
  std::vector<std::string> out;
  std::error_code ec;
  if (folder.IsEmpty()) return out;
  std::string ext = extension;
  // With the error code a folder that cannot be opened gives an empty range instead of an
  // exception, and so an empty list.
  for (const auto& e : std::filesystem::directory_iterator(folder.GetString(), ec)) {
    if (ec) break;
    std::error_code fec;
    if (!e.is_regular_file(fec)) continue;
    std::string name = e.path().filename().string();
    // The length test also drops a name that is nothing but the extension, and it keeps the
    // subtraction below from wrapping. For "Song.MID" and ".mid" the tail starts at 8 - 4 = 4.
    if (name.empty() || name[0] == '.' || name.size() <= ext.size()) continue;
    std::string tail = name.substr(name.size() - ext.size());
    if (!std::equal(tail.begin(), tail.end(), ext.begin(), ext.end(),
                    [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
      continue;
    out.push_back(name);
  }
  // The directory iterator promises no order, so the names are sorted here, by character code: "B"
  // comes before "a".
  std::sort(out.begin(), out.end());
  return out;
}
