// The base of the audio commands: the two parameter-dialog steps that their
// interactive execution runs before Do (TRUE: go on).
#pragma once

#include "CCommand.h"

class CCmdAudBase : public CCommand {
 public:
  CCmdAudBase();
  virtual BOOL DoParamDialog() { return TRUE; }
  virtual BOOL DoParamDialogEx() { return TRUE; }
};
