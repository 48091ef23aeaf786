// One remembered folder of the file dialogs, stored as a string value under
// the settings root's key "UserPaths". Folders are '/'-separated; a folder
// that no longer exists (or a value longer than a path may be) reads back as
// the folder's fallback: the music folder for songs and the like, the
// install's documentation folder for help.
#pragma once

#include <string>
#include <vector>

#include "Afx.h"

class CUserPath {
public:
  // The folder starts as the source's folder when one is given, else as the
  // fallback; then the stored value (if any) replaces it.
  CUserPath(int n, LPCSTR valueName, const CUserPath* source, LPCSTR fallback = nullptr);

  void Load();
  void Save() const;
  const CString& GetFolder() const { return m_strFolder; }
  const CString& GetCurrent() const { return m_strCurrent; }
  void SetFolder(LPCSTR path, BOOL bSave);
  void SetCurrent(LPCSTR path);
  // The current folder joined with name and extension; FALSE (buffer
  // untouched) when the whole path would not fit MAX_PATH.
  BOOL MakePath(LPSTR buffer, LPCSTR name, LPCSTR extension) const;
  // The folder the text names: trimmed, without a trailing '/', cut to its
  // folder when it names a file; "" when neither is an existing folder (and
  // the fallback when it is allowed).
  CString Normalize(LPCSTR text, BOOL bFallback) const;

  const CString& GetValueName() const { return m_strValueName; }
  const CString& GetFallback() const { return m_strFallback; }

  // The user's music folder ($XDG_MUSIC_DIR, else ~/Music, else home) and the
  // install's documentation folder.
  static CString MusicFolder();
  static CString DocFolder();
  // The names of a folder's files with the extension (compared without
  // case), in name order; directories and dot files are left out.
  static std::vector<std::string> FilesOf(const CString& folder, LPCSTR extension);

private:
  int m_n;
  CString m_strValueName;
  CString m_strFolder;
  CString m_strCurrent;
  CString m_strFallback;
};
