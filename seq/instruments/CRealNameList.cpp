#include "CRealNameList.h"

#include <cstdlib>
#include <cstring>

namespace {

// The texts of all real lists live in one pool of 8192-byte blocks, each
// beginning with a link to the block before it. Texts are never freed one by
// one: the pool is freed whole when the last real list goes.
constexpr size_t kBlockSize = 8192;
constexpr size_t kBlockLimit = 8188;

struct PoolBlock {
  PoolBlock* pPrev;
};

PoolBlock* g_pNewest = nullptr;
size_t g_nUsed = 0;  // bytes used in the newest block, its link included
int g_nLiveLists = 0;

LPCSTR PoolCopy(LPCSTR text) {
  size_t n = strlen(text) + 1;
  if (!g_pNewest || g_nUsed + n >= kBlockLimit) {
    // A text longer than a block gets a block of its own size.
    size_t size = sizeof(PoolBlock) + n > kBlockSize ? sizeof(PoolBlock) + n : kBlockSize;
    PoolBlock* b = (PoolBlock*)malloc(size);
    if (!b) return nullptr;
    b->pPrev = g_pNewest;
    g_pNewest = b;
    g_nUsed = sizeof(PoolBlock);
  }
  char* p = (char*)g_pNewest + g_nUsed;
  memcpy(p, text, n);
  g_nUsed += n;
  return p;
}

void PoolFree() {
  while (g_pNewest) {
    PoolBlock* prev = g_pNewest->pPrev;
    free(g_pNewest);
    g_pNewest = prev;
  }
  g_nUsed = 0;
}

}  // namespace

CRealNameList::CRealNameList(int nRangeSize, LPCSTR name, CNameList* basedOn)
    : CNameList(name, basedOn), m_nRangeSize(nRangeSize > 0 ? nRangeSize : 128) {
  ++g_nLiveLists;
}

CRealNameList::~CRealNameList() {
  m_names.clear();
  if (--g_nLiveLists == 0) PoolFree();
}

CNameList* CRealNameList::Clone(LPCSTR newName) const {
  CRealNameList* copy = new CRealNameList(m_nRangeSize, newName, m_pBasedOn);
  for (const auto& [n, text] : m_names) copy->SetName(n, text);
  return copy;
}

BOOL CRealNameList::HasName(int number) const { return m_names.count(number) ? TRUE : FALSE; }

void CRealNameList::SetName(int number, LPCSTR text) {
  if (number < 0 || number >= m_nRangeSize) return;
  m_names.erase(number);
  if (!text || !*text) return;
  LPCSTR copy = PoolCopy(text);
  if (copy) m_names[number] = copy;
}

BOOL CRealNameList::FindNumber(LPCSTR text, int* pNumber) const {
  if (!text) return FALSE;
  for (const auto& [n, name] : m_names) {
    if (SeqCompareNoCase(name, text) == 0) {
      if (pNumber) *pNumber = n;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CRealNameList::Enumerate(int* pPosition, int* pNumber, LPCSTR* pText) const {
  if (!pPosition || *pPosition < -1) return FALSE;
  auto it = m_names.upper_bound(*pPosition);
  if (it == m_names.end()) return FALSE;
  *pPosition = it->first;
  if (pNumber) *pNumber = it->first;
  if (pText) *pText = it->second;
  return TRUE;
}

LPCSTR CRealNameList::GetOwnName(int number) const {
  auto it = m_names.find(number);
  return it == m_names.end() ? "" : it->second;
}
