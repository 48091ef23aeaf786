// The General page of the global options: the program's switches, the
// auto-save thresholds, the base octave for pitch names and the audition
// time of the audio commands.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"

class CGeneralPropPage : public CGenPropertyPage {
public:
  CGeneralPropPage();
  // The gradient box needs a display of 256 colours or more; the one-open
  // project box waits while the program suspends the mode; the Faderly box
  // is not offered.
  BOOL OnInitDialog() override;

  CPropBool m_toolTips, m_statusBar, m_midiActivity, m_smpte, m_gradient, m_askSysx, m_singleDoc, m_unarmed;
  CPropInt m_autoSaveMinutes, m_autoSaveChanges, m_baseOctave, m_audition;
  BOOL m_bSingleDocSuspended = FALSE;
};
