// A dictionary from pointer-sized keys to pointer-sized values, kept in
// ascending signed key order with distinct keys and searched by bisection;
// iteration by index runs in key order.
#pragma once

#include "CCollection.h"
#include "CRawArray.h"

class CPtrToPtrDict : public CCollection {
public:
  struct Pair {
    INT_PTR key;
    INT_PTR value;
  };

  explicit CPtrToPtrDict(int nGrowBy = 16, int nInitialCapacity = 0);
  ~CPtrToPtrDict() override;

  int GetCount() const { return m_arr.GetSize(); }
  int GetSize() const { return m_arr.GetSize(); }
  // Pair by index, ascending key order; the index must be in range.
  INT_PTR GetKeyAt(int index) const { return PairAt(index)->key; }
  INT_PTR GetValueAt(int index) const { return PairAt(index)->value; }
  void SetValueAt(int index, INT_PTR value) { PairAt(index)->value = value; }

  // The lower bound of key: index of the first pair whose key is not less.
  int FindIndex(INT_PTR key) const;
  BOOL Lookup(INT_PTR key, INT_PTR* pValue = nullptr) const;
  // FALSE when the key is present (the old value stays) or memory runs out.
  BOOL Add(INT_PTR key, INT_PTR value);
  // Replaces the value of a present key, else inserts; FALSE only when out of memory.
  BOOL SetAt(INT_PTR key, INT_PTR value);
  BOOL RemoveKey(INT_PTR key);
  BOOL RemoveAt(int index);
  void RemoveAll() { m_arr.SetSize(0); }

private:
  Pair* PairAt(int index) const { return static_cast<Pair*>(m_arr.ElementAt(index)); }
  BOOL InsertPair(int index, INT_PTR key, INT_PTR value);

  CRawArray m_arr;
};
