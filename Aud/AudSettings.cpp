/*
 * Supplies engine settings: buffer size and cache switches are constants, while the sleep after
 * I/O is looked up at each call.
 */
#include "AudSettings.h"

#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

std::string AudSettingDataDir() { return FmSettingsFile("WaveData"); }
int AudSettingDiskBufSize() { return 64; }
BOOL AudSettingReadCache() { return FALSE; }
BOOL AudSettingWriteCache() { return FALSE; }
int AudSettingSleepAfterIO() { return (int)GetPrivateProfileInt("Aud", "SleepAfterIO", 0, "AUD.INI"); }
