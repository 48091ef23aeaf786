// Starting another program: by absolute path with an argument list, never
// through a shell, so no text of a setting or a file can change what runs.
#pragma once

#include <string>
#include <vector>

#include "Win32Types.h"

// The new process's id, or 0 (with the reason as GetLastError: 2 when the
// file does not exist or cannot be run, 87 for a path that is not absolute).
DWORD FmLaunchProgram(const std::string& absPath, const std::vector<std::string>& args);

// The same, started in the folder workDir (empty: the caller's folder); 0
// with 3 (path not found) when the folder cannot be entered.
DWORD FmLaunchProgramIn(const std::string& absPath, const std::vector<std::string>& args, const std::string& workDir);
