// The class library's collections, thin over the standard library: lists
// walked by POSITION (CPtrList, CTypedPtrList), growable arrays (CArray,
// CPtrArray, CTypedPtrArray) and a map walked by POSITION (CMap). Block
// sizes are accepted and ignored. A POSITION stays valid while its element
// stays in the collection; removing the element ends it.
#pragma once

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "win32/Win32Types.h"

// The pointer list owns its nodes but not the objects their pointers name, while the arrays and
// the map hold their elements by value in standard containers. A POSITION is the address of a list
// node or map entry cast to an opaque pointer, so null marks both an empty collection and the end
// of a walk. GetNext and GetNextAssoc hand out the current element and move the caller's position
// on. The typed templates store nothing themselves and add casts over their base. Element
// accessors check neither index nor position, so callers must pass valid ones.
struct __POSITION {};
typedef __POSITION* POSITION;

// A doubly linked list of pointers. A POSITION names a node.
class CPtrList {
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~CPtrList() { RemoveAll(); }
  CPtrList(const CPtrList&) = delete;
  CPtrList& operator=(const CPtrList&) = delete;

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // The list must not be empty, since both end pointers are null then.
  void*& GetHead() { return m_pHead->data; }
  void* GetHead() const { return m_pHead->data; }
  void*& GetTail() { return m_pTail->data; }
  void* GetTail() const { return m_pTail->data; }

  // On an empty list both positions are null and the insert falls back to an equally null head or
  // tail, so the new node becomes both ends.
  POSITION AddHead(void* p) { return InsertBefore(GetHeadPosition(), p); }
  POSITION AddTail(void* p) { return InsertAfter(GetTailPosition(), p); }
  void* RemoveHead() {
    void* p = m_pHead->data;
    RemoveAt(Pos(m_pHead));
    return p;
  }
  void* RemoveTail() {
    void* p = m_pTail->data;
    RemoveAt(Pos(m_pTail));
    return p;
  }
  void RemoveAll() {
    for (Node* n = m_pHead; n;) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return Pos(m_pHead); }
  POSITION GetTailPosition() const { return Pos(m_pTail); }
  void*& GetNext(POSITION& pos) {
    Node* n = NodeOf(pos);
    // The position moves on before the element is returned, so a caller that kept the old position
    // can remove that node and still continue the walk.
    pos = Pos(n->next);
    return n->data;
  }
  void* GetNext(POSITION& pos) const {
    Node* n = NodeOf(pos);
    pos = Pos(n->next);
    return n->data;
  }
  void*& GetPrev(POSITION& pos) {
    Node* n = NodeOf(pos);
    pos = Pos(n->prev);
    return n->data;
  }
  void*& GetAt(POSITION pos) { return NodeOf(pos)->data; }
  void* GetAt(POSITION pos) const { return NodeOf(pos)->data; }
  void SetAt(POSITION pos, void* p) { NodeOf(pos)->data = p; }

  // An empty position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION pos, void* p) {
    Node* at = NodeOf(pos);
    if (!at) at = m_pHead;
    Node* n = new Node{p, at ? at->prev : nullptr, at};
    Link(n);
    return Pos(n);
  }
  POSITION InsertAfter(POSITION pos, void* p) {
    Node* at = NodeOf(pos);
    Node* n = new Node{p, at ? at : m_pTail, at ? at->next : nullptr};
    Link(n);
    return Pos(n);
  }
  void RemoveAt(POSITION pos) {
    Node* n = NodeOf(pos);
    if (!n) return;
    (n->prev ? n->prev->next : m_pHead) = n->next;
    (n->next ? n->next->prev : m_pTail) = n->prev;
    delete n;
    --m_nCount;
  }
  // The first node holding p at or after startAfter's successor; null when none.
  POSITION Find(void* p, POSITION startAfter = nullptr) const {
    for (Node* n = startAfter ? NodeOf(startAfter)->next : m_pHead; n; n = n->next)
      if (n->data == p) return Pos(n);
    return nullptr;
  }
  // Walks from the head, so the cost grows with the index. In a list of three, index 2 steps twice
  // and gives the tail, while index 3 runs off the end and gives null.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0) return nullptr;
    Node* n = m_pHead;
    while (n && index-- > 0) n = n->next;
    return Pos(n);
  }

 private:
  struct Node {
    void* data;
    Node* prev;
    Node* next;
  };
  static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
  static Node* NodeOf(POSITION p) { return reinterpret_cast<Node*>(p); }
  // Expects the node's own prev and next to be set already. Each neighbour is pointed back at the
  // node; where one is missing, the list's head or tail takes the node instead.
  void Link(Node* n) {
    (n->prev ? n->prev->next : m_pHead) = n;
    (n->next ? n->next->prev : m_pTail) = n;
    ++m_nCount;
  }

  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  INT_PTR m_nCount = 0;
};

// A list of typed pointers over a pointer list.
template <class BASE, class TYPE>
class CTypedPtrList : public BASE {
 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE(nBlockSize) {}
  // The cast from void* neither checks nor adjusts the pointer, so the element must have been
  // stored as this same TYPE.
  TYPE GetHead() const { return static_cast<TYPE>(BASE::GetHead()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE::RemoveTail()); }
  TYPE GetNext(POSITION& pos) const { return static_cast<TYPE>(BASE::GetNext(pos)); }
  TYPE GetPrev(POSITION& pos) { return static_cast<TYPE>(BASE::GetPrev(pos)); }
  TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(BASE::GetAt(pos)); }
  POSITION AddHead(TYPE p) { return BASE::AddHead(p); }
  POSITION AddTail(TYPE p) { return BASE::AddTail(p); }
  void SetAt(POSITION pos, TYPE p) { BASE::SetAt(pos, p); }
};

// A growable array of values.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() = default;
  INT_PTR GetSize() const { return (INT_PTR)m_v.size(); }
  INT_PTR GetCount() const { return (INT_PTR)m_v.size(); }
  BOOL IsEmpty() const { return m_v.empty(); }
  INT_PTR GetUpperBound() const { return (INT_PTR)m_v.size() - 1; }
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    (void)nGrowBy;
    // A negative size empties the array, and elements gained by growing are value-initialised,
    // which means zero for numbers and null for pointers.
    m_v.resize(nNewSize < 0 ? 0 : (size_t)nNewSize);
  }
  void RemoveAll() { m_v.clear(); }
  TYPE GetAt(INT_PTR i) const { return m_v[(size_t)i]; }
  void SetAt(INT_PTR i, ARG_TYPE v) { m_v[(size_t)i] = v; }
  TYPE& ElementAt(INT_PTR i) { return m_v[(size_t)i]; }
  TYPE* GetData() { return m_v.data(); }
  const TYPE* GetData() const { return m_v.data(); }
  void SetAtGrow(INT_PTR i, ARG_TYPE v) {
    // Setting index 5 in an array of two resizes it to six, leaving elements 2 to 4
    // value-initialised.
    if ((size_t)i >= m_v.size()) m_v.resize((size_t)i + 1);
    m_v[(size_t)i] = v;
  }
  INT_PTR Add(ARG_TYPE v) {
    m_v.push_back(v);
    return (INT_PTR)m_v.size() - 1;
  }
  void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR nCount = 1) {
    // An index past the end is clamped to the size, so inserting at 10 in an array of three
    // appends at 3 and leaves no gap.
    m_v.insert(m_v.begin() + (std::ptrdiff_t)std::min<size_t>((size_t)i, m_v.size()), (size_t)nCount, v);
  }
  void RemoveAt(INT_PTR i, INT_PTR nCount = 1) {
    auto first = m_v.begin() + (std::ptrdiff_t)i;
    m_v.erase(first, first + (std::ptrdiff_t)nCount);
  }
  TYPE& operator[](INT_PTR i) { return m_v[(size_t)i]; }
  TYPE operator[](INT_PTR i) const { return m_v[(size_t)i]; }

 private:
  std::vector<TYPE> m_v;
};

class CPtrArray : public CArray<void*, void*> {};

template <class BASE, class TYPE>
class CTypedPtrArray : public BASE {
 public:
  TYPE GetAt(INT_PTR i) const { return static_cast<TYPE>(BASE::GetAt(i)); }
  void SetAt(INT_PTR i, TYPE p) { BASE::SetAt(i, p); }
  void SetAtGrow(INT_PTR i, TYPE p) { BASE::SetAtGrow(i, p); }
  INT_PTR Add(TYPE p) { return BASE::Add(p); }
  // Returns a copy and hides the base's reference-returning operator, so an element is replaced
  // through SetAt, not by assigning to an index.
  TYPE operator[](INT_PTR i) const { return GetAt(i); }
};

// A map of keys to values, walked in key order. A POSITION names an entry.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
 public:
  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  INT_PTR GetCount() const { return (INT_PTR)m_map.size(); }
  INT_PTR GetSize() const { return (INT_PTR)m_map.size(); }
  BOOL IsEmpty() const { return m_map.empty(); }
  // A missing key leaves out untouched and adds nothing to the map, unlike operator[], which
  // inserts a value-initialised entry.
  BOOL Lookup(ARG_KEY key, VALUE& out) const {
    auto it = m_map.find(key);
    if (it == m_map.end()) return FALSE;
    out = it->second;
    return TRUE;
  }
  void SetAt(ARG_KEY key, ARG_VALUE v) { m_map[key] = v; }
  VALUE& operator[](ARG_KEY key) { return m_map[key]; }
  BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) ? TRUE : FALSE; }
  void RemoveAll() { m_map.clear(); }
  POSITION GetStartPosition() const { return m_map.empty() ? nullptr : Pos(&*m_map.begin()); }
  void GetNextAssoc(POSITION& pos, KEY& key, VALUE& v) const {
    auto* e = reinterpret_cast<const std::pair<const KEY, VALUE>*>(pos);
    key = e->first;
    v = e->second;
    // An entry's address cannot be stepped, so the key is looked up again to get an iterator. The
    // position names the successor on return, which lets the caller remove the key just handed
    // out.
    auto it = m_map.find(e->first);
    ++it;
    pos = it == m_map.end() ? nullptr : Pos(&*it);
  }

 private:
  static POSITION Pos(const std::pair<const KEY, VALUE>* e) {
    return reinterpret_cast<POSITION>(const_cast<std::pair<const KEY, VALUE>*>(e));
  }
  // Keys are ordered and matched by std::less, so pointer keys compare by address and not by what
  // they point to.
  std::map<KEY, VALUE> m_map;
};
