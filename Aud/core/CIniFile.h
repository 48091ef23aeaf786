// A profile (INI) file named after a module, with typed transfer of values
// between members and the file.
#pragma once

#include <string>

#include "win32/Win32Types.h"

// Size codes of Transfer: a number kind, or 0 and above a string of that many
// characters.
constexpr int INI_INT = -1;     // "%d"
constexpr int INI_UINT = -2;    // "%u"
constexpr int INI_LONG = -3;    // "%ld"
constexpr int INI_ULONG = -4;   // "%lu"

class CIniFile {
public:
  // The module's path with everything after its last "." replaced by "INI".
  explicit CIniFile(HINSTANCE module);
  // A file by name or path (a bare name lives in the settings folder).
  explicit CIniFile(const std::string& path) : m_strPath(path) {}
  virtual ~CIniFile() = default;

  virtual BOOL UpdateData(BOOL write) { return TRUE; }

  // Moves one value: with write, formats *value and writes it; else reads
  // the key and parses it into *value, or copies *def (same kind) when the
  // key is missing or empty. Strings are at most 256 characters and cut to
  // size - 1 with a terminator. FALSE for a size code below -4.
  BOOL Transfer(BOOL write, LPCSTR section, LPCSTR key, int size, void* value, const void* def);
  LPCSTR GetPath() const { return m_strPath.c_str(); }

protected:
  std::string m_strPath;
};
