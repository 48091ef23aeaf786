// Edit > Audio > Graphic EQ: ten fixed bands of -24..+24 dB through the
// audio engine's equaliser. A band's gain is the stop-band gain of its
// filter (the pass band stays at 0 dB): the lowest band shelves below 43 Hz,
// the highest above 11025 Hz, the others boost or cut their octave.
#pragma once

#include <vector>

#include "CAudFx.h"
#include "CCmdAud.h"
#include "CPropPlain.h"

// The command's typed values, alive for the program run: one gain per band
// (dB) and whether the band fits under half the song's sample rate.
struct CGraphEqProps {
  enum { Count = 10 };
  CGraphEqProps();
  CPropInt m_aGain[Count];
  BOOL m_abEnabled[Count];
};

class CCmdAudGraphEq : public CCmdAud {
 public:
  CCmdAudGraphEq();
  UINT GetCommandId() override { return 32857; }
  GUID GetPresetClassId() override;
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL ApplyToTrack(CTrkEvtSelection* pSel) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  int GetOldPresetTable(CAudPresetRecord* pOut, int nMax) override;

  // One band of the fixed table: its label, filter type, frequencies (Hz)
  // and order (second-order sections).
  struct CBand {
    const char* pszLabel;
    LONG nType, nFreq1, nFreq2, nOrder;
  };
  static const CBand& GetBand(int i);
  static CGraphEqProps& Props();
  // A band is enabled when both its frequencies are at most half the rate.
  static void UpdateEnabled(LONG lRate);
  // One record per band whose gain is not 0, in band order, and the
  // terminator; only the terminator when every gain is 0.
  static std::vector<EqParams> MakeBandList(const CGraphEqProps& p);
};
