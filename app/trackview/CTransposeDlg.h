// The Transpose dialog: the amount and diatonic math. "Transpose Audio" is
// always hidden (only a script sets it); with wave events in the selection
// diatonic math is off and disabled. Its values are the program's for the
// whole run: a script's values become the dialog's for its next use.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CTransposeDlg : public CGenDialog {
 public:
  struct CValues {
    CPropPitchOfs m_amount{0, -127, 127};
    CPropBool m_bDiatonic{FALSE};
    CPropBool m_bTransposeAudio{FALSE};
  };
  static CValues& Values();

  CTransposeDlg(BOOL bHasAudio, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

 private:
  BOOL m_bHasAudio;
};
