/*
 * Maps parameter ids to heap-allocated envelopes and deletes them with the collection; Add refuses
 * a taken id, and an envelope it refuses still belongs to the caller.
 */
#include "CAutomationTrkColl.h"

#include <new>

CAutomationTrkColl::CAutomationTrkColl(const CAutomationTrkColl& o) {
  try {
    for (int i = 0; i < o.GetCount(); ++i) {
      auto* p = new CAutomationTrack(*o.GetAt(i));
      if (!Add(o.GetIdAt(i), p)) {
        // A refused envelope is not in the dictionary yet, so DeleteAll would miss it.
        delete p;
        throw std::bad_alloc();
      }
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the copies made so
    // far are deleted here.
    DeleteAll();
    throw;
  }
}

CAutomationTrkColl::~CAutomationTrkColl() { DeleteAll(); }

void CAutomationTrkColl::DeleteAll() {
  for (int i = 0; i < m_d.GetCount(); ++i) delete m_d.GetValueAt(i);
  m_d.RemoveAll();
}

CAutomationTrack* CAutomationTrkColl::Lookup(DWORD dwId) const {
  CAutomationTrack* p = nullptr;
  return m_d.Lookup((int)dwId, &p) ? p : nullptr;
}

BOOL CAutomationTrkColl::Add(DWORD dwId, CAutomationTrack* pTrack) {
  if (!pTrack || Lookup(dwId)) return FALSE;
  return m_d.SetAt((int)dwId, pTrack);
}

CAutomationTrack* CAutomationTrkColl::Remove(DWORD dwId) {
  CAutomationTrack* p = Lookup(dwId);
  if (p) m_d.RemoveKey((int)dwId);
  return p;
}
