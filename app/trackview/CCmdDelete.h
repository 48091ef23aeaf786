// Edit > Delete: removes what the selection covers.
#pragma once

#include "CCmdCutOrDelete.h"

class CCmdDelete : public CCmdCutOrDelete {
 public:
  CCmdDelete();
  UINT GetCommandId() override { return 32800; }
  LPCSTR GetKslName() override { return "EditDelete40"; }
};
