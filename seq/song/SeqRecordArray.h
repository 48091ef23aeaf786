// Records gathered in an array before a clip takes them (a file reader's
// runs). Such an array can reach many megabytes, so it lives in large
// blocks: huge pages, given back when the array goes.
#pragma once

#include <vector>

#include "CEvent.h"
#include "win32/Win32LargeBlock.h"

typedef std::vector<CEvent, LargeBlockAllocator<CEvent>> SeqRecordArray;
