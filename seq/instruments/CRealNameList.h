// A name list that holds its names itself: read from instrument definition
// files or made by the instrument manager.
#pragma once

#include <map>

#include "CNameList.h"

class CRealNameList : public CNameList {
 public:
  // nRangeSize: 128 for patch, note and controller lists, 16384 for RPN and
  // NRPN lists.
  CRealNameList(int nRangeSize, LPCSTR name, CNameList* basedOn);
  ~CRealNameList() override;

  CNameList* Clone(LPCSTR newName) const override;
  BOOL IsGenerated() const override { return FALSE; }
  BOOL HasName(int number) const override;
  BOOL HasNames() const override { return !m_names.empty(); }
  int GetSize() const override { return m_nRangeSize; }
  // Numbers outside 0..size-1 are refused: they could never be written.
  void SetName(int number, LPCSTR text) override;
  BOOL FindNumber(LPCSTR text, int* pNumber) const override;
  BOOL Enumerate(int* pPosition, int* pNumber, LPCSTR* pText) const override;
  void RemoveAll() override { m_names.clear(); }
  LPCSTR GetOwnName(int number) const override;

  // Number of names held.
  int GetCount() const { return (int)m_names.size(); }

 private:
  int m_nRangeSize;
  // Number -> text. The texts live in the pool that all real lists share;
  // they are never freed one by one.
  std::map<LONG, LPCSTR> m_names;
};
