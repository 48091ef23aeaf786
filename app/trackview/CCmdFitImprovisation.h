// Edit > Fit Improvisation: the first selected clip is a played reference,
// one event per beat; its taps become the tempo map (one tempo per beat,
// from the first tempo), and every other clip of the song moves so that
// what was played between two taps lands between the two beats, the first
// tap on 1:1:0. It has no dialog: the interactive execution records its
// script line and runs.
#pragma once

#include <vector>

#include "CCommand.h"
#include "IForEach.h"

class CCmdFitImprovisation : public CCommand, public IForEachStream {
 public:
  CCmdFitImprovisation();
  UINT GetCommandId() override { return 32873; }
  LPCSTR GetKslName() override { return "EditFitImprov40"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  // Takes no values; any raises the argument-count error.
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  // Runs over the whole song but the reference clip, whatever else is
  // selected; FALSE without a reference clip.
  BOOL Do(CTrkEvtSelection* pSel) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  // The first clip, by track number and clip order, that the selection holds.
  static CStream* FindReferenceClip(CTrkEvtSelection* pSel);

  CStream* m_pReference = nullptr;  // the live clip, not changed

 private:
  std::vector<LONG> m_taps;  // the reference events' times, ticks
  LONG m_nBeat = 0;          // ticks per beat of the song's first meter
  BOOL m_bTimeFault = FALSE;
};
