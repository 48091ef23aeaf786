#include "AudSettings.h"

#include <sys/stat.h>

#include "CAudConfig.h"

std::string AudSettingDataDir() {
  // Before the engine read its settings, or after the folder went away, it
  // is resolved here: new wave files never land in the working folder.
  struct stat st;
  if (!theAudCfg.m_szDataDir[0] || stat(theAudCfg.m_szDataDir, &st) != 0 || !S_ISDIR(st.st_mode))
    theAudCfg.ResolveDataDir();
  return theAudCfg.m_szDataDir;
}
int AudSettingDiskBufSize() { return theAudCfg.m_nDiskBufSize < 1 ? 64 : theAudCfg.m_nDiskBufSize; }
BOOL AudSettingReadCache() { return theAudCfg.m_nReadCache != 0; }
BOOL AudSettingWriteCache() { return theAudCfg.m_nWriteCache != 0; }
BOOL AudSettingCopyOnImport() { return theAudCfg.m_nCopyOnImport != 0; }
int AudSettingSleepAfterIO() {
  int value = 0;
  const int none = 0;
  theAudCfg.Transfer(FALSE, "Aud", "SleepAfterIO", INI_INT, &value, &none);
  return value;
}
int AudSettingDiskBuffers() { return theAudCfg.m_nDiskBuffers; }
void AudOpenSettings() { theAudCfg.UpdateData(FALSE); }
