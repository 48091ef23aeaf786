// Insert > Time/Measures: makes room in the song.
#pragma once

#include "CCmdInsertTimeProps.h"
#include "CCommand.h"

class CCmdInsertTime : public CCommand, public CCmdInsertTimeProps {
 public:
  CCmdInsertTime();
  UINT GetCommandId() override { return 33055; }
};
