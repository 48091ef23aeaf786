// The variable table of one run: the song document the program works on
// and 64 hash buckets of variables. Names match exactly (case matters);
// every variable of a run is global to it. Records and their strings live
// in the run's heap.
#pragma once

#include "KslValue.h"

class ISongDocument;
class KslHeap;

struct KslVariable {
  int nType;
  DWORD dwValue;
  char* pszValue;  // KSL_STRING: owned by the variable
  KslVariable* pNext;
  BOOL bConstant;
  char szName[1];  // NUL-terminated, allocated with the record
};

class KslContext {
 public:
  enum { BucketCount = 64 };
  KslContext(ISongDocument* pDoc, KslHeap* pHeap);
  ~KslContext();
  KslContext(const KslContext&) = delete;
  KslContext& operator=(const KslContext&) = delete;

  KslVariable* Find(const char* pszName) const;
  // Null when the heap is exhausted; the caller checks redefinition.
  KslVariable* Add(const char* pszName, const KslValue& v, BOOL bConstant);
  // FALSE when no variable has the name.
  BOOL Remove(const char* pszName);

  ISongDocument* m_pDoc;  // replaced by FileNew and FileOpen
  KslHeap* m_pHeap;
  BOOL m_bRemote = FALSE;  // text from outside the process

 private:
  static unsigned Hash(const char* psz);
  void FreeVar(KslVariable* p);
  KslVariable* m_buckets[BucketCount] = {};
};
