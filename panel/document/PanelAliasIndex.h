// A panel's aliases: every one of them, found by name without letter case
// through an open-addressed table of name hashes, and listed sorted by
// name (letter case aside) on demand. Nothing in it takes a heap block per
// alias, and the sorted list is made only when asked for after a change.
#pragma once

#include <cstdint>
#include <vector>

#include "CVariable.h"
#include "PanelNodeSet.h"

class PanelAliasIndex {
 public:
  // The alias of the name, letter case aside; null when there is none.
  CVariable* Find(const char* name) const { return Find(name, kNoLength, nullptr); }
  // The same for a name of the length given (kNoLength: not known); when
  // there is none, *hash gets the name's hash and *place the cell a new
  // alias of the name takes, for InsertAt.
  CVariable* Find(const char* name, size_t length, uint32_t* hash, size_t* place = nullptr) const;
  static constexpr size_t kNoLength = (size_t)-1;
  // Enters an alias; the first of a name is the one Find answers.
  void Insert(CVariable* v) { Insert(v, v ? HashOf(v->GetName(), v->GetNameLength()) : HashOf("", 0)); }
  // The same with the hash of its name, as Find gave it.
  void Insert(CVariable* v, uint32_t hash) { InsertAt(v, hash, kNoPlace); }
  // The same for a new alias of a name Find just found none of, with the
  // hash and the cell it gave (the index unchanged since): no second walk.
  void InsertAt(CVariable* v, uint32_t hash, size_t place);
  static constexpr size_t kNoPlace = (size_t)-1;
  // Takes that alias out.
  void Erase(CVariable* v);
  size_t size() const { return m_all.size(); }
  bool empty() const { return m_all.empty(); }
  const PanelNodeList<CVariable>& All() const { return m_all; }
  // By name without letter case (equal names in the order they came);
  // valid until an alias comes or goes.
  const std::vector<CVariable*>& Sorted() const;
  // Room for n aliases without growing.
  void reserve(size_t n);
  void swap(PanelAliasIndex& o) noexcept;

  // Names compare byte by byte, ASCII letters without their case.
  static bool NameLess(const char* a, const char* b);

 private:
  struct Slot {
    CVariable* v = nullptr;  // null: never used
    uint32_t hash = 0;
    bool removed = false;
  };
  static uint32_t HashOf(const char* name, size_t length);
  void Grow(size_t cells);

  // In the order they came; a variable knows its place, so that no table
  // beside the one of names is kept.
  PanelNodeList<CVariable> m_all;
  std::vector<Slot> m_slots;
  size_t m_nUsedSlots = 0;
  // The alias Find answered last: a name is often looked up again at once
  // (a widget's alias and its action's parameter).
  mutable CVariable* m_pLast = nullptr;
  mutable std::vector<CVariable*> m_sorted;
  mutable bool m_bSorted = true;
};
