// Apply Audio Effects: renders the whole effect chain of each selected
// audio track's insert into the track's audio, so that the clips hold what
// playback sounds, emptying the insert when the user asks.
#pragma once

#include "CCmdApplyInserts.h"

class CApplyAudioFxDlg : public CApplyInsertsDlg {
 public:
  CApplyAudioFxDlg();
};

class CCmdApplyAudioFx : public CCmdApplyInserts {
 public:
  UINT GetCommandId() override { return 33286; }
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
  static BOOL CanApply(CTarvelinDoc* pDoc);
};
