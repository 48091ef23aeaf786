// The drop of dragged events while no drag-and-drop command of the track
// view takes it: the selected events of the chosen tracks move (or are
// copied) by a time and a pitch offset inside the clip each lies in, as one
// undo step named "Drag Move" or "Drag Copy". Times never go below 0; a
// note's pitch stays in 0..127 and loses its spelling when it moves. The
// moved or copied events are what is selected afterwards.
#pragma once

#include "CCommand.h"
#include "CSet.h"

class CEventDrag : public CCommand {
 public:
  // The hook's form (CDocCommandHooks::dragDropEvents): FALSE when nothing
  // was done (a track offset, scale steps, nothing selected, no document).
  static BOOL Perform(CTrkEvtSelection* pSel, const CSet<int>* pTracks, LONG nTime, int nTracks, int nPitch,
                      UINT nFlags, int nStrings);

  CEventDrag(BOOL bCopy, LONG nTime, int nPitch, const CSet<int>* pTracks);
  LPCSTR GetName() override;
  UINT GetCommandId() override { return 0; }
  BOOL CanAudition() override { return FALSE; }
  BOOL Body(CTrkEvtSelection* pDupSel) override;

 private:
  BOOL m_bCopy;
  LONG m_nTime;
  int m_nPitch;
  BOOL m_bAllTracks;
  CSet<int> m_tracks;
};
