// Where the system keeps its files: the per-user settings folder and the
// install's data folder.
//
// The settings folder is $XDG_CONFIG_HOME/fretmora (~/.config/fretmora when
// XDG_CONFIG_HOME is unset or not absolute). FRETMORA_CONFIG_DIR, when set,
// replaces the whole folder; every test program points it at a fresh
// temporary folder.
//
// The data folder holds what ships with the system (instrument definitions,
// templates, default settings). It is found from the location of this library
// itself, so that it is right both in the build tree (build/share/fretmora)
// and after installation; FRETMORA_DATA_DIR, when set, replaces it.
#pragma once

#include <string>

#include "Win32Types.h"

// The settings folder, without a trailing slash. Not created by this call.
std::string FmGetSettingsDir();

// Creates the settings folder (and its parents) when missing, mode 0700.
// FALSE when it cannot be made.
BOOL FmEnsureSettingsDir();

// The install's data folder, without a trailing slash ("" when this library's
// own location cannot be found).
std::string FmGetDataDir();

// The folder this library was loaded from (the install's library folder).
std::string FmGetLibraryDir();

// settings folder + "/" + name.
std::string FmSettingsFile(const std::string& name);

// A shipped file by name: the user's own copy in the settings folder when one
// exists, else the one in the data folder (whether or not that exists, so the
// caller's open reports the failure).
std::string FmFindDataFile(const std::string& name);

// The same into a caller's buffer; FALSE (and an empty buffer when size > 0)
// when the path does not fit.
BOOL FmFindDataFile(LPCSTR name, LPSTR buffer, DWORD size);

// True for a name with no folder part (no '/' and no '\').
bool FmIsBareFileName(const char* name);
