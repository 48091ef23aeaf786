/*
 * Takes pages from VirtualAlloc and releases them in the destructor, skipping a failed allocation.
 */
#include "CAutoBuf.h"

#include "win32/Win32Memory.h"

CAutoBuf::CAutoBuf(SIZE_T cb) {
  m_pBuf = static_cast<BYTE*>(VirtualAlloc(nullptr, cb, MEM_COMMIT, PAGE_READWRITE));
  if (m_pBuf) m_cb = cb;
}

CAutoBuf::~CAutoBuf() {
  if (m_pBuf) VirtualFree(m_pBuf, 0, MEM_RELEASE);
}
