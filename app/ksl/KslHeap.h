// The private heap of one run: every variable, string and form copy of the
// run comes from it, and destroying it releases whatever the run left, so an
// error needs no clean-up of its own. Only the main thread uses it (no lock).
#pragma once

#include <cstddef>

class KslHeap {
 public:
  // nLimit bounds what the run may hold at once; a run past it gets null
  // (error 7 for the program), never the process's memory.
  explicit KslHeap(size_t nInitSize, size_t nLimit = 64u << 20);
  ~KslHeap();
  KslHeap(const KslHeap&) = delete;
  KslHeap& operator=(const KslHeap&) = delete;

  void* Alloc(size_t n);
  void Free(void* p);
  char* StrDup(const char* psz);
  size_t GetUsed() const { return m_nUsed; }

 private:
  struct Block {
    Block* pPrev;
    Block* pNext;
    size_t nSize;
  };
  Block* m_pFirst = nullptr;
  size_t m_nUsed = 0;
  size_t m_nLimit;
};
