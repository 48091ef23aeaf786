// What a drop does, as drag sources and drop targets agree on it: a set of
// effects the source allows, and the one effect a target answers.
#pragma once

#include "win32/Win32Types.h"

typedef DWORD DROPEFFECT;
constexpr DROPEFFECT DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4;
