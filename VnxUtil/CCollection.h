// The abstract base of every collection of the utility library. It carries no
// data; its one virtual operation is the destructor, so that a collection can
// be destroyed through a base pointer.
#pragma once

class CCollection {
public:
  virtual ~CCollection() = 0;

protected:
  CCollection() = default;
  CCollection(const CCollection&) = delete;
  CCollection& operator=(const CCollection&) = delete;
};

inline CCollection::~CCollection() = default;
