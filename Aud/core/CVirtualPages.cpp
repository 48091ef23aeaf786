/*
 * Sizes a locked buffer in whole system pages and records the rounded size only once the
 * allocation has succeeded.
 */
#include "CVirtualPages.h"

#include "win32/Win32Memory.h"

CVirtualPages::CVirtualPages(DWORD pages) { SetBufSize(pages * m_cbPage); }

DWORD CVirtualPages::CalcPageSize() {
  static const DWORD page = [] {
    SYSTEM_INFO si{};
    GetSystemInfo(&si);
    return si.dwPageSize ? si.dwPageSize : 4096u;
  }();
  return page;
}

BOOL CVirtualPages::SetBufSize(DWORD bytes) {
  m_cbBuf = 0;
  if (bytes == 0) {
    Free();
    return TRUE;
  }
  // With 4096-byte pages, 5000 bytes give 9095 / 4096 = 2 pages, so 8192 bytes.
  DWORD rounded = (DWORD)(((ULONGLONG)bytes + m_cbPage - 1) / m_cbPage * m_cbPage);
  if (!Realloc(rounded)) return FALSE;
  m_cbBuf = rounded;
  return TRUE;
}
