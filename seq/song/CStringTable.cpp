/*
 * Keeps a private heap copy of each string in a dictionary that is created on the first SetAt, so
 * lookups and removals treat a missing dictionary as an empty table.
 */
#include "CStringTable.h"

#include <cstring>
#include <new>

CStringTable::~CStringTable() {
  if (!m_pDict) return;
  for (int i = 0; i < m_pDict->GetCount(); i++) delete[] m_pDict->GetValueAt(i);
  delete m_pDict;
}

BOOL CStringTable::Lookup(int nKey, const char** ppsz) const {
  char* p = nullptr;
  if (!m_pDict || !m_pDict->Lookup(nKey, &p)) return FALSE;
  if (ppsz) *ppsz = p;
  return TRUE;
}

BOOL CStringTable::SetAt(int nKey, const char* psz) {
  if (!m_pDict) {
    m_pDict = new (std::nothrow) CDict<int, char*>();
    if (!m_pDict) return FALSE;
  }
  size_t n = psz ? std::strlen(psz) : 0;
  char* copy = new (std::nothrow) char[n + 1];
  if (!copy) return FALSE;
  if (n) std::memcpy(copy, psz, n);
  copy[n] = 0;
  // The old string is freed only once the dictionary has taken the copy, so psz may even be the
  // string now held under nKey.
  char* old = nullptr;
  BOOL had = m_pDict->Lookup(nKey, &old);
  if (!m_pDict->SetAt(nKey, copy)) {
    delete[] copy;
    return FALSE;
  }
  if (had) delete[] old;
  return TRUE;
}

BOOL CStringTable::RemoveKey(int nKey) {
  char* old = nullptr;
  if (!m_pDict || !m_pDict->Lookup(nKey, &old)) return FALSE;
  m_pDict->RemoveKey(nKey);
  delete[] old;
  return TRUE;
}
