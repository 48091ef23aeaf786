// The recent-file list of the File menu: at most m_nSize paths, newest
// first, each once. It is kept in the registry under the program's key, in
// the section "Recent File List" as "File1" ... "FileN". The program has one
// (AfxGetRecentFileList), which documents add their paths to.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

class CRecentFileList {
 public:
  // lpszKey: the registry key under HKEY_CURRENT_USER (e.g.
  // "Software\\Maker\\Product"); empty keeps the list in memory only.
  CRecentFileList(LPCSTR lpszKey, int nSize = 8);

  int GetSize() const { return m_nSize; }
  int GetCount() const { return (int)m_arrNames.size(); }
  const std::string& operator[](int n) const { return m_arrNames[n]; }
  // Puts the path first (moving it when present); the oldest beyond the
  // size drops off. The registry copy is written at once.
  void Add(LPCSTR lpszPathName);
  void Remove(int nIndex);
  void ReadList();
  void WriteList() const;

 private:
  std::string m_strKey;
  int m_nSize;
  std::vector<std::string> m_arrNames;
};

// The program's list; null until one is set. The caller keeps ownership.
CRecentFileList* AfxGetRecentFileList();
void AfxSetRecentFileList(CRecentFileList* pList);
