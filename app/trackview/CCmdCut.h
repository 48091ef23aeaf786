// Edit > Cut: copies what the selection covers to the clipboard song and
// removes it from the song.
#pragma once

#include "CCmdCutOrDelete.h"

class CCmdCut : public CCmdCutOrDelete {
 public:
  CCmdCut();
  UINT GetCommandId() override { return 57635; }
  LPCSTR GetKslName() override { return "EditCut40"; }
};
