/*
 * Turns the command's parameters into the bound fields of a property page; the edited values stay
 * in the public members for the caller to read.
 */
#include "CRemoveSilenceDlg.h"

#include <cmath>

#include "RemoveSilenceRes.h"

// Needs a level above 0, as the logarithm of 0 has no finite value to convert. 100 gives 0, 50
// gives -13 (from -13.86) and 1 gives -92, just inside the field's lower limit of -96.
int CRemoveSilenceDlg::LevelToDb(int nPercent) { return (int)std::trunc(20.0 * std::log(nPercent / 100.0)); }

CRemoveSilenceDlg::CRemoveSilenceDlg(const RemoveSilenceParams& params) : CGenPropertyPage(IDD_REMOVE_SILENCE) {
  // A level of 0 or less is not converted, and the field keeps its initial 0.
  if (params.nOpenLevel > 0) m_openLevel.m_nValue = LevelToDb(params.nOpenLevel);
  if (params.nCloseLevel > 0) m_closeLevel.m_nValue = LevelToDb(params.nCloseLevel);
  m_attack.m_nValue = params.nAttackMs;
  m_hold.m_nValue = params.nHoldMs;
  m_release.m_nValue = params.nReleaseMs;
  m_granularity.m_nValue = params.nGranularityMs;
  m_bSplitEvents.m_bValue = params.bSplitEvents;
  BindProperty(IDC_REMSIL_OPEN, &m_openLevel);
  BindProperty(IDC_REMSIL_CLOSE, &m_closeLevel);
  BindProperty(IDC_REMSIL_ATTACK, &m_attack);
  BindProperty(IDC_REMSIL_HOLD, &m_hold);
  BindProperty(IDC_REMSIL_RELEASE, &m_release);
  BindProperty(IDC_REMSIL_GRANULARITY, &m_granularity);
  BindProperty(IDC_REMSIL_SPLIT, &m_bSplitEvents);
}
