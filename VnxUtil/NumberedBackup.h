// Numbered backup copies of a file: SONG.WRK is copied to SONG.001, then
// SONG.002 and so on, always one past the highest number found.
#pragma once

#include "win32/Win32Types.h"

// FALSE when the file does not exist or cannot be copied; never replaces an
// existing file.
BOOL CopyToNumberedBackup(LPCSTR path);
