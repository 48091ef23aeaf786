// Edit > Create Clips: for each selected track, the selected events move
// into one new clip of that track. A wave event that crosses the range is
// cut at From and Thru: its middle moves, head and tail stay. Emptied clips
// go. The body needs the snapshot it was prepared with, which it keeps (not
// owned).
#pragma once

#include "CCommand.h"
#include "CDict.h"
#include "CPendingRemovals.h"
#include "IForEach.h"

class CCmdCreateClips : public CCommand, public IForEachEvent, public IForEachStream {
 public:
  CCmdCreateClips();
  UINT GetCommandId() override { return 32852; }

  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override {
    m_pSnapshot = pSnapshot;
    return TRUE;
  }
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  CDuperSwapper* m_pSnapshot;

 private:
  CStream* NewClipFor(CStream* pClip);

  CDict<int, CStream*> m_newClips;  // track number to its new clip
  LONG m_lFromSample = 0, m_lThruSample = 0;
  BOOL m_bMoved = FALSE;
  int m_nPass = 0;
  CPendingRemovals m_removals;
};
