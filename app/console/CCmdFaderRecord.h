// "Recording": the fader moves the track console recorded during one
// playback, written into the song as controller events by one undoable
// command. Each control's segments replace its controller's events of its
// channel in their spans (the track strips' into their tracks, the main and
// aux strips' into the console automation track); then a track whose stored
// volume or pan is unset takes the first controller 7 or 10 it now holds.
//
// Only the tracks that recorded enter the undo snapshot; every other track
// of the song keeps its clips and settings as they are.
#pragma once

#include <vector>

#include "AfxColl.h"
#include "CBaseConsoleView.h"
#include "CCommand.h"

class CSeq;
class CTarvConsoleControl;

class CCmdFaderRecord : public CCommand {
public:
  using StripList = CTypedPtrList<CPtrList, CBaseConsoleView::SStripInfo*>;

  CCmdFaderRecord(StripList* pStrips, LONG nCommitTime) : m_pStrips(pStrips), m_nCommitTime(nCommitTime) {}

  LPCSTR GetName() override;
  UINT GetCommandId() override { return (UINT)-1; }
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;

  // The recordable faders of the strips: each track strip's pan and volume,
  // the main strips' faders.
  static std::vector<CTarvConsoleControl*> RecordableFaders(StripList* pStrips);
  // The numbers of the tracks whose controls hold segments, ascending.
  std::vector<int> RecordedTracks() const;
  // A track whose stored volume or pan is -1 takes the value of its first
  // controller 7 or 10 (any channel) in time order.
  static void TakeInitialMix(CTrack* pTrack);

  StripList* m_pStrips;
  LONG m_nCommitTime;

private:
  std::vector<int> m_tracks;   // what Prepare put into the snapshot
};
