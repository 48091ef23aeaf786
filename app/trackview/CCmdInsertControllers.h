// Insert > Series of Controllers.
#pragma once

#include "CCommand.h"

class CCmdInsertControllers : public CCommand {
 public:
  CCmdInsertControllers();
  UINT GetCommandId() override { return 32897; }
  LPCSTR GetKslName() override { return "EditControlFill"; }
};
