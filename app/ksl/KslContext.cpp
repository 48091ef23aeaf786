#include "KslContext.h"

#include <cstring>

#include "KslHeap.h"

KslContext::KslContext(ISongDocument* pDoc, KslHeap* pHeap) : m_pDoc(pDoc), m_pHeap(pHeap) {}

KslContext::~KslContext() {
  for (KslVariable*& head : m_buckets) {
    while (head) {
      KslVariable* p = head;
      head = p->pNext;
      FreeVar(p);
    }
  }
}

unsigned KslContext::Hash(const char* psz) {
  unsigned h = 0;
  for (const unsigned char* p = (const unsigned char*)psz; *p; ++p) h = h * 31 + *p;
  return h % BucketCount;
}

KslVariable* KslContext::Find(const char* pszName) const {
  for (KslVariable* p = m_buckets[Hash(pszName)]; p; p = p->pNext)
    if (std::strcmp(p->szName, pszName) == 0) return p;
  return nullptr;
}

KslVariable* KslContext::Add(const char* pszName, const KslValue& v, BOOL bConstant) {
  size_t n = std::strlen(pszName);
  auto* p = static_cast<KslVariable*>(m_pHeap->Alloc(sizeof(KslVariable) + n));
  if (!p) return nullptr;
  p->nType = v.nType;
  p->dwValue = v.dwValue;
  p->pszValue = v.pszValue;
  p->bConstant = bConstant;
  std::memcpy(p->szName, pszName, n + 1);
  unsigned h = Hash(pszName);
  p->pNext = m_buckets[h];
  m_buckets[h] = p;
  return p;
}

BOOL KslContext::Remove(const char* pszName) {
  for (KslVariable** pp = &m_buckets[Hash(pszName)]; *pp; pp = &(*pp)->pNext) {
    if (std::strcmp((*pp)->szName, pszName) == 0) {
      KslVariable* p = *pp;
      *pp = p->pNext;
      FreeVar(p);
      return TRUE;
    }
  }
  return FALSE;
}

void KslContext::FreeVar(KslVariable* p) {
  if (p->nType == KSL_STRING) m_pHeap->Free(p->pszValue);
  m_pHeap->Free(p);
}
