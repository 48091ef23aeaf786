// Edit > Copy: copies what the selection covers to the program's clipboard
// song. It changes no song, so it never enters the undo history.
#pragma once

#include "CCmdCopyProps.h"
#include "CCommand.h"

class CCmdCopy : public CCommand, public CCmdCopyProps {
 public:
  CCmdCopy();
  UINT GetCommandId() override { return 57634; }
  LPCSTR GetKslName() override { return "EditCopy40"; }

  BOOL CanUndo() override { return FALSE; }
  BOOL CanRedo() override { return FALSE; }
  BOOL Undo() override { return FALSE; }
  BOOL Redo() override { return FALSE; }
};
