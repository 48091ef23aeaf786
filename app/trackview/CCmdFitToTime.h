// Edit > Fit to Time: makes the selection's From..Thru range end at a new
// Thru, either by scaling the tempos in the range or by moving the selected
// events (with note and hairpin durations). All scalings are computed in 64
// bits; an event time that would leave a clip's time field fails the
// command with a message and the song unchanged.
#pragma once

#include <climits>
#include "CCommand.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "IForEach.h"

class CCmdFitToTime : public CCommand, public IForEachEvent, public IForEachStream {
 public:
  CCmdFitToTime();
  UINT GetCommandId() override { return 32872; }
  LPCSTR GetKslName() override { return "EditFitToTime40"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  CPropTime m_NewThru;
  CPropBool m_bEventTimes;  // TRUE: move the events; FALSE: change the tempo map
  CPropBool m_bStretchAudio;

 private:
  BOOL FitTempoMap(CTrkEvtSelection* pDupSel);
  // bAudio: wave events are selected (they are stretched as a group).
  BOOL FitEventTimes(CTrkEvtSelection* pDupSel, BOOL bAudio);

  LONG m_nFrom = 0;
  LONG m_nThru = 0;
  LONGLONG m_nSpan = 0;
  LONGLONG m_nNewSpan = 0;
  BOOL m_bTimeFault = FALSE;
};
