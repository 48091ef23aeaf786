/*
 * Keeps the live blocks on a doubly linked list whose headers sit right before the pointers handed
 * out, so Free unlinks a block without a search and the destructor can release whatever remains.
 */
#include "KslHeap.h"

#include <cstdlib>
#include <cstring>

KslHeap::KslHeap(size_t, size_t nLimit) : m_nLimit(nLimit) {}

KslHeap::~KslHeap() {
  while (m_pFirst) {
    Block* b = m_pFirst;
    m_pFirst = b->pNext;
    std::free(b);
  }
}

void* KslHeap::Alloc(size_t n) {
  // Testing n by itself first stops a huge n from wrapping the sum.
  if (n > m_nLimit || m_nUsed + n > m_nLimit) return nullptr;
  Block* b = static_cast<Block*>(std::malloc(sizeof(Block) + n + 1));
  if (!b) return nullptr;
  b->pPrev = nullptr;
  b->pNext = m_pFirst;
  b->nSize = n;
  if (m_pFirst) m_pFirst->pPrev = b;
  m_pFirst = b;
  m_nUsed += n;
  return b + 1;
}

void KslHeap::Free(void* p) {
  if (!p) return;
  Block* b = static_cast<Block*>(p) - 1;
  if (b->pPrev) b->pPrev->pNext = b->pNext;
  else m_pFirst = b->pNext;
  if (b->pNext) b->pNext->pPrev = b->pPrev;
  m_nUsed -= b->nSize;
  std::free(b);
}

char* KslHeap::StrDup(const char* psz) {
  size_t n = std::strlen(psz);
  char* p = static_cast<char*>(Alloc(n + 1));
  if (p) std::memcpy(p, psz, n + 1);
  return p;
}
