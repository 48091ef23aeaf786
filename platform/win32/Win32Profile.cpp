#include "Win32Profile.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Win32FileStore.h"
#include "Win32Settings.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const char* b) { return lstrcmpi(a.c_str(), b) == 0; }

// One line of a profile file, classified once when the file is read.
struct Line {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  std::string raw;    // the line as in the file, without its line end
  std::string name;   // section or key name, trimmed
  std::string value;  // key lines: the text after "=", trimmed
  bool crlf = false;  // its line end, kept when the file is written
};

struct Profile {
  std::vector<Line> lines;
  bool crlf = false;  // the line end of lines added: the one most of the file uses
};

Line ClassifyLine(const std::string& raw) {
  Line l;
  l.raw = raw;
  std::string t = Trim(raw);
  if (t.empty() || t[0] == ';') return l;
  if (t[0] == '[') {
    size_t close = t.find(']');
    if (close != std::string::npos) {
      l.kind = Line::kSection;
      l.name = Trim(t.substr(1, close - 1));
    }
    return l;
  }
  size_t eq = t.find('=');
  if (eq == std::string::npos || eq == 0) return l;
  l.kind = Line::kKey;
  l.name = Trim(t.substr(0, eq));
  l.value = Trim(t.substr(eq + 1));
  return l;
}

Profile Parse(const std::string& text) {
  Profile p;
  size_t pos = 0;
  size_t crlfCount = 0, lfCount = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string::npos ? text.size() : nl;
    std::string raw = text.substr(pos, end - pos);
    bool crlf = false;
    if (nl != std::string::npos) {
      if (!raw.empty() && raw.back() == '\r') {
        raw.pop_back();
        crlf = true;
        ++crlfCount;
      } else {
        ++lfCount;
      }
    }
    p.lines.push_back(ClassifyLine(raw));
    p.lines.back().crlf = crlf;
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  p.crlf = crlfCount > lfCount;
  // A last line without a line end gets the file's usual one; a carriage
  // return that ends it is taken as the start of a CR LF.
  if (!p.lines.empty() && !text.empty() && text.back() != '\n') {
    Line& last = p.lines.back();
    if (!last.raw.empty() && last.raw.back() == '\r') {
      std::string raw = last.raw.substr(0, last.raw.size() - 1);
      last = ClassifyLine(raw);
      last.crlf = true;
    } else {
      last.crlf = p.crlf;
    }
  }
  return p;
}

// A line the writer adds, with the line end most of the file uses.
Line NewLine(const Profile& p, const std::string& raw) {
  Line l = ClassifyLine(raw);
  l.crlf = p.crlf;
  return l;
}

std::string Serialize(const Profile& p) {
  std::string out;
  for (const Line& l : p.lines) {
    out += l.raw;
    out += l.crlf ? "\r\n" : "\n";
  }
  return out;
}

// Profiles last read, by path, reused while the file is unchanged.
struct CacheEntry {
  fm::FileStamp stamp;
  std::shared_ptr<const Profile> profile;
};
std::mutex g_cacheLock;
std::map<std::string, CacheEntry> g_cache;

// The folder a path lies in, without the trailing slash.
std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The program's own folder: profiles "beside the program" are per-user
// settings here, and the program's folder is usually not writable.
const std::string& ProgramDir() {
  static const std::string dir = [] {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? FolderOf(std::string(buf, (size_t)n)) : std::string();
  }();
  return dir;
}

// The name within the settings folder that a profile file name stands for: a
// bare name, or a file in the program's or the install's library folder
// ("beside the program"). "" for a file elsewhere, which is used as named.
std::string SettingsNameOf(LPCSTR fileName) {
  if (FmIsBareFileName(fileName)) return fileName;
  std::string path(fileName);
  std::string folder = FolderOf(path);
  if (!folder.empty() && (folder == ProgramDir() || folder == FmGetLibraryDir()))
    return path.substr(folder.size() + 1);
  return {};
}

// Reading: the user's own file of the settings folder, else the shipped one.
std::string ReadPathOf(LPCSTR fileName) {
  std::string name = SettingsNameOf(fileName);
  return name.empty() ? std::string(fileName) : FmFindDataFile(name);
}

// The profile as it stands on disk; an empty one when the file is missing.
std::shared_ptr<const Profile> Load(LPCSTR fileName) {
  std::string path = ReadPathOf(fileName);
  fm::FileStamp now = fm::StatFile(path);
  {
    std::lock_guard<std::mutex> g(g_cacheLock);
    auto it = g_cache.find(path);
    if (it != g_cache.end() && now.Settled() && it->second.stamp == now) return it->second.profile;
  }
  std::string text;
  fm::FileStamp stamp;
  if (!fm::ReadWholeFile(path, text, &stamp)) return std::make_shared<const Profile>();
  auto prof = std::make_shared<const Profile>(Parse(text));
  std::lock_guard<std::mutex> g(g_cacheLock);
  g_cache[path] = CacheEntry{stamp, prof};
  return prof;
}

// Copies text into buffer, cut to size - 1; returns the count copied.
DWORD CopyCut(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return (DWORD)n;
}

// Copies a list of zero-ended strings ended by a second zero; a list that
// does not fit is cut and size - 2 returned.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string all;
  for (const auto& s : items) {
    all += s;
    all.push_back(0);
  }
  if (all.size() + 1 <= size) {
    std::memcpy(buffer, all.data(), all.size());
    buffer[all.size()] = 0;
    if (all.empty() && size > 1) buffer[1] = 0;
    return (DWORD)all.size();
  }
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  std::memcpy(buffer, all.data(), size - 2);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

const Line* FindKey(const Profile& p, LPCSTR section, LPCSTR key) {
  bool in = false;
  for (const Line& l : p.lines) {
    if (l.kind == Line::kSection)
      in = SameName(l.name, section);
    else if (in && l.kind == Line::kKey && SameName(l.name, key))
      return &l;
  }
  return nullptr;
}

std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

bool HasLineBreak(const char* s) { return s && (std::strchr(s, '\n') || std::strchr(s, '\r')); }

// Index one past the last non-blank line of the section whose header is at
// index h.
size_t SectionEnd(const Profile& p, size_t h) {
  size_t end = h + 1;
  for (size_t i = h + 1; i < p.lines.size() && p.lines[i].kind != Line::kSection; ++i) {
    if (!Trim(p.lines[i].raw).empty()) end = i + 1;
  }
  return end;
}

size_t FirstSection(const Profile& p, LPCSTR section) {
  for (size_t i = 0; i < p.lines.size(); ++i) {
    if (p.lines[i].kind == Line::kSection && SameName(p.lines[i].name, section)) return i;
  }
  return std::string::npos;
}

bool SetKey(Profile& p, LPCSTR section, const std::string& key, LPCSTR value) {
  bool in = false;
  for (Line& l : p.lines) {
    if (l.kind == Line::kSection) {
      in = SameName(l.name, section);
    } else if (in && l.kind == Line::kKey && SameName(l.name, key.c_str())) {
      std::string raw = l.name + "=" + value;
      if (raw == l.raw) return false;  // already so: nothing to write
      bool crlf = l.crlf;
      l = ClassifyLine(raw);
      l.crlf = crlf;
      return true;
    }
  }
  Line kl = NewLine(p, key + "=" + value);
  size_t h = FirstSection(p, section);
  if (h == std::string::npos) {
    p.lines.push_back(NewLine(p, std::string("[") + section + "]"));
    p.lines.push_back(kl);
  } else {
    p.lines.insert(p.lines.begin() + (std::ptrdiff_t)SectionEnd(p, h), kl);
  }
  return true;
}

// Removes matching key lines (key null: every key line) of every occurrence
// of the section; with removeSection, the headers and all their lines too.
bool RemoveFrom(Profile& p, LPCSTR section, LPCSTR key, bool removeSection) {
  bool in = false, changed = false;
  std::vector<Line> kept;
  kept.reserve(p.lines.size());
  for (Line& l : p.lines) {
    if (l.kind == Line::kSection) in = SameName(l.name, section);
    bool drop = in && (removeSection || (l.kind == Line::kKey && (!key || SameName(l.name, key))));
    if (drop)
      changed = true;
    else
      kept.push_back(std::move(l));
  }
  p.lines = std::move(kept);
  return changed;
}

BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// Applies change to the file under its lock. A file of the settings folder
// is started from the shipped copy when the user has none.
BOOL Update(LPCSTR fileName, const std::function<bool(Profile&)>& change) {
  std::string name = SettingsNameOf(fileName);
  bool settings = !name.empty();
  std::string path = settings ? FmSettingsFile(name) : std::string(fileName);
  if (settings && !FmEnsureSettingsDir()) return Fail(ERROR_PATH_NOT_FOUND);
  std::shared_ptr<const Profile> written;
  fm::FileStamp stamp;
  LONG rc = fm::LockedFileUpdate(
      path,
      [&](std::string& content, bool existed) {
        if (!existed && settings) {
          std::string shipped = FmGetDataDir() + "/" + name;
          fm::ReadWholeFile(shipped, content);
        }
        Profile p = Parse(content);
        if (!change(p)) return false;
        content = Serialize(p);
        written = std::make_shared<const Profile>(std::move(p));
        return true;
      },
      &stamp);
  if (rc != ERROR_SUCCESS) return Fail((DWORD)rc);
  std::lock_guard<std::mutex> g(g_cacheLock);
  if (written && stamp.exists) g_cache[path] = CacheEntry{stamp, written};
  return TRUE;
}

}  // namespace

std::string FmProfilePath(LPCSTR fileName) {
  if (!fileName) return {};
  std::string name = SettingsNameOf(fileName);
  return name.empty() ? std::string(fileName) : FmSettingsFile(name);
}

namespace {

// GetPrivateProfileString on a profile read already.
DWORD GetString(const Profile* p, LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
  if (!section) {
    std::vector<std::string> names;
    for (const Line& l : p->lines) {
      if (l.kind != Line::kSection) continue;
      bool dup = false;
      for (const auto& n : names) dup = dup || SameName(n, l.name.c_str());
      if (!dup) names.push_back(l.name);
    }
    return CopyList(names, buffer, size);
  }
  if (!key) {
    std::vector<std::string> keys;
    bool in = false;
    for (const Line& l : p->lines) {
      if (l.kind == Line::kSection) {
        in = SameName(l.name, section);
      } else if (in && l.kind == Line::kKey) {
        bool dup = false;
        for (const auto& k : keys) dup = dup || SameName(k, l.name.c_str());
        if (!dup) keys.push_back(l.name);
      }
    }
    return CopyList(keys, buffer, size);
  }
  if (const Line* l = FindKey(*p, section, key)) return CopyCut(Unquote(l->value), buffer, size);
  // The default loses its trailing blanks, as the value read from a file would.
  std::string def = defaultValue ? defaultValue : "";
  while (!def.empty() && IsBlank(def.back())) def.pop_back();
  return CopyCut(def, buffer, size);
}

DWORD GetSection(const Profile* p, LPCSTR section, LPSTR buffer, DWORD size) {
  std::vector<std::string> entries;
  bool in = false;
  for (const Line& l : p->lines) {
    if (l.kind == Line::kSection)
      in = SameName(l.name, section);
    else if (in && l.kind == Line::kKey)
      entries.push_back(l.name + "=" + l.value);
  }
  return CopyList(entries, buffer, size);
}

// What a key name must be to be written; trimmed into out.
bool WritableKey(LPCSTR key, std::string& out) {
  out = Trim(key);
  return !out.empty() && !HasLineBreak(key) && out.find('=') == std::string::npos && out[0] != '[' && out[0] != ';';
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  if (!fileName || !*fileName) {
    buffer[0] = 0;
    return 0;
  }
  auto p = Load(fileName);
  return GetString(p.get(), section, key, defaultValue, buffer, size);
}

DWORD FmProfileTextGetString(const std::string& text, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                             LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  Profile p = Parse(text);
  return GetString(&p, section, key, defaultValue, buffer, size);
}

DWORD FmProfileTextGetSection(const std::string& text, LPCSTR section, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (!section) {
    CopyList({}, buffer, size);
    return 0;
  }
  Profile p = Parse(text);
  return GetSection(&p, section, buffer, size);
}

BOOL FmProfileTextSetString(std::string& text, LPCSTR section, LPCSTR key, LPCSTR value) {
  std::string k;
  if (!section || !key || !value || HasLineBreak(section) || std::strchr(section, ']') || !WritableKey(key, k) ||
      HasLineBreak(value))
    return FALSE;
  Profile p = Parse(text);
  if (SetKey(p, section, k, value)) text = Serialize(p);
  return TRUE;
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key || !fileName || !*fileName) return (UINT)defaultValue;
  auto p = Load(fileName);
  const Line* l = FindKey(*p, section, key);
  if (!l) return (UINT)defaultValue;
  std::string v = Unquote(l->value);
  size_t i = 0;
  while (i < v.size() && IsBlank(v[i])) ++i;
  bool neg = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
  if (i >= v.size() || v[i] < '0' || v[i] > '9') return (UINT)defaultValue;
  uint32_t n = 0;  // wraps on overflow as the 32-bit result would
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10u + (uint32_t)(v[i] - '0');
  return neg ? (UINT)(0u - n) : (UINT)n;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!fileName || !*fileName) return Fail(ERROR_INVALID_PARAMETER);
  if (!section) return key || value ? Fail(ERROR_INVALID_PARAMETER) : TRUE;  // all null: a flush
  if (HasLineBreak(section) || std::strchr(section, ']')) return Fail(ERROR_INVALID_PARAMETER);
  if (!key) return Update(fileName, [&](Profile& p) { return RemoveFrom(p, section, nullptr, true); });
  std::string k;
  if (!WritableKey(key, k)) return Fail(ERROR_INVALID_PARAMETER);
  if (!value) return Update(fileName, [&](Profile& p) { return RemoveFrom(p, section, k.c_str(), false); });
  if (HasLineBreak(value)) return Fail(ERROR_INVALID_PARAMETER);
  return Update(fileName, [&](Profile& p) { return SetKey(p, section, k, value); });
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  if (!section || !fileName || !*fileName) {
    CopyList({}, buffer, size);
    return 0;
  }
  auto p = Load(fileName);
  return GetSection(p.get(), section, buffer, size);
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR data, LPCSTR fileName) {
  if (!fileName || !*fileName || !section) return Fail(ERROR_INVALID_PARAMETER);
  if (HasLineBreak(section) || std::strchr(section, ']')) return Fail(ERROR_INVALID_PARAMETER);
  if (!data) return Update(fileName, [&](Profile& p) { return RemoveFrom(p, section, nullptr, true); });
  std::vector<Line> entries;
  for (const char* s = data; *s; s += std::strlen(s) + 1) {
    if (HasLineBreak(s)) return Fail(ERROR_INVALID_PARAMETER);
    Line l = ClassifyLine(s);
    if (l.kind == Line::kSection) return Fail(ERROR_INVALID_PARAMETER);  // would open another section
    entries.push_back(l);
  }
  return Update(fileName, [&](Profile& p) {
    for (Line& l : entries) l.crlf = p.crlf;
    size_t h = FirstSection(p, section);
    if (h == std::string::npos) {
      p.lines.push_back(NewLine(p, std::string("[") + section + "]"));
      p.lines.insert(p.lines.end(), entries.begin(), entries.end());
      return true;
    }
    // The old entries go; comments and unreadable lines of the section stay.
    Profile before = p;
    bool in = false;
    std::vector<Line> kept;
    for (size_t i = 0; i < p.lines.size(); ++i) {
      Line& l = p.lines[i];
      if (l.kind == Line::kSection) in = SameName(l.name, section);
      if (!(in && l.kind == Line::kKey)) kept.push_back(std::move(l));
      if (i == h) kept.insert(kept.end(), entries.begin(), entries.end());
    }
    p.lines = std::move(kept);
    return Serialize(p) != Serialize(before);
  });
}

DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, fileName);
}
