// The command classes that the song document's menu handlers build, entered
// into the command factory by command id.
#pragma once

#include "CCommandFactory.h"

void RegisterDocCommandClasses(CCommandFactory& factory);

// Every program (and test program) that includes this header hands the
// list to the factory while it loads, before any command is made.
inline const bool g_bDocCommandClassesListed = CCommandFactory::SetClassList(RegisterDocCommandClasses);
