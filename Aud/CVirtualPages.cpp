/*
 * Holds one zero-filled, page-aligned buffer, sized in whole pages.
 */
#include "CVirtualPages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

CVirtualPages::CVirtualPages(DWORD pages) { SetBufSize(pages * m_cbPage); }

CVirtualPages::~CVirtualPages() { Free(); }

DWORD CVirtualPages::CalcPageSize() {
  static const DWORD page = [] {
    long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? (DWORD)n : 4096u;
  }();
  return page;
}

void CVirtualPages::Free() {
  free(m_pBuf);
  m_pBuf = nullptr;
  m_cbBuf = 0;
}

// The old buffer is freed first, so its content is lost even if allocation fails. With 4096-byte
// pages, 5000 bytes round up to 8192.
BOOL CVirtualPages::SetBufSize(DWORD bytes) {
  Free();
  if (bytes == 0) return TRUE;
  DWORD rounded = (DWORD)(((ULONGLONG)bytes + m_cbPage - 1) / m_cbPage * m_cbPage);
  void* p = nullptr;
  if (posix_memalign(&p, m_cbPage, rounded) != 0) return FALSE;
  memset(p, 0, rounded);
  m_pBuf = static_cast<BYTE*>(p);
  m_cbBuf = rounded;
  return TRUE;
}
