#include "CWPtrList.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

// The node pool: one free list for the process, refilled 64 nodes at a time.
// Blocks are never returned. A spin lock guards it so that lists on different
// threads cannot corrupt the free list; it is held for a few instructions and
// needs no destruction at exit.
constexpr int kNodesPerBlock = 64;

constinit std::atomic_flag g_poolLock = ATOMIC_FLAG_INIT;
constinit CWPtrList::Node* g_freeNodes = nullptr;
constinit int g_nodesInUse = 0;

struct PoolGuard {
  PoolGuard() {
    while (g_poolLock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~PoolGuard() { g_poolLock.clear(std::memory_order_release); }
};

CWPtrList::Node* TakeNode() {
  PoolGuard g;
  if (!g_freeNodes) {
    auto* block = static_cast<CWPtrList::Node*>(
        ::operator new(sizeof(CWPtrList::Node) * kNodesPerBlock, std::nothrow));
    if (!block) return nullptr;
    for (int i = 0; i < kNodesPerBlock; ++i) {
      block[i].next = i + 1 < kNodesPerBlock ? &block[i + 1] : nullptr;
    }
    g_freeNodes = block;
  }
  CWPtrList::Node* n = g_freeNodes;
  g_freeNodes = n->next;
  ++g_nodesInUse;
  return n;
}

void GiveNode(CWPtrList::Node* n) {
  PoolGuard g;
  n->next = g_freeNodes;
  g_freeNodes = n;
  --g_nodesInUse;
}

// The slot handed out for indexes out of range.
alignas(INT_PTR) unsigned char g_dummySlot[sizeof(INT_PTR)];

}  // namespace

int CWPtrList::GetPoolNodesInUse() {
  PoolGuard g;
  return g_nodesInUse;
}

CWPtrList::CWPtrList() : m_head{}, m_tail{}, m_nCount(0), m_pCursor(nullptr), m_nCursor(-1) {
  m_head.next = &m_tail;
  m_tail.prev = &m_head;
}

CWPtrList::~CWPtrList() { RemoveAll(); }

INT_PTR CWPtrList::ValueOf(const Node* n) {
  INT_PTR v;
  std::memcpy(&v, n->value, sizeof v);
  return v;
}

CWPtrList::Node* CWPtrList::Seek(int index) {
  if (index < 0 || index >= m_nCount) {
    m_pCursor = nullptr;
    m_nCursor = -1;
    return nullptr;
  }
  Node* n = nullptr;
  if (m_pCursor && index == m_nCursor) {
    n = m_pCursor;
  } else if (m_pCursor && index == m_nCursor + 1) {
    n = m_pCursor->next;
  } else if (m_pCursor && index == m_nCursor - 1) {
    n = m_pCursor->prev;
  } else if (index <= m_nCount / 2) {
    n = m_head.next;
    for (int i = 0; i < index; ++i) n = n->next;
  } else {
    n = m_tail.prev;
    for (int i = m_nCount - 1; i > index; --i) n = n->prev;
  }
  m_pCursor = n;
  m_nCursor = index;
  return n;
}

INT_PTR CWPtrList::GetAt(int index) {
  Node* n = Seek(index);
  return n ? ValueOf(n) : 0;
}

void* CWPtrList::SlotAt(int index) {
  Node* n = Seek(index);
  if (n) return n->value;
  std::memset(g_dummySlot, 0, sizeof g_dummySlot);
  return g_dummySlot;
}

BOOL CWPtrList::InsertAt(int index, INT_PTR value) {
  if (index == -1) index = m_nCount;
  if (index < 0 || index > m_nCount) return FALSE;
  Node* before = index == m_nCount ? &m_tail : Seek(index);
  Node* n = TakeNode();
  if (!n) return FALSE;
  std::memcpy(n->value, &value, sizeof value);
  n->next = before;
  n->prev = before->prev;
  before->prev->next = n;
  before->prev = n;
  ++m_nCount;
  if (m_pCursor && m_nCursor >= index) ++m_nCursor;
  return TRUE;
}

BOOL CWPtrList::RemoveAt(int index) {
  Node* n = Seek(index);
  if (!n) return FALSE;
  // The cursor is on n: it moves to the next node, which takes n's index.
  m_pCursor = n->next != &m_tail ? n->next : nullptr;
  if (!m_pCursor) m_nCursor = -1;
  n->prev->next = n->next;
  n->next->prev = n->prev;
  --m_nCount;
  GiveNode(n);
  return TRUE;
}

BOOL CWPtrList::Find(INT_PTR value, int* pIndex) {
  int i = pIndex && *pIndex > 0 ? *pIndex : 0;
  for (Node* n = Seek(i); n && n != &m_tail; n = n->next, ++i) {
    if (ValueOf(n) == value) {
      m_pCursor = n;
      m_nCursor = i;
      if (pIndex) *pIndex = i;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CWPtrList::Remove(INT_PTR value) {
  int i = 0;
  return Find(value, &i) && RemoveAt(i);
}

void CWPtrList::RemoveAll() {
  while (m_nCount) RemoveAt(0);
}
