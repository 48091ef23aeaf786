// Remove Silence, the page of its command's sheet: the gate's open and
// close levels in dB (-96..0), its attack, hold and release times and the
// granularity in milliseconds, and whether the audio is split into events
// where it is silent. The command keeps its levels in percent of full
// scale; the page shows them in dB.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"

// The command's parameters as it keeps them.
struct RemoveSilenceParams {
  int nOpenLevel = 0;   // percent of full scale; 0 or less: none given
  int nCloseLevel = 0;
  int nAttackMs = 0, nHoldMs = 0, nReleaseMs = 0, nGranularityMs = 0;
  BOOL bSplitEvents = FALSE;
};

class CRemoveSilenceDlg : public CGenPropertyPage {
 public:
  explicit CRemoveSilenceDlg(const RemoveSilenceParams& params);

  // A level in percent of full scale as the page's dB: 20 x ln(level / 100)
  // truncated toward zero (the natural logarithm, as the command's own
  // conversion uses it).
  static int LevelToDb(int nPercent);

  CPropInt m_openLevel{0, -96, 0};
  CPropInt m_closeLevel{0, -96, 0};
  CPropInt m_attack{0, 0}, m_hold{0, 0}, m_release{0, 0}, m_granularity{0, 0};
  CPropBool m_bSplitEvents{FALSE};
};
