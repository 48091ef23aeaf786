// Edit > Deglitch: removes notes shorter, higher or softer than the
// thresholds ("Remove small unintended notes"). Before its dialog a scan
// pass measures the selection (the shortest duration in ticks, the highest
// key, the lowest velocity; -1 while none was seen), which the dialog
// shows beside the thresholds.
#pragma once

#include "CCommand.h"
#include "CPropPlain.h"
#include "IForEach.h"

class CCmdDeglitch : public CCommand, public IForEachEvent {
 public:
  enum { ScanPass = 0, DeletePass = 1 };
  enum { MeasuredDuration = 0, MeasuredKey = 1, MeasuredVelocity = 2 };

  CCmdDeglitch();
  UINT GetCommandId() override { return 33261; }
  LPCSTR GetKslName() override { return "EditDeglitch"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

  // The scan pass over a selection: fills m_anMeasured.
  void Scan(CTrkEvtSelection* pSel);

  // ms x tempo (hundredths of BPM) x ticks per quarter / 6,000,000, rounded,
  // in 64 bits; and back. Both limited to 0..INT_MAX.
  static LONG MsecsToTicks(LONGLONG nMsecs, LONGLONG nTempo, LONGLONG nTimebase);
  static LONG TicksToMsecs(LONGLONG nTicks, LONGLONG nTempo, LONGLONG nTimebase);

  CPropInt m_nMinDuration;  // milliseconds; 0 = off
  CPropPitch m_MaxPitch;    // 127 = off
  CPropInt m_nMinVelocity;  // 0 = off
  int m_anMeasured[3];
  LONG m_nFrom;
  LONG m_nThru;
  int m_nPass;

 private:
  CSeq* m_pTempoSong = nullptr;  // whose tempos convert the duration during the delete pass
};
