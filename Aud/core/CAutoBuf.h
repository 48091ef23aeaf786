// One block of committed, readable and writable pages, given back when the
// object goes, by whatever path the operation that holds it ends.
#pragma once

#include "win32/Win32Memory.h"
#include "win32/Win32Types.h"

class CAutoBuf {
 public:
  // Null (and size 0) when the pages cannot be had.
  explicit CAutoBuf(SIZE_T cb);
  virtual ~CAutoBuf();
  CAutoBuf(const CAutoBuf&) = delete;
  CAutoBuf& operator=(const CAutoBuf&) = delete;

  BYTE* Get() const { return m_pBuf; }
  SIZE_T GetSize() const { return m_cb; }

 private:
  SIZE_T m_cb = 0;
  BYTE* m_pBuf = nullptr;
};
