// Tools > Mixdown Audio: mixes the song's audio to new tracks.
#pragma once

#include "CCommand.h"

class CCmdAudMixdown : public CCommand {
 public:
  CCmdAudMixdown();
  UINT GetCommandId() override { return 32938; }

  int m_nSource;
  int m_nDestination;
};
