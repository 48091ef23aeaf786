// How the notation views show the notes of a drum track: each input note is
// bound to a display note (its staff position) with a notehead type, an
// articulation symbol and a circled-notehead flag. The map keeps a reverse
// index from display notes to the input notes bound to them, newest first.
//
// Binding (32 bits): bits 0-7 display note (a reverse entry holds the input
// note there), 8-15 notehead type, 16-23 articulation, bit 24 circled.
#pragma once

#include "CDict.h"
#include "CWArray.h"
#include "win32/Win32Types.h"

class CPercussionMap {
 public:
  static CPercussionMap* Create();
  static void Destroy(CPercussionMap* p);
  CPercussionMap* Clone() const;

  BOOL SetBinding(int nInput, int nDisplay, int nHead, int nArtic, int nCircled);
  BOOL RemoveBinding(int nInput);
  void RemoveAll();
  int GetCount() const { return m_Bindings.GetCount(); }
  BOOL HasBinding(int nInput) const { return m_Bindings.Lookup(nInput); }
  BOOL HasDisplayNote(int nDisplay) const { return m_Reverse.Lookup(nDisplay); }
  int GetBinding(int nInput, int* pHead, int* pArtic, BOOL* pCircled) const;
  int CountForDisplayNote(int nDisplay) const;
  int GetReverse(int nDisplay, int nIndex, int* pHead, int* pArtic, BOOL* pCircled) const;

  void SetDefault(int nDefaultInput, int nDisplay, int nHead, int nArtic, int nCircled);
  void SetDefaultValue(int nDefaultInput) { m_nDefaultInput = (BYTE)nDefaultInput; }
  int GetDefaultValue() const { return m_nDefaultInput; }
  int GetDefaultBinding(int* pHead, int* pArtic, BOOL* pCircled) const;

  // Stored form: default input note (1), default binding (4), count (2),
  // then per binding its input note (1) and binding (4); little-endian.
  int GetSaveSize() const { return 7 + 5 * GetCount(); }
  void SaveTo(BYTE* pBuffer) const;
  // nSize is the number of bytes the caller has; a form that claims more
  // bindings than fit is refused before anything changes.
  BOOL LoadFrom(const BYTE* pBuffer, int nSize);

  static DWORD Pack(int nNote, int nHead, int nArtic, int nCircled);
  static int Unpack(DWORD dwBinding, int* pHead, int* pArtic, BOOL* pCircled);

 private:
  CPercussionMap();
  ~CPercussionMap();
  void RemoveReverse(int nDisplay, int nInput, int nFrom);

  CDict<int, DWORD> m_Bindings;
  CDict<int, CWArray<DWORD>*> m_Reverse;
  BYTE m_nDefaultInput;
  DWORD m_dwDefault;
};
