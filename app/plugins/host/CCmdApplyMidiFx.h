// Apply MIDI Effects: runs the whole MFX chain of each selected MIDI
// track's insert over the track's events and writes the result back into
// its clips, emptying the insert when the user asks.
#pragma once

#include "CCmdApplyInserts.h"

class CMidiFxContext;

class CApplyMidiFxDlg : public CApplyInsertsDlg {
 public:
  CApplyMidiFxDlg();
};

class CCmdApplyMidiFx : public CCmdApplyInserts {
 public:
  UINT GetCommandId() override { return 33154; }
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
  static BOOL CanApply(CTarvelinDoc* pDoc);

 private:
  CMidiFxContext* m_pContext = nullptr;   // while the command runs
};
