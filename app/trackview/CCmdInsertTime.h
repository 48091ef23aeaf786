// Insert > Time/Measures: opens a gap at a time. Clips (of the selected
// tracks, or of all tracks when none is), tempo changes, meter/key changes
// and markers after the time move later by a number of measures, ticks,
// seconds or frames; a clip that spans the time becomes two. A negative
// amount of measures takes measures out (never before measure 1); one of
// ticks, seconds or frames is refused.
#pragma once

#include "CCmdInsertTimeProps.h"
#include "CCommand.h"
#include "IForEach.h"

class CSeq;
class CStream;

class CCmdInsertTime : public CCommand, public CCmdInsertTimeProps {
 public:
  CCmdInsertTime();
  UINT GetCommandId() override { return 33055; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  // What the dialog proposes for a selection: the time, the amount and its unit.
  static void Propose(CTrkEvtSelection* pSel, LONG* plTime, int* pnAmount, int* pnUnits);
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  // The gap in ticks at the time for the amount and unit.
  LONG GapTicks(const CSeq* pSong) const;
  // The measures the gap opens in the meter/key map.
  int GapMeasures(const CSeq* pSong, LONG lGap) const;

  BOOL m_bSlideLocked = FALSE;
  LONG m_lGap = 0;

 private:
  BOOL MoveClip(CSeq* pSong, CStream* pClip);
  BOOL m_bAllTracks = FALSE;
};
