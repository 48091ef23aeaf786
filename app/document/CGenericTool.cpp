/*
 * Starts a user-configured program for the current song. Run checks the executable's path again on
 * each start, collects the song's path and title, lets BuildArguments turn the template into a
 * list, and hands that list with the working folder to FmLaunchProgramIn. The constructor sets the
 * three strings, and the code here only reads them afterwards.
 */
#include "CGenericTool.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "CTarvelinDoc.h"
#include "win32/Win32Launch.h"

CGenericTool::CGenericTool(std::string strExePath, std::string strArgs, std::string strWorkDir)
    : m_strExePath(std::move(strExePath)), m_strArgs(std::move(strArgs)), m_strWorkDir(std::move(strWorkDir)) {
  if (m_strWorkDir.empty()) {
    // "/opt/tools/play" gives "/opt/tools". A program directly under the root has its slash at
    // index 0, where substr would give an empty string, so "/" is set instead.
    size_t slash = m_strExePath.find_last_of('/');
    if (slash != std::string::npos) m_strWorkDir = slash == 0 ? "/" : m_strExePath.substr(0, slash);
  }
}

BOOL CGenericTool::IsUsableExePath(const std::string& strPath) {
  if (strPath.empty() || strPath[0] != '/') return FALSE;
  char real[PATH_MAX];
  // realpath resolves links and dot segments, so any difference from the given text means the path
  // was not canonical; a path that does not exist fails here too.
  if (!realpath(strPath.c_str(), real) || strPath != real) return FALSE;
  struct stat st;
  if (stat(real, &st) != 0 || !S_ISREG(st.st_mode) || access(real, X_OK) != 0) return FALSE;
  const uid_t me = getuid();
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) || (st.st_uid != 0 && st.st_uid != me)) return FALSE;
  std::string folder = strPath.substr(0, strPath.find_last_of('/'));
  if (folder.empty()) folder = "/";
  struct stat dir;
  return stat(folder.c_str(), &dir) == 0 && !(dir.st_mode & (S_IWGRP | S_IWOTH)) && (dir.st_uid == 0 || dir.st_uid == me);
}

std::vector<std::string> CGenericTool::SplitTemplate(const std::string& strTemplate) {
  std::vector<std::string> out;
  std::string cur;
  bool inArg = false, quoted = false;
  for (char c : strTemplate) {
    if (c == '"') {
      quoted = !quoted;
      // A quote alone starts an argument, so "" is pushed as an empty one, while a run of blanks
      // pushes nothing.
      inArg = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inArg) out.push_back(cur);
      cur.clear();
      inArg = false;
    } else {
      cur += c;
      inArg = true;
    }
  }
  if (inArg) out.push_back(cur);
  return out;
}

std::string CGenericTool::ExpandMacros(const std::string& strArg, const std::string& strPath,
                                       const std::string& strTitle) {
  std::string out;
  size_t i = 0;
  while (i < strArg.size()) {
    if (strArg[i] == '$' && i + 1 < strArg.size() && strArg[i + 1] == '(') {
      const char* name = strArg.c_str() + i + 2;
      // FILEBASE must be tested first, because FILE is a prefix of it and would match both.
      if (strncasecmp(name, "FILEBASE", 8) == 0) out += strTitle;
      else if (strncasecmp(name, "FILE", 4) == 0) out += strPath;
      size_t close = strArg.find(')', i + 2);
      i = close == std::string::npos ? strArg.size() : close + 1;
      continue;
    }
    out += strArg[i++];
  }
  return out;
}

std::vector<std::string> CGenericTool::BuildArguments(const std::string& strPath, const std::string& strTitle) const {
  std::vector<std::string> args = SplitTemplate(m_strArgs);
  for (std::string& a : args) a = ExpandMacros(a, strPath, strTitle);
  return args;
}

BOOL CGenericTool::Run(CTarvelinDoc* pDoc) const {
  if (!IsUsableExePath(m_strExePath)) return FALSE;
  // Without a document both macros expand to empty text.
  std::string path = pDoc ? (LPCSTR)pDoc->GetPathName() : "";
  std::string title;
  if (pDoc) title = pDoc->GetTitle().IsEmpty() ? (LPCSTR)pDoc->GetDefaultTitle() : (LPCSTR)pDoc->GetTitle();
  return FmLaunchProgramIn(m_strExePath, BuildArguments(path, title), m_strWorkDir) != 0;
}
