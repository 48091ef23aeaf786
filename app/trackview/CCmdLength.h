// Edit > Length: scales the selection in time around its From: event start
// times and note durations by a percentage (and, from scripts only, the
// length of audio events). Times are computed in 64 bits; one that would
// leave a clip's time field fails the command with a message.
#pragma once

#include <climits>
#include "CCommand.h"
#include "CPropPlain.h"
#include "IForEach.h"

class CCmdLength : public CCommand, public IForEachEvent, public IForEachStream {
 public:
  CCmdLength();
  UINT GetCommandId() override { return 32868; }
  LPCSTR GetKslName() override { return "EditLength40"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  // (time - From) x percent / 100 + From, truncated; FALSE when it leaves
  // 0..the latest clip time.
  BOOL ScaleTime(LONGLONG lTime, LONG* plOut) const;

  CPropInt m_nPercent;
  CPropBool m_bStartTimes;
  CPropBool m_bDurations;
  CPropBool m_bStretchAudio;

 private:
  LONG m_lFrom = 0;
  BOOL m_bTimeFault = FALSE;
};
