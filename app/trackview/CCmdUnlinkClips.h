// Unlink Clips: selected clips that share their events with others get
// storage of their own, either together as a new linked group (the
// selected clips of one store stay linked with each other) or each by
// itself. No script form.
#pragma once

#include "CCommand.h"
#include "CPropPlain.h"
#include "IForEach.h"

class CCmdUnlinkClips : public CCommand, public IForEachStream {
 public:
  enum EUnlinkMethod { NewLinkedGroup = 0, Independent = 1 };

  LPCSTR GetName() override;
  LPCSTR GetKslName() override { return ""; }
  UINT GetCommandId() override { return 32790; }
  // The Unlink Clips dialog chooses the method; FALSE on Cancel.
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  CPropEnum m_Method{NewLinkedGroup, NewLinkedGroup, Independent};
};
