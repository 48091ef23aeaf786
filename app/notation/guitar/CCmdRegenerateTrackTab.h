// A whole track's tablature regenerated as one undoable step: what the
// staff view's automatic regeneration and the fretboard bar's first showing
// of a track do. It changes only the track's notes' strings and its
// tuning's request; a run that changes no note is not kept.
#pragma once

#include "CCommand.h"

class CSeq;

class CCmdRegenerateTrackTab : public CCommand {
 public:
  // nRequest: the tuning's request this run honours (every string when
  // not 0); the tuning keeps nNewRequest, before and after the step alike.
  // bSwitchOn: the tuning's automatic switch goes on with the step.
  CCmdRegenerateTrackTab(int nTrack, int nRequest, int nNewRequest, BOOL bSwitchOn)
      : m_nTrack(nTrack), m_nRequest(nRequest), m_nNewRequest(nNewRequest), m_bSwitchOn(bSwitchOn) {}
  UINT GetCommandId() override { return 33279; }
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  // Taking the result back also turns the track's automatic regeneration
  // off, which would otherwise redo it at the next update; Redo turns it on.
  BOOL Undo() override;
  BOOL Redo() override;
  // TRUE while a step of this kind is undone or redone: the automatic
  // regeneration waits.
  static BOOL IsReplaying() { return s_nReplaying > 0; }
  BOOL Body(CTrkEvtSelection* pDupSel) override;

 private:
  int m_nTrack, m_nRequest, m_nNewRequest;
  BOOL m_bSwitchOn;
  CSeq* m_pSeq = nullptr;
  static int s_nReplaying;
  BOOL Replay(BOOL bUndo);
};
