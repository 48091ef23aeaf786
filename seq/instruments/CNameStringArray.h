// A list of names (instrument names chosen for an import, names found in a
// file), in the order of adding. Owns its texts.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

class CNameStringArray {
 public:
  int GetSize() const { return (int)m_names.size(); }
  LPCSTR GetAt(int i) const { return m_names[(size_t)i].c_str(); }
  LPCSTR operator[](int i) const { return GetAt(i); }
  // Exact, case-sensitive.
  BOOL Contains(LPCSTR name) const;
  void Add(LPCSTR name) { m_names.emplace_back(name ? name : ""); }
  void RemoveAt(int i);
  void RemoveAll() { m_names.clear(); }

 private:
  std::vector<std::string> m_names;
};
