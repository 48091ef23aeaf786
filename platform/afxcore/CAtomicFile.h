// A file written whole or not at all: the bytes go to a new temporary file
// beside the target (".NAME.tmp-PID-N" in the same folder), and Commit
// flushes it to the disk and renames it over the target. Until Commit
// succeeds the target is as it was; an object destroyed or aborted before
// then removes its temporary file. The replacement keeps the target's mode
// (and owner where permitted), a target that is a symbolic link is replaced
// where it points, and temporary files of the target left by a save that
// was killed are removed at the next save (the settings store's rules:
// win32/Win32FileStore.h).
#pragma once

#include "CFile.h"

class CAtomicFile : public CFile {
 public:
  CAtomicFile() = default;
  ~CAtomicFile() override;

  // Opens the temporary file for writing (and reading back). The flags are
  // ignored beyond that: the target is never opened.
  BOOL Open(const char* pszFileName, UINT nOpenFlags = modeReadWrite, CFileException* pError = nullptr) override;
  // Flushes, closes and renames over the target; throws CFileException and
  // removes the temporary file on failure.
  void Commit();
  // Closes and removes the temporary file; the target stays as it was.
  void Abort() override;
  void Close() override { Abort(); }

  const std::string& GetTargetPath() const { return m_strTarget; }
  const std::string& GetTempPath() const { return m_strFileName; }

 private:
  std::string m_strTarget;
  std::string m_strReplaced;  // the target with symbolic links followed
};
