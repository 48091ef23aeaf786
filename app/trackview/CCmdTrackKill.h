// Track > Kill: removes the selected tracks (or the current track).
#pragma once

#include "CCommand.h"
#include "IForEach.h"

class CCmdTrackKill : public CCommand, public IForEachTrack {
 public:
  CCmdTrackKill();
  UINT GetCommandId() override { return 32930; }

  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
};

// What Kill and Wipe share. The tracks they touch are the selected ones and
// the current track: each has its clips copied into the snapshot with the
// clips linked to them, and a track without clips is copied whole when
// bWholeEmptyTracks says so.
BOOL DupeTracksToErase(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot, BOOL bWholeEmptyTracks);
// Runs p on the selected tracks, or else on the current track (FALSE when
// it does not exist).
BOOL ForSelectedOrCurrentTrack(CTrkEvtSelection* pSel, IForEachTrack* p);
