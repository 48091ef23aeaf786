// Named blocks of bytes that a song carries for views, consoles and the
// document; the song model never interprets them. Names are unique within
// a song's bag array.
#pragma once

#include "CWArray.h"
#include "CFile.h"
#include "win32/Win32Types.h"

struct CSeqBag {
  char szName[32];  // zero-terminated, at most 31 characters
  DWORD nSize;      // bytes of data
  BYTE* pData;      // null when nSize is 0

  static CSeqBag* Create();
  static void Destroy(CSeqBag* pBag);
  void FreeData();
  CSeqBag* Clone() const;
  // A longer name is cut at 31 bytes.
  void SetName(const char* psz);
  BOOL SetData(const void* pBytes, DWORD nBytes);
  // Reads exactly nBytes into a new block; FALSE (no data) when fewer arrive
  // or nBytes is 0 or less.
  BOOL ReadData(CFile& file, LONG nBytes);
};

class CSeqBagArray : public CWArray<CSeqBag*> {
 public:
  CSeqBagArray() : CWArray<CSeqBag*>(16) {}
  ~CSeqBagArray() override { RemoveAll(TRUE); }
  CSeqBagArray(const CSeqBagArray&) = delete;
  CSeqBagArray& operator=(const CSeqBagArray&) = delete;

  // FALSE when a bag of the name is present; else at the front, owned.
  BOOL Add(CSeqBag* pBag);
  BOOL Find(const char* pszName, CSeqBag** ppBag) const;
  // The bag of the name, made empty and added when missing; null when it
  // cannot be made.
  CSeqBag* FindOrAdd(const char* pszName);
  BOOL Remove(const char* pszName, BOOL bDestroy);
  void RemoveAll(BOOL bDestroy);
  // Clones every bag of the other array, first to last, each to the front.
  BOOL CopyFrom(const CSeqBagArray& other);
};
