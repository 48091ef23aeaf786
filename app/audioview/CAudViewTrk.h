// One lane of the audio view: the wave events of one track, by start
// sample (an event goes behind those with an equal or earlier start).
#pragma once

#include <vector>

#include "win32/Win32Types.h"

class CStream;
class CTrack;

class CAudViewTrk {
 public:
  struct Ref {
    CStream* pClip;
    int nIndex;
    LONG nStart;  // samples of the song's audio
    LONG nEnd;
  };

  explicit CAudViewTrk(CTrack* pTrack) : m_pTrack(pTrack) {}

  // -1 for an empty lane. Otherwise bisects on the start samples; with
  // bAfter the index of the first event starting after t (the count when
  // none does), else of the last starting before t (0 when none does).
  int FindEvent(LONG t, BOOL bAfter) const;
  void Insert(const Ref& ref);
  int GetCount() const { return (int)m_refs.size(); }
  const Ref& GetAt(int i) const { return m_refs[(size_t)i]; }
  void RemoveAll() { m_refs.clear(); }
  // Fills the lane from every clip of the track; FALSE when memory ran out.
  BOOL Fill();

  std::vector<Ref> m_refs;
  CTrack* m_pTrack;
};
