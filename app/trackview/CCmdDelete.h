// Edit > Delete: removes what the selection covers.
#pragma once

#include "CCmdCutOrDelete.h"

class CCmdDelete : public CCmdCutOrDelete {
 public:
  CCmdDelete();
  UINT GetCommandId() override { return 32800; }
  LPCSTR GetKslName() override { return "EditDelete40"; }

  // The Delete key of the views: the selected events go, wave events split
  // at the range's edges, in one undo step of the selection's document,
  // without a dialog. TRUE when it ran and entered the history.
  static BOOL RunOnSelection(CTrkEvtSelection* pSel);
};
