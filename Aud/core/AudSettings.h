// The settings the file system and its wave files read, in one place, so
// that they do not depend on how the settings object keeps them.
#pragma once

#include <string>

#include "win32/Win32Types.h"

std::string AudSettingDataDir();   // folder of new wave files
int AudSettingDiskBufSize();       // kilobytes, at least 1
BOOL AudSettingReadCache();        // reads through the system's cache instead of direct I/O
BOOL AudSettingWriteCache();       // likewise for writes
BOOL AudSettingCopyOnImport();     // imported files are copied into the data folder
int AudSettingSleepAfterIO();      // read from AUD.INI at every cache sizing
int AudSettingDiskBuffers();       // pages of the read cache given at open
// Reads the settings file when the engine opens.
void AudOpenSettings();
