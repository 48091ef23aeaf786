/*
 * Allocates page buffers, tries to lock them in memory and keeps a registry from start address to
 * buffer, guarded by one mutex together with the dirty flag. Alloc and Free raise the flag.
 * TouchAll reads through the registered buffers when it is set and then lowers it, so repeated
 * calls cost little while no buffer changes.
 */
#include "CLockedMemBuf.h"

std::mutex CLockedMemBuf::s_lock;
CDict<void*, CLockedMemBuf*> CLockedMemBuf::m_mapInst;
BOOL CLockedMemBuf::m_bDirty = FALSE;

namespace {
// Where TouchAll's reads go, so that they are not optimised away.
volatile unsigned s_nTouchSum = 0;
}  // namespace

BOOL CLockedMemBuf::Alloc(SIZE_T nSize, DWORD dwAllocationType, DWORD dwProtect) {
  Free();
  {
    std::lock_guard<std::mutex> lock(s_lock);
    m_bDirty = TRUE;
  }
  // Always committed and readable: TouchAll reads every registered page.
  if (nSize == 0 || dwProtect == PAGE_NOACCESS) return FALSE;
  void* p = VirtualAlloc(nullptr, nSize, MEM_RESERVE | MEM_COMMIT | dwAllocationType, dwProtect);
  if (!p) return FALSE;
  {
    std::lock_guard<std::mutex> lock(s_lock);
    // TouchAll and FromPtr would miss an unregistered buffer, so a failed insert gives the memory
    // back.
    if (!m_mapInst.SetAt(p, this)) {
      VirtualFree(p, 0, MEM_RELEASE);
      return FALSE;
    }
  }
  m_pData = p;
  m_nSize = nSize;
  VirtualLock(p, nSize);   // best effort: an unlocked buffer still works
  return TRUE;
}

void CLockedMemBuf::Free() {
  if (!m_pData) return;
  {
    std::lock_guard<std::mutex> lock(s_lock);
    m_bDirty = TRUE;
    // The entry goes before the pages do: TouchAll holds this lock while it reads, so it cannot
    // reach released memory.
    m_mapInst.RemoveKey(m_pData);
  }
  VirtualUnlock(m_pData, m_nSize);
  VirtualFree(m_pData, 0, MEM_RELEASE);
  m_pData = nullptr;
  m_nSize = 0;
}

BOOL CLockedMemBuf::Realloc(SIZE_T nSize, DWORD dwAllocationType, DWORD dwProtect) {
  Free();
  if (nSize == 0) return TRUE;
  return Alloc(nSize, dwAllocationType, dwProtect);
}

void CLockedMemBuf::TouchAll() {
  std::lock_guard<std::mutex> lock(s_lock);
  if (!m_bDirty) return;
  unsigned nSum = 0;
  for (int i = 0; i < m_mapInst.GetCount(); ++i) {
    const CLockedMemBuf* pBuf = m_mapInst.GetValueAt(i);
    const volatile unsigned char* p = static_cast<const unsigned char*>(pBuf->m_pData);
    // For 10000 bytes this reads offsets 0, 4096 and 8192.
    for (SIZE_T n = 0; n < pBuf->m_nSize; n += 4096) nSum += p[n];
  }
  s_nTouchSum = s_nTouchSum + nSum;
  m_bDirty = FALSE;
}

CLockedMemBuf* CLockedMemBuf::FromPtr(void* pv) {
  std::lock_guard<std::mutex> lock(s_lock);
  CLockedMemBuf* p = nullptr;
  return m_mapInst.Lookup(pv, &p) ? p : nullptr;
}
