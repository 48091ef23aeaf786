// The commands whose presets the older preset store held, in the order the
// one-time conversion takes them.
#pragma once

#include <vector>

#include "Migration.h"

std::vector<CommandMaker> OldPresetCommands();
