// String resources by module and id, cached for the life of the program,
// and the '^'-separated filter strings of the file dialogs.
#pragma once

#include "win32/Win32Types.h"

// The text of a string resource (at most 255 bytes), loaded on the first
// call for its module and id; later calls hand out the same pointer, which
// stays valid until the process ends. "" (never null) when the string is
// missing or empty, or memory runs out; such results are not cached, so a
// later call tries again. Called from the user-interface thread only.
LPCSTR GetCachedResString(HINSTANCE module, int id);

// Loads a string such as "Songs (*.wrk)^*.wrk^" into buffer as the
// double-zero-terminated list of description and pattern pairs the file
// dialogs take: each '^' becomes a zero and a second zero ends the list.
// FALSE when the string is missing, splits into an odd number of parts, or
// leaves no room for the final zero.
BOOL LoadFilterString(HINSTANCE module, int id, LPSTR buffer, int size);
