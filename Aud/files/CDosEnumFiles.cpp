/*
 * Walks one folder with opendir and readdir: First opens the stream anew and Next steps to the
 * next entry that still exists, handing its name and attribute bits to SetHit before it returns
 * TRUE.
 */
#include "CDosEnumFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

CDosEnumFiles::CDosEnumFiles(LPCSTR directory) : m_strDir(directory ? directory : "") {
  // An empty or null directory becomes "/", the root, not the current folder.
  if (m_strDir.empty() || (m_strDir.back() != '/' && m_strDir.back() != '\\')) m_strDir += '/';
}

CDosEnumFiles::~CDosEnumFiles() { CloseSearch(); }

void CDosEnumFiles::CloseSearch() {
  if (m_pFind) closedir(m_pFind);
  m_pFind = nullptr;
}

BOOL CDosEnumFiles::First() {
  CloseSearch();
  m_pFind = opendir(m_strDir.c_str());
  return m_pFind ? Next() : FALSE;
}

BOOL CDosEnumFiles::Next() {
  if (!m_pFind) return FALSE;
  while (dirent* e = readdir(m_pFind)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    std::string path = m_strDir + e->d_name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;   // gone since it was listed
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= 0x10;
    if (access(path.c_str(), W_OK) != 0) attributes |= 0x01;
    if (e->d_name[0] == '.') attributes |= 0x02;
    SetHit(e->d_name, attributes);
    return TRUE;
  }
  // Closed at the end, so further Next calls return FALSE until First starts over.
  CloseSearch();
  return FALSE;
}
