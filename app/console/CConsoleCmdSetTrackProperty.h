// The track console's commands that set one property of tracks: the track
// (-1: the selected tracks, or the current track when none is selected),
// each track given to the kind's OnTrack. Body works on the undo snapshot's
// copies; a track the song lacks is made there, so one Undo takes the whole
// change back.
#pragma once

#include "CCommand.h"
#include "IForEach.h"

class CConsoleCmdSetTrackProperty : public CCommand, public IForEachTrack {
public:
  explicit CConsoleCmdSetTrackProperty(int nTrack = -1) : m_nTrack(nTrack) {}

  BOOL Body(CTrkEvtSelection* pDupSel) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;

  int m_nTrack;
};

// The output port of tracks (a negative port makes an audio-kind track:
// audio output i is port -1 - i).
class CConsoleCmdTrackPort : public CConsoleCmdSetTrackProperty {
public:
  CConsoleCmdTrackPort(int nTrack, int nPort) : CConsoleCmdSetTrackProperty(nTrack), m_nPort(nPort) {}

  UINT GetCommandId() override { return 32918; }
  LPCSTR GetName() override;
  BOOL Execute(CTrkEvtSelection* pSel) override { return Do(pSel); }
  // (port [track]): the port folded onto the outputs there are; error 3 for
  // another count of arguments, error 14 when the kind has no output at all.
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;

  int m_nPort;
};
