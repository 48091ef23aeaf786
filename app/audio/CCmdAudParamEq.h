// Edit > Audio > Parametric EQ: one freely set filter through the audio
// engine's equaliser (a high-pass, low-pass, peak or notch with its
// frequencies, quality, pass-band gain and cut).
#pragma once

#include "CAudFx.h"
#include "CCmdAud.h"
#include "CPropPlain.h"

// The command's typed values, alive for the program run, in script order.
struct CBandmereProps {
  enum EFilterType { HighPass = 0, LowPass = 1, BandPass = 2, BandStop = 3 };
  enum { Count = 6 };
  CPropInt m_freq1{2000, 1, 32767};    // Hz
  CPropInt m_freq2{4000, 1, 32767};    // Hz, the band kinds' upper edge
  CPropInt m_quality{2, 1, 200};       // second-order sections
  CPropEnum m_type{HighPass, HighPass, BandStop};
  CPropInt m_gain{0, -32768, 32767};   // pass band, dB
  CPropInt m_cut{-96, -32768, 32767};  // stop band, dB
  CProperty* At(int i);
  // Whether the type spans a band between F1 and F2.
  static BOOL IsBand(int nType) { return nType == BandPass || nType == BandStop; }
  // The frequencies reach at most half the rate (their lower bound stays).
  void LimitToRate(LONG lRate);
  // The one band record and the terminator.
  void MakeBandList(EqParams* pTwo) const;
};

class CCmdAudParamEq : public CCmdAud {
 public:
  CCmdAudParamEq();
  UINT GetCommandId() override { return 32858; }
  GUID GetPresetClassId() override;
  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  BOOL ApplyToTrack(CTrkEvtSelection* pSel) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  int GetOldPresetTable(CAudPresetRecord* pOut, int nMax) override;

  static CBandmereProps& Props();
};
