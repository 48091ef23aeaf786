// A buffer of whole pages kept resident, for memory that streaming threads
// read: voice buffers, mixer blocks, the page buffer. The owner frees it (the
// destructor does). Every live buffer is registered by its start address.
#pragma once

#include <mutex>

#include "CDict.h"
#include "win32/Win32Memory.h"
#include "win32/Win32Types.h"

class CLockedMemBuf {
 public:
  CLockedMemBuf() : m_pData(nullptr), m_nSize(0) {}
  ~CLockedMemBuf() { Free(); }
  CLockedMemBuf(const CLockedMemBuf&) = delete;
  CLockedMemBuf& operator=(const CLockedMemBuf&) = delete;

  // Reserves and commits nSize bytes (zero-filled, readable), locks them when the system
  // allows (a refused lock is ignored) and registers the buffer. FALSE when no
  // memory was obtained; the buffer is then empty. A buffer that holds memory
  // frees it first.
  BOOL Alloc(SIZE_T nSize, DWORD dwAllocationType = MEM_COMMIT, DWORD dwProtect = PAGE_READWRITE);
  void Free();
  // Frees, then allocates again for a size above 0 (a size of 0 is TRUE).
  BOOL Realloc(SIZE_T nSize, DWORD dwAllocationType = MEM_COMMIT, DWORD dwProtect = PAGE_READWRITE);

  // After buffers came or went, reads one byte of every 4096 of every
  // registered buffer so that none of their pages is out of memory.
  static void TouchAll();
  // The registered buffer starting at pv, or null.
  static CLockedMemBuf* FromPtr(void* pv);

  SIZE_T GetSize() const { return m_nSize; }
  void* GetData() const { return m_pData; }

  operator char*() const { return static_cast<char*>(m_pData); }
  operator unsigned char*() const { return static_cast<unsigned char*>(m_pData); }
  operator short*() const { return static_cast<short*>(m_pData); }
  operator LONG*() const { return static_cast<LONG*>(m_pData); }
  operator ULONG*() const { return static_cast<ULONG*>(m_pData); }
  operator float*() const { return static_cast<float*>(m_pData); }
  operator void*() const { return m_pData; }

 private:
  void* m_pData;
  SIZE_T m_nSize;

  // Buffers are made and freed on several threads: the registry has a lock.
  static std::mutex s_lock;
  static CDict<void*, CLockedMemBuf*> m_mapInst;
  static BOOL m_bDirty;
};
