// Edit > Audio > Remove Silence: the audio engine's noise gate finds the
// quiet stretches of each selected wave event; they become true silence in
// place (the event keeps its length and position), or the event is cut
// into events that hold only its sounding parts.
#pragma once

#include <set>

#include "CAudFx.h"
#include "CCmdAudBase.h"
#include "CPropPlain.h"
#include "IForEach.h"

class CAudDocument;
class CAudEvent;

// The command's typed values, alive for the program run, in page, macro
// and script order. Levels in dB, times in ms.
struct CRemSilenceProps {
  enum { Count = 7 };
  CPropInt m_open{1, -96, 100};
  CPropInt m_close{1, -96, 100};
  CPropWord m_attack{0};
  CPropWord m_hold{0};
  CPropWord m_release{0};
  CPropWord m_granularity{1, 1, 65535};
  CPropBool m_bSplit{TRUE};
  CProperty* At(int i);
  // The engine's stock gate into the first six values.
  void TakeStock();
  AudGateParams Gate() const;
};

class CCmdAudRemSilence : public CCmdAudBase, public IForEachEvent, public IForEachStream {
 public:
  CCmdAudRemSilence();
  UINT GetCommandId() override { return 32854; }
  GUID GetPresetClassId() override;
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  int GetOldPresetTable(CAudPresetRecord* pOut, int nMax) override;
  // An old level was a percentage of full scale: a positive one becomes
  // 20 x log10(level / 100) dB (truncated toward zero), 0 the floor of -96.
  BOOL TakeOldPresetValue(int nIndex, const CAudPresetRecord& rec, CProperty* pValue) override;
  static int PercentToDb(int nPercent);

  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;

  static CRemSilenceProps& Props();
  // Whether this run of the program took the stock gate values yet.
  static BOOL s_bStockTaken;

 private:
  // Puts the part [lBegin, lEnd) (song samples) of a clip starting at lStart
  // into the clip as a wave event of its own.
  BOOL AddPiece(CStream* pClip, const CAudEvent* pWhole, LONG lStart, LONG lBegin, LONG lEnd);

  AudGateParams m_gate;
  BOOL m_bSplit;
  int m_nPass;                     // 0 while clips are made private, 1 after
  CAudDocument* m_pAudDoc;         // where the gate reads (during Body)
  std::set<CAudEvent*> m_made;     // the pieces this run made: never gated again
  BOOL m_bFailed;
};
