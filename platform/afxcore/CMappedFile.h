// A shared, writable view of the first bytes of an existing file: stores
// into the view reach the file. The file is opened and mapped together and
// let go together; a view is never left behind an object that closed.
#pragma once

#include <cstddef>

#include "win32/Win32Types.h"

class CMappedFile {
 public:
  CMappedFile() = default;
  ~CMappedFile();
  CMappedFile(const CMappedFile&) = delete;
  CMappedFile& operator=(const CMappedFile&) = delete;

  // Maps bytes [0, cbLength) of the file. FALSE (nothing open) when the file
  // cannot be opened for reading and writing, is shorter than that, the
  // length is 0, or the system refuses the mapping; an open view is closed
  // first.
  BOOL Open(const char* pszPath, size_t cbLength);
  BOOL IsOpen() const { return m_pView != nullptr; }
  void* GetView() const { return m_pView; }
  size_t GetLength() const { return m_cbView; }
  // Writes the view to the disk, unmaps it and closes the file: FALSE when
  // any step fails (the view is gone either way). TRUE when nothing is open.
  BOOL Close();

 private:
  int m_fd = -1;
  void* m_pView = nullptr;
  size_t m_cbView = 0;
};
