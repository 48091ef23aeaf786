// Strings of a song by number (the SoundFont bank files of the song: bank
// number -> path). Holds heap copies; frees them.
#pragma once

#include "CDict.h"
#include "win32/Win32Types.h"

class CStringTable {
 public:
  CStringTable() = default;
  ~CStringTable();
  CStringTable(const CStringTable&) = delete;
  CStringTable& operator=(const CStringTable&) = delete;

  BOOL Lookup(int nKey, const char** ppsz) const;
  // Frees the string held under the number and stores a fresh copy.
  BOOL SetAt(int nKey, const char* psz);
  BOOL RemoveKey(int nKey);
  int GetCount() const { return m_pDict ? m_pDict->GetCount() : 0; }
  int GetKeyAt(int i) const { return m_pDict->GetKeyAt(i); }
  const char* GetValueAt(int i) const { return m_pDict->GetValueAt(i); }

 private:
  CDict<int, char*>* m_pDict = nullptr;
};
