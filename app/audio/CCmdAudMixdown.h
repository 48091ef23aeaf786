// Tools > Mixdown Audio: the song's audio mix, rendered offline or recorded
// while the song plays (the real-time kind, when the driver offers it; the
// program's own driver mixes offline only), goes one wave event per channel
// into new clips of consecutive tracks from the one the user picks (created
// when missing: an output's left channel panned left, its right one right).
// Undo takes the tracks and clips away again.
#pragma once

#include "CCommand.h"

class CMixdownDlg;
class CSeq;
class CTarvelinDoc;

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

  // The offline flag (1: the driver's offline render, 0: a real-time mix)
  // and the first destination track (0-based).
  int m_nSource;
  int m_nDestination;
  // The outputs mixed (-1: every output) and the song time of the mix's start.
  int m_nBus = -1;
  LONG m_lStart = 0;

 private:
  // The dialog, then the offline render; FALSE when cancelled or failed
  // (every output's mix is switched off again).
  BOOL RunDialog(CTarvelinDoc* pDoc);
  BOOL RenderOffline(CSeq* pSeq);
};
