// The envelopes of one clip by parameter id (0xFFFF0007 volume, 0xFFFF000A
// pan). Owns them; a copy is deep.
#pragma once

#include "CAutomationTrack.h"
#include "CDict.h"

class CAutomationTrkColl {
 public:
  CAutomationTrkColl() = default;
  // Throws std::bad_alloc when memory runs out (nothing leaks).
  CAutomationTrkColl(const CAutomationTrkColl& o);
  CAutomationTrkColl& operator=(const CAutomationTrkColl&) = delete;
  ~CAutomationTrkColl();

  int GetCount() const { return m_d.GetCount(); }
  DWORD GetIdAt(int i) const { return (DWORD)m_d.GetKeyAt(i); }
  CAutomationTrack* GetAt(int i) const { return m_d.GetValueAt(i); }
  CAutomationTrack* Lookup(DWORD dwId) const;
  // FALSE when the id is taken or memory runs out; takes the envelope over.
  BOOL Add(DWORD dwId, CAutomationTrack* pTrack);
  // The envelope under the id leaves the collection (not deleted).
  CAutomationTrack* Remove(DWORD dwId);

 private:
  void DeleteAll();

  CDict<int, CAutomationTrack*> m_d;
};
