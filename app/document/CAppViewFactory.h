// The factory base of the program's kinds of view: the base library's
// defaults (no icon or help, one view per song, opened from a song's own
// block and from layout files).
#pragma once

#include "CBaseAppViewFactory.h"

class CAppViewFactory : public CBaseAppViewFactory {
 public:
  CAppViewFactory() = default;
};
