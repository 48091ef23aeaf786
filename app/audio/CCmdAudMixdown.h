// Tools > Mixdown Audio: renders the song's audio mix offline and puts the
// result, one wave event per channel, into new clips of consecutive tracks
// from the one the user picks (created when missing: an output's left
// channel panned left, its right one right). Undo takes the tracks and clips
// away again. The real-time kind (recorded while the song plays) is not
// offered: the program's own driver mixes offline only.
#pragma once

#include "CCommand.h"

class CMixdownDlg;

class CCmdAudMixdown : public CCommand {
 public:
  CCmdAudMixdown();
  UINT GetCommandId() override { return 32938; }
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;

  // The pan of a new track for an output's channel (0 left, 1 right): hard
  // left and right for a pair, the middle for a channel that comes alone.
  static int PanFor(int nChannel, int nChannelsWithAudio);

  // The first destination track (0-based) and the offline flag.
  int m_nSource;
  int m_nDestination;
  // The outputs mixed (-1: every output) and the song time of the mix's start.
  int m_nBus = -1;
  LONG m_lStart = 0;
};
