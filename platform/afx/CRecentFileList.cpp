/*
 * Keeps recently used paths, newest first, in memory and under the program's registry key. Add and
 * Remove write the whole list back at once, while ReadList replaces the list in memory with the
 * stored one. With an empty key the list lives in memory only.
 */
#include "CRecentFileList.h"

#include <algorithm>
#include <cstring>

#include "win32/Win32Registry.h"

namespace {
// Not owned: whoever sets it must clear it before the list goes.
CRecentFileList* g_pList = nullptr;
constexpr const char kSection[] = "Recent File List";
}  // namespace

CRecentFileList* AfxGetRecentFileList() { return g_pList; }
void AfxSetRecentFileList(CRecentFileList* pList) { g_pList = pList; }

CRecentFileList::CRecentFileList(LPCSTR lpszKey, int nSize)
    : m_strKey(lpszKey ? lpszKey : ""), m_nSize(std::max(1, nSize)) {}

void CRecentFileList::Add(LPCSTR lpszPathName) {
  if (!lpszPathName || !*lpszPathName) return;
  std::string path = lpszPathName;
  // Erasing first keeps each path once. With room for 3, adding b to a, b, c gives b, a, c; adding
  // d then gives d, b, a.
  m_arrNames.erase(std::remove(m_arrNames.begin(), m_arrNames.end(), path), m_arrNames.end());
  m_arrNames.insert(m_arrNames.begin(), path);
  if ((int)m_arrNames.size() > m_nSize) m_arrNames.resize(m_nSize);
  WriteList();
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  m_arrNames.erase(m_arrNames.begin() + nIndex);
  WriteList();
}

void CRecentFileList::ReadList() {
  m_arrNames.clear();
  if (m_strKey.empty()) return;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, (m_strKey + "\\" + kSection).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return;
  for (int i = 1; i <= m_nSize; ++i) {
    char buf[4096];
    DWORD type = 0, cb = sizeof buf;
    std::string name = "File" + std::to_string(i);
    if (RegQueryValueEx(key, name.c_str(), nullptr, &type, (LPBYTE)buf, &cb) != ERROR_SUCCESS || type != REG_SZ)
      continue;
    // A stored string may lack its terminating null, so the length is bounded by the bytes read.
    std::string path(buf, strnlen(buf, cb));
    if (!path.empty() && std::find(m_arrNames.begin(), m_arrNames.end(), path) == m_arrNames.end())
      m_arrNames.push_back(path);
  }
  RegCloseKey(key);
}

void CRecentFileList::WriteList() const {
  if (m_strKey.empty()) return;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, (m_strKey + "\\" + kSection).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                     &key, nullptr) != ERROR_SUCCESS)
    return;
  // Runs to m_nSize, not GetCount(), so values left from a longer list are deleted.
  for (int i = 1; i <= m_nSize; ++i) {
    std::string name = "File" + std::to_string(i);
    if (i <= GetCount()) {
      const std::string& p = m_arrNames[i - 1];
      RegSetValueEx(key, name.c_str(), 0, REG_SZ, (const BYTE*)p.c_str(), (DWORD)p.size() + 1);
    } else {
      RegDeleteValue(key, name.c_str());
    }
  }
  RegCloseKey(key);
}
