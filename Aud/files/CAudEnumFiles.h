// One directory listing as the file system hands it out: the current hit's
// name and attributes (the platform's bits: 0x10 folder, 0x01 read-only,
// 0x02 hidden, 0x04 system).
#pragma once

#include "win32/Win32Types.h"

class CAudEnumFiles {
public:
  virtual ~CAudEnumFiles() = default;
  // Starts (again) at the first entry; FALSE when there is none.
  virtual BOOL First() = 0;
  // The next entry; FALSE at the end.
  virtual BOOL Next() = 0;

  LPCSTR GetFileName() const { return m_szName; }
  DWORD GetAttributes() const { return m_dwAttributes; }
  BOOL IsDirectory() const { return (m_dwAttributes & 0x10) != 0; }
  BOOL IsReadOnly() const { return (m_dwAttributes & 0x01) != 0; }
  BOOL IsHidden() const { return (m_dwAttributes & 0x02) != 0; }
  BOOL IsSystem() const { return (m_dwAttributes & 0x04) != 0; }
  // A file the engine made itself: extension WAV or TMP, any case.
  BOOL IsInternal() const { return m_bInternal; }

protected:
  // Copies a hit (cut to 255 bytes) and works out the internal flag.
  void SetHit(LPCSTR name, DWORD attributes);

  char m_szName[256] = {0};
  DWORD m_dwAttributes = 0;
  BOOL m_bInternal = FALSE;
};
