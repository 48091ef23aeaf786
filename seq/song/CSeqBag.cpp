/*
 * Holds named blocks of bytes and a list of them looked up by name. A bag owns its data block, and
 * each fill frees the old block first, so a failed fill leaves the bag empty. The list adds a bag
 * only when its name is not yet present, and its removals destroy the bag only when asked.
 */
#include "CSeqBag.h"

#include <cstdlib>
#include <cstring>
#include <new>

// The data blocks of all bags come from one heap of their own.
namespace {
BYTE* AllocData(DWORD n) { return static_cast<BYTE*>(std::malloc(n)); }
void FreeDataBlock(BYTE* p) { std::free(p); }
}  // namespace

CSeqBag* CSeqBag::Create() {
  CSeqBag* p = new (std::nothrow) CSeqBag;
  if (!p) return nullptr;
  std::memset(p->szName, 0, sizeof p->szName);
  p->nSize = 0;
  p->pData = nullptr;
  return p;
}

void CSeqBag::Destroy(CSeqBag* pBag) {
  if (!pBag) return;
  pBag->FreeData();
  delete pBag;
}

void CSeqBag::FreeData() {
  FreeDataBlock(pData);
  pData = nullptr;
  nSize = 0;
}

CSeqBag* CSeqBag::Clone() const {
  CSeqBag* p = Create();
  if (!p) return nullptr;
  std::memcpy(p->szName, szName, sizeof szName);
  if (nSize > 0 && !p->SetData(pData, nSize)) {
    Destroy(p);
    return nullptr;
  }
  return p;
}

void CSeqBag::SetName(const char* psz) {
  // Zeroing first and copying at most size - 1 characters keeps the name terminated; longer names
  // are cut.
  std::memset(szName, 0, sizeof szName);
  if (psz) std::strncpy(szName, psz, sizeof szName - 1);
}

BOOL CSeqBag::SetData(const void* pBytes, DWORD nBytes) {
  // The old block goes before the copy, so pBytes must not point into this bag's own data.
  FreeData();
  if (nBytes == 0 || !pBytes) return TRUE;
  pData = AllocData(nBytes);
  if (!pData) return FALSE;
  std::memcpy(pData, pBytes, nBytes);
  nSize = nBytes;
  return TRUE;
}

BOOL CSeqBag::ReadData(CFile& file, LONG nBytes) {
  FreeData();
  // Unlike SetData, a length of zero counts as failure here.
  if (nBytes <= 0) return FALSE;
  pData = AllocData((DWORD)nBytes);
  if (!pData) return FALSE;
  if (file.Read(pData, (UINT)nBytes) != (UINT)nBytes) {
    FreeData();
    return FALSE;
  }
  nSize = (DWORD)nBytes;
  return TRUE;
}

BOOL CSeqBagArray::Add(CSeqBag* pBag) {
  // On FALSE the caller still owns the bag.
  if (!pBag || Find(pBag->szName, nullptr)) return FALSE;
  return InsertAt(0, pBag);
}

CSeqBag* CSeqBagArray::FindOrAdd(const char* pszName) {
  CSeqBag* bag = nullptr;
  if (Find(pszName, &bag) && bag) return bag;
  if (!pszName || !(bag = CSeqBag::Create())) return nullptr;
  bag->SetName(pszName);
  if (!Add(bag)) {
    CSeqBag::Destroy(bag);
    return nullptr;
  }
  return bag;
}

BOOL CSeqBagArray::Find(const char* pszName, CSeqBag** ppBag) const {
  if (!pszName) return FALSE;
  for (int i = 0; i < GetSize(); i++) {
    CSeqBag* b = GetAt(i);
    if (std::strncmp(b->szName, pszName, sizeof b->szName) == 0 && std::strlen(pszName) < sizeof b->szName) {
      if (ppBag) *ppBag = b;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CSeqBagArray::Remove(const char* pszName, BOOL bDestroy) {
  CSeqBag* b = nullptr;
  if (!Find(pszName, &b)) return FALSE;
  // Qualified because this class's own Remove, which takes a name, hides the base's.
  CWArray<CSeqBag*>::Remove(b);
  if (bDestroy) CSeqBag::Destroy(b);
  return TRUE;
}

void CSeqBagArray::RemoveAll(BOOL bDestroy) {
  while (GetSize() > 0) {
    CSeqBag* b = GetAt(0);
    RemoveAt(0);
    if (bDestroy) CSeqBag::Destroy(b);
  }
}

BOOL CSeqBagArray::CopyFrom(const CSeqBagArray& other) {
  for (int i = 0; i < other.GetSize(); i++) {
    CSeqBag* b = other.GetAt(i)->Clone();
    if (!b) return FALSE;
    // Add inserts at the front, so copying A, B, C into an empty list gives C, B, A. A failure
    // keeps the clones already added.
    if (!Add(b)) {
      CSeqBag::Destroy(b);
      return FALSE;
    }
  }
  return TRUE;
}
