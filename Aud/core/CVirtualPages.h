// A buffer of whole memory pages, zeroed, page-aligned and kept resident, as
// direct file I/O needs it. The engine's notion of "page" everywhere (voice
// buffers, the header page of its wave files) is GetPageSize().
#pragma once

#include "CLockedMemBuf.h"
#include "win32/Win32Types.h"

class CVirtualPages : public CLockedMemBuf {
public:
  CVirtualPages() = default;
  explicit CVirtualPages(DWORD pages);

  // Rounds up to whole pages, frees and allocates again (zeroed); 0 frees.
  // FALSE when memory runs out (the buffer is then empty).
  BOOL SetBufSize(DWORD bytes);
  BYTE* GetBufPtr() const { return static_cast<BYTE*>(GetData()); }
  DWORD GetBufSize() const { return m_cbBuf; }
  DWORD GetPageSize() const { return m_cbPage; }

  // The system's page size.
  static DWORD CalcPageSize();

private:
  DWORD m_cbBuf = 0;   // a multiple of the page size
  DWORD m_cbPage = CalcPageSize();
};
