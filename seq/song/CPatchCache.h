// Which bank and patch are in force at a tick, for views that walk a track's
// events in time order. The last answer is remembered, so that asking again
// for the same or a later tick costs little.
#pragma once

#include "win32/Win32Types.h"

class CTrack;
class CStream;
class CTrackEventIter;

class CPatchCache {
 public:
  void Invalidate() {
    m_bStale = TRUE;
    m_bFound = FALSE;
  }
  // The answer is left in m_nBank and m_nPatch.
  void FindForClip(const CTrack* pTrack, const CStream* pClip, LONG nTick);
  // The same over a cursor that merges all the track's clips.
  void FindForIter(const CTrack* pTrack, CTrackEventIter* pCursor, LONG nTick);

  BOOL m_bStale = TRUE;
  BOOL m_bFound = FALSE;
  int m_nIndex = 0;
  LONG m_nTime = 0;
  int m_nBank = -1;
  int m_nPatch = -1;
  // Records examined by the last question (how much walking it took).
  int m_nExamined = 0;

 private:
  // Steps 2 and 3 before the walk: FALSE when the previous answer stands.
  BOOL Begin(LONG nTick);
  void Finish(const CTrack* pTrack, BOOL bHit, int nBank, int nPatch);
  void TrackAnswer(const CTrack* pTrack);
  template <class Source>
  void Walk(const CTrack* pTrack, Source& src, int nCount, int nStart, LONG nTick);
};
