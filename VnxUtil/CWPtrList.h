// A doubly linked list of pointer-sized values with a cached cursor: the
// node last reached by index. Reading elements 0, 1, 2, ... (or backwards)
// costs one step per element. Because positioning moves the cursor, every
// read is a write: a list belongs to one thread at a time.
//
// Nodes come from one free-list pool shared by every list of the process.
#pragma once

#include "CCollection.h"
#include "win32/Win32Types.h"

class CWPtrList : public CCollection {
public:
  struct Node {
    Node* next;
    Node* prev;
    // The value's bytes; accessed through memcpy or a typed reference only.
    alignas(INT_PTR) unsigned char value[sizeof(INT_PTR)];
  };

  CWPtrList();
  ~CWPtrList() override;

  int GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // The value at index, or 0 when out of range (which clears the cursor).
  INT_PTR GetAt(int index);
  // The value's slot at index; out of range, a zeroed dummy slot shared by
  // all lists (writing to it changes no list).
  void* SlotAt(int index);

  // index -1 or the count appends; otherwise the value goes before the
  // element at index. FALSE when out of range or no node can be had.
  BOOL InsertAt(int index, INT_PTR value);
  BOOL RemoveAt(int index);
  // TRUE and the index of the first equal element at or after *pIndex (0
  // when null).
  BOOL Find(INT_PTR value, int* pIndex = nullptr);
  BOOL Remove(INT_PTR value);
  void RemoveAll();

  // Nodes taken from the shared pool and not yet returned (for diagnostics).
  static int GetPoolNodesInUse();

private:
  Node* Seek(int index);
  static INT_PTR ValueOf(const Node* n);

  Node m_head;
  Node m_tail;
  int m_nCount;
  Node* m_pCursor;
  int m_nCursor;
};
