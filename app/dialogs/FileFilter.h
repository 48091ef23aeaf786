// The filters of the file dialogs are string-table texts whose parts are
// ended by '^' (text, patterns, text, patterns ...).
#pragma once

#include <string>

#include "win32/Win32Types.h"

// The filter of the string in the file box's form ('|' for every '^').
std::string FileFilterOfString(UINT nStringId);
