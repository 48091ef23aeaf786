// Combine: every selected clip's events go into one new clip on the track
// of the first selected clip (lowest track, earliest start), and the old
// clips go. The new clip has events
// of its own (clips that were linked to a combined one keep theirs) and is
// the selection afterwards. No script form.
#pragma once

#include "CCommand.h"
#include "IForEach.h"

class CCmdMergeClips : public CCommand, public IForEachStream {
 public:
  LPCSTR GetName() override;
  LPCSTR GetKslName() override { return ""; }
  UINT GetCommandId() override { return 32787; }
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override {
    m_pSnapshot = pSnapshot;
    return TRUE;
  }
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

 private:
  CStream* m_pCombined = nullptr;
  CStream* m_pFirst = nullptr;
  BOOL m_bFinding = FALSE;
  CDuperSwapper* m_pSnapshot = nullptr;  // not owned
};
