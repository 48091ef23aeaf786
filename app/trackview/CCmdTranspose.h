// Edit > Transpose: by semitones or diatonic steps, audio optionally.
#pragma once

#include "CCommand.h"
#include "CPropPlain.h"

class CCmdTranspose : public CCommand {
 public:
  CCmdTranspose();
  UINT GetCommandId() override { return 32870; }
  LPCSTR GetKslName() override { return "EditTranspose40"; }

  CPropPitchOfs m_amount;
  CPropBool m_bDiatonic;
  CPropBool m_bTransposeAudio;
};
