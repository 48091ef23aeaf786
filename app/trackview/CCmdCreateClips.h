// Edit > Create Clips: makes clips of the selected events. Its body needs the
// snapshot it was prepared with, which it keeps (not owned).
#pragma once

#include "CCommand.h"

class CCmdCreateClips : public CCommand {
 public:
  CCmdCreateClips();
  UINT GetCommandId() override { return 32852; }

  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override {
    m_pSnapshot = pSnapshot;
    return TRUE;
  }
  CDuperSwapper* m_pSnapshot;
};
