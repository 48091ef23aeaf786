// One registry root in memory, and its text file in the registry's own export
// format:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Maker\Product]
//   "Name"="text"            REG_SZ (the text and its terminating zero)
//   @="text"                 the key's default (unnamed) value
//   "Count"=dword:0000000a   REG_DWORD
//   "Blob"=hex:01,02,ff      REG_BINARY
//   "Path"=hex(2):25,00      any other type by number (2 REG_EXPAND_SZ, 7 REG_MULTI_SZ)
//
// Long hex lists continue on the next line after ",\". Names and texts are
// bytes; a backslash and a double quote inside quotes are escaped with a
// backslash. A string that this form cannot carry exactly (a line break, a
// zero inside, no terminating zero) is written as hex(1).
//
// Reading is forgiving: a line that cannot be read (a comment, a broken
// header or value, a key of another root) is skipped and kept, and written
// back in its place under its key (or at the top of the file), so a later
// write never throws away what a person typed. Blank lines between kept lines
// are kept too; a file written once reads back and writes again unchanged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Win32Types.h"

namespace fm {

struct RegValue {
  std::string name;  // "" for the default value
  DWORD type = 0;
  std::string data;  // the value's bytes exactly as set
};

// A line kept as it stood, with its place among the key's values: it is
// written before value number `at` (after the last value when there are
// fewer), so that kept lines never meet other lines they did not meet before.
struct RegForeignLine {
  size_t at = 0;
  std::string raw;
};

struct RegKeyNode {
  std::string name;  // as first created; compared without regard to case
  std::vector<RegValue> values;                        // in order of creation
  std::vector<std::unique_ptr<RegKeyNode>> subkeys;    // in the platform's name order
  std::vector<RegForeignLine> foreign;                 // in file order

  RegKeyNode* Find(const std::string& sub) const;
  RegKeyNode* FindOrAdd(const std::string& sub, bool* created = nullptr);
  bool Remove(const std::string& sub);  // the named subkey with its tree
  RegValue* FindValue(const std::string& valueName);
  const RegValue* FindValue(const std::string& valueName) const;
};

struct RegHive {
  std::string rootName;  // "HKEY_CURRENT_USER" ...
  RegKeyNode root;
  std::vector<std::string> foreign;  // unreadable lines before any key of this root

  explicit RegHive(std::string name = {}) : rootName(std::move(name)) {}
  // The key at path (names below the root); null when any part is missing.
  RegKeyNode* Lookup(const std::vector<std::string>& path) const;
};

// Levels of keys below a root, and the length of a key's name, that the
// registry allows. A key in a file beyond either is not read: its lines are
// kept as they stand.
constexpr size_t kRegMaxDepth = 512;
constexpr size_t kRegMaxKeyName = 255;

// Registry names are compared as the platform does: without regard to case
// (of the ANSI code page's letters), ordered by their upper-case forms.
int CompareRegNames(const std::string& a, const std::string& b);

// Reads text into hive (which keeps its root name). Never fails: what cannot
// be read is kept as foreign lines. Returns the number of such lines.
size_t ParseRegFile(const std::string& text, RegHive& hive);

std::string SerializeRegFile(const RegHive& hive);

}  // namespace fm
