#include "Win32RegFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace fm {

namespace {

constexpr DWORD kRegSz = 1;
constexpr DWORD kRegBinary = 3;
constexpr DWORD kRegDword = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWithNoCase(const std::string& s, size_t pos, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (pos + i >= s.size() || std::tolower((unsigned char)s[pos + i]) != prefix[i]) return false;
  }
  return true;
}

// A quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const std::string& s, size_t& pos, std::string& out) {
  out.clear();
  if (pos >= s.size() || s[pos] != '"') return false;
  for (size_t i = pos + 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      pos = i + 1;
      return true;
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) c = s[++i];
    out.push_back(c);
  }
  return false;
}

bool OnlyBlanksFrom(const std::string& s, size_t pos) {
  for (; pos < s.size(); ++pos)
    if (!IsBlank(s[pos])) return false;
  return true;
}

bool ReadHexList(const std::string& s, size_t pos, std::string& out) {
  out.clear();
  size_t end = s.size();
  while (end > pos && IsBlank(s[end - 1])) --end;
  bool gap = false;  // blanks after the digits of this item
  int digits = 0, v = 0;
  for (size_t i = pos; i < end; ++i) {
    char c = s[i];
    if (IsBlank(c)) {
      if (digits) gap = true;
      continue;
    }
    if (c == ',') {
      if (!digits) return false;  // an empty item
      out.push_back((char)v);
      digits = v = 0;
      gap = false;
      continue;
    }
    int d = HexDigit(c);
    if (d < 0 || digits == 2 || gap) return false;
    v = v * 16 + d;
    ++digits;
  }
  if (digits) out.push_back((char)v);
  return true;  // "" and a trailing comma are both allowed
}

// One value line ("name"=data or @=data). False when it cannot be read.
bool ParseValue(const std::string& line, RegValue& v) {
  size_t pos = 0;
  if (line[0] == '@') {
    v.name.clear();
    pos = 1;
  } else if (!ReadQuoted(line, pos, v.name)) {
    return false;
  }
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos >= line.size()) return false;
  if (line[pos] == '"') {
    std::string text;
    if (!ReadQuoted(line, pos, text) || !OnlyBlanksFrom(line, pos)) return false;
    v.type = kRegSz;
    v.data = text;
    v.data.push_back(0);
    return true;
  }
  if (StartsWithNoCase(line, pos, "dword:")) {
    std::string digits = Trim(line.substr(pos + 6));
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t n = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return false;
      n = n * 16 + (uint32_t)d;
    }
    v.type = kRegDword;
    v.data.assign(4, 0);
    for (int i = 0; i < 4; ++i) v.data[i] = (char)((n >> (8 * i)) & 0xff);
    return true;
  }
  if (StartsWithNoCase(line, pos, "hex:")) {
    v.type = kRegBinary;
    return ReadHexList(line, pos + 4, v.data);
  }
  if (StartsWithNoCase(line, pos, "hex(")) {
    size_t close = line.find(')', pos + 4);
    if (close == std::string::npos || close == pos + 4 || close - (pos + 4) > 8) return false;
    if (close + 1 >= line.size() || line[close + 1] != ':') return false;
    uint32_t t = 0;
    for (size_t i = pos + 4; i < close; ++i) {
      int d = HexDigit(line[i]);
      if (d < 0) return false;
      t = t * 16 + (uint32_t)d;
    }
    v.type = t;
    return ReadHexList(line, close + 2, v.data);
  }
  return false;
}

// "[ROOT\a\b]" into its names below the root; false for a header that is not
// a key of this root (another root, an empty name, a deletion "[-...]") or
// that the registry could not hold (too deep, a name too long).
bool ParseKeyPath(const std::string& inner, const std::string& rootName, std::vector<std::string>& path) {
  path.clear();
  if (inner.empty() || inner[0] == '-') return false;
  size_t start = 0;
  bool first = true;
  for (;;) {
    size_t bs = inner.find('\\', start);
    std::string part = inner.substr(start, bs == std::string::npos ? std::string::npos : bs - start);
    if (part.empty()) return false;
    if (!first && (part.size() > kRegMaxKeyName || path.size() == kRegMaxDepth)) return false;
    if (first) {
      if (CompareRegNames(part, rootName) != 0) return false;
      first = false;
    } else {
      path.push_back(part);
    }
    if (bs == std::string::npos) return true;
    start = bs + 1;
  }
}

void AppendQuoted(std::string& out, const std::string& s) {
  out.push_back('"');
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
}

bool FitsTextForm(const RegValue& v) {
  if (v.type != kRegSz || v.data.empty() || v.data.back() != 0) return false;
  for (size_t i = 0; i + 1 < v.data.size(); ++i) {
    char c = v.data[i];
    if (c == 0 || c == '\n' || c == '\r') return false;
  }
  return true;
}

void AppendValue(std::string& out, const RegValue& v) {
  std::string line;
  if (v.name.empty())
    line = "@";
  else
    AppendQuoted(line, v.name);
  line += "=";
  if (FitsTextForm(v)) {
    AppendQuoted(line, v.data.substr(0, v.data.size() - 1));
    out += line + "\n";
    return;
  }
  char buf[32];
  if (v.type == kRegDword && v.data.size() == 4) {
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | (uint8_t)v.data[i];
    std::snprintf(buf, sizeof buf, "dword:%08x", n);
    out += line + buf + "\n";
    return;
  }
  if (v.type == kRegBinary)
    line += "hex:";
  else {
    std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
    line += buf;
  }
  // Lines of at most 80 columns, broken after a comma, as the export does.
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < v.data.size(); ++i) {
    if (line.size() + 3 > 78 && i > 0) {
      out += line;
      out += "\\\n";
      line = "  ";
    }
    uint8_t b = (uint8_t)v.data[i];
    line.push_back(kHex[b >> 4]);
    line.push_back(kHex[b & 15]);
    if (i + 1 < v.data.size()) line.push_back(',');
  }
  out += line + "\n";
}

// Writes kept lines so that two of them never join when the file is read
// again: a kept line that ends like a continued hex list would take a kept
// line after it that starts like hex digits as its continuation, where some
// line between them in the file they came from had kept them apart.
class KeptLineWriter {
public:
  explicit KeptLineWriter(std::string& out) : m_out(out) {}
  void Kept(const std::string& raw) {
    std::string t = Trim(raw);
    if (m_open && !t.empty() && HexDigit(t[0]) >= 0) m_out += "\n";
    m_out += raw + "\n";
    m_open = !t.empty() && t.back() == '\\';
  }
  void Value(const RegValue& v) {
    AppendValue(m_out, v);
    m_open = false;
  }

private:
  std::string& m_out;
  bool m_open = false;  // the last line written was a kept line ending in a backslash
};

void AppendKeyLines(std::string& out, const RegKeyNode& k, const std::string& path) {
  out += "\n[" + path + "]\n";
  KeptLineWriter w(out);
  size_t f = 0;
  for (size_t i = 0; i < k.values.size(); ++i) {
    for (; f < k.foreign.size() && k.foreign[f].at <= i; ++f) w.Kept(k.foreign[f].raw);
    w.Value(k.values[i]);
  }
  for (; f < k.foreign.size(); ++f) w.Kept(k.foreign[f].raw);
}

// Every key in depth-first order, each before its subkeys. A stack of its
// own rather than recursion: the depth of the tree is the caller's data.
void AppendTree(std::string& out, const RegHive& hive) {
  const RegKeyNode& root = hive.root;
  if (!root.values.empty() || !root.foreign.empty()) AppendKeyLines(out, root, hive.rootName);
  struct Level {
    const RegKeyNode* node;
    size_t next;        // the next subkey to write
    size_t pathLength;  // the length of this key's path
  };
  std::string path = hive.rootName;
  std::vector<Level> stack{{&root, 0, path.size()}};
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.next == top.node->subkeys.size()) {
      stack.pop_back();
      continue;
    }
    const RegKeyNode& sub = *top.node->subkeys[top.next++];
    path.resize(top.pathLength);
    path += "\\";
    path += sub.name;
    AppendKeyLines(out, sub, path);
    stack.push_back({&sub, 0, path.size()});
  }
}

}  // namespace

// The upper-case form of a byte of the ANSI code page (1252): the ASCII
// letters, the accented letters à..þ (not ÷), š œ ž and ÿ.
static int UpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

int CompareRegNames(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = UpperAnsi((unsigned char)a[i]);
    int cb = UpperAnsi((unsigned char)b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

RegKeyNode* RegKeyNode::Find(const std::string& sub) const {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), sub,
                             [](const std::unique_ptr<RegKeyNode>& k, const std::string& n) {
                               return CompareRegNames(k->name, n) < 0;
                             });
  if (it != subkeys.end() && CompareRegNames((*it)->name, sub) == 0) return it->get();
  return nullptr;
}

RegKeyNode* RegKeyNode::FindOrAdd(const std::string& sub, bool* created) {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), sub,
                             [](const std::unique_ptr<RegKeyNode>& k, const std::string& n) {
                               return CompareRegNames(k->name, n) < 0;
                             });
  if (created) *created = false;
  if (it != subkeys.end() && CompareRegNames((*it)->name, sub) == 0) return it->get();
  auto node = std::make_unique<RegKeyNode>();
  node->name = sub;
  if (created) *created = true;
  return subkeys.insert(it, std::move(node))->get();
}

bool RegKeyNode::Remove(const std::string& sub) {
  for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
    if (CompareRegNames((*it)->name, sub) == 0) {
      subkeys.erase(it);
      return true;
    }
  }
  return false;
}

RegValue* RegKeyNode::FindValue(const std::string& valueName) {
  for (RegValue& v : values)
    if (CompareRegNames(v.name, valueName) == 0) return &v;
  return nullptr;
}

const RegValue* RegKeyNode::FindValue(const std::string& valueName) const {
  return const_cast<RegKeyNode*>(this)->FindValue(valueName);
}

RegKeyNode* RegHive::Lookup(const std::vector<std::string>& path) const {
  const RegKeyNode* k = &root;
  for (const std::string& p : path) {
    k = k->Find(p);
    if (!k) return nullptr;
  }
  return const_cast<RegKeyNode*>(k);
}

size_t ParseRegFile(const std::string& text, RegHive& hive) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string::npos ? text.size() : nl;
    std::string l = text.substr(pos, end - pos);
    // Every carriage return at the end goes, so that a kept line reads back
    // the same after it is written with a plain line end.
    while (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }

  size_t kept = 0;
  RegKeyNode* current = nullptr;  // null: before any key of this root, or in a foreign one
  bool seenFirst = false;
  size_t blanks = 0;  // blank lines since the last line read; kept only before a kept line
  auto keep = [&](const std::string& raw) {
    for (; blanks > 0; --blanks) {
      if (current)
        current->foreign.push_back(RegForeignLine{current->values.size(), ""});
      else
        hive.foreign.push_back("");
    }
    if (current)
      current->foreign.push_back(RegForeignLine{current->values.size(), raw});
    else
      hive.foreign.push_back(raw);
    ++kept;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string t = Trim(lines[i]);
    if (t.empty()) {
      ++blanks;
      continue;
    }
    if (!seenFirst) {
      seenFirst = true;
      if (t == "REGEDIT4") continue;
    }
    if (t[0] == '[') {
      std::vector<std::string> path;
      if (t.back() == ']' && ParseKeyPath(t.substr(1, t.size() - 2), hive.rootName, path)) {
        current = &hive.root;
        for (const std::string& p : path) current = current->FindOrAdd(p);
        blanks = 0;
      } else {
        current = nullptr;
        keep(lines[i]);
      }
      continue;
    }
    if (t[0] != '"' && t[0] != '@') {
      keep(lines[i]);
      continue;
    }
    // A hex list may continue on following lines after ",\".
    std::vector<size_t> parts{i};
    while (t.size() >= 2 && t.back() == '\\' && (t[t.size() - 2] == ',' || t[t.size() - 2] == ':') &&
           i + 1 < lines.size()) {
      std::string next = Trim(lines[i + 1]);
      if (next.empty() || HexDigit(next[0]) < 0) break;
      t.pop_back();
      t += next;
      parts.push_back(++i);
    }
    RegValue v;
    if (current && ParseValue(t, v)) {
      blanks = 0;
      if (RegValue* old = current->FindValue(v.name))
        *old = std::move(v);  // a later line for the same name wins, as an import does
      else
        current->values.push_back(std::move(v));
    } else {
      for (size_t p : parts) keep(lines[p]);
    }
  }
  return kept;
}

std::string SerializeRegFile(const RegHive& hive) {
  std::string out = "REGEDIT4\n";
  KeptLineWriter w(out);
  for (const std::string& l : hive.foreign) w.Kept(l);
  AppendTree(out, hive);
  return out;
}

}  // namespace fm
