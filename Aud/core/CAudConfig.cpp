/*
 * Moves the engine's settings between AUD.INI and the members of one global object, and makes sure
 * that the wave-file and picture folders exist. UpdateData transfers the keys first and then hands
 * each folder to ResolveDir, which fills in a default, creates the folder and stores the result.
 * ResolveDataDir takes the same path for the wave-file folder alone. A folder that cannot be had
 * gives FALSE with the reason in theAudHR.
 */
#include "CAudConfig.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "AudError.h"
#include "win32/Win32Module.h"
#include "win32/Win32Settings.h"

// Until the first read, the constructor's defaults apply and both folder names are empty, which
// AudSettingDataDir takes as the sign to resolve the folder itself.
CAudConfig theAudCfg;

namespace {
int Clamp(int n, int lo, int hi) { return n < lo ? lo : (n > hi ? hi : n); }
}  // namespace

namespace {

const char kSection[] = "Aud";

// The folder the platform keeps the program's own files in.
std::string ProgramDir() {
  char path[4096];
  DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  // A result that fills the buffer means a path cut short, so it counts as a failure instead of
  // yielding a wrong folder.
  if (n == 0 || n >= sizeof path) return std::string();
  std::string p(path, n);
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// Makes a folder and its parents; FALSE when it cannot be made.
bool MakeDirs(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = dir.find_last_of('/');
  // Parents come first: for /a/b/c with only /a present, the calls go down to /a, then b and c are
  // made on the way back.
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
  // EEXIST is a success because another process may have made the folder since the stat, or
  // because a trailing slash made the recursion create it already.
  return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

CAudConfig::CAudConfig()
    : CIniFile(ProgramDir().empty() ? std::string("AUD.INI") : ProgramDir() + "/AUD.INI"),
      m_nPicCacheMB(20),
      m_szPictureDir{},
      m_szDataDir{},
      m_nCopyOnImport(1),
      m_nReadCache(0),
      m_nWriteCache(0),
      m_nClipMix(1),
      m_nVolMethod(0),
      m_nPanMethod(0),
      m_nDiskBufSize(64),
      m_nDiskBuffers(32),
      m_nDither(1),
      m_nKeepTakes(0) {}

BOOL CAudConfig::UpdateData(BOOL write) {
  const int dPicCache = 20, dCopy = 1, dOff = 0, dClip = 1, dBuf = 64, dBuffers = 32, dDither = 1;
  m_nKeepTakes = 0;
  Transfer(write, kSection, "PicCacheMB", INI_INT, &m_nPicCacheMB, &dPicCache);
  Transfer(write, kSection, "PictureDir", sizeof m_szPictureDir, m_szPictureDir, "");
  Transfer(write, kSection, "DataDir", sizeof m_szDataDir, m_szDataDir, "");
  Transfer(write, kSection, "CopyOnImport", INI_INT, &m_nCopyOnImport, &dCopy);
  Transfer(write, kSection, "ReadCache", INI_INT, &m_nReadCache, &dOff);
  Transfer(write, kSection, "WriteCache", INI_INT, &m_nWriteCache, &dOff);
  Transfer(write, kSection, "ClipMix", INI_INT, &m_nClipMix, &dClip);
  Transfer(write, kSection, "VolMethod", INI_INT, &m_nVolMethod, &dOff);
  Transfer(write, kSection, "PanMethod", INI_INT, &m_nPanMethod, &dOff);
  Transfer(write, kSection, "DiskBufSize", INI_INT, &m_nDiskBufSize, &dBuf);
  Transfer(write, kSection, "DiskBuffers", INI_INT, &m_nDiskBuffers, &dBuffers);
  Transfer(write, kSection, "Dither", INI_INT, &m_nDither, &dDither);
  BOOL ok = ResolveDir(write, "DataDir", m_szDataDir, "WaveData");
  // The call stands before the && so that the picture folder is resolved even when the wave-file
  // folder has failed.
  ok = ResolveDir(write, "PictureDir", m_szPictureDir, "Picture Cache") && ok;
  if (!write && m_nDiskBufSize < 1) m_nDiskBufSize = 64;
  return ok;
}

BOOL CAudConfig::ResolveDataDir() {
  Transfer(FALSE, kSection, "DataDir", sizeof m_szDataDir, m_szDataDir, "");
  return ResolveDir(FALSE, "DataDir", m_szDataDir, "WaveData");
}

BOOL CAudConfig::ResolveDir(BOOL write, LPCSTR key, char* value, LPCSTR defaultName) {
  bool changed = false;
  if (!value[0]) {
    // "Beside the program" is the user's settings folder on this platform.
    std::string dir = FmGetSettingsDir();
    if (dir.empty()) {
      theAudHR = E_FAIL;
      return FALSE;
    }
    dir += "/";
    dir += defaultName;
    // At most 259 characters pass, which with the terminator just fill the 260-byte members that
    // strcpy writes to.
    if (dir.size() >= 260) {
      theAudHR = E_FAIL;
      return FALSE;
    }
    strcpy(value, dir.c_str());
    changed = true;
  }
  struct stat st;
  if (stat(value, &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (!MakeDirs(value)) {
      theAudHR = AUDERR_CANTOPEN;
      return FALSE;
    }
    changed = true;
  }
  // A default or a newly made folder is stored even during a read; the transfer after it then
  // follows the caller's direction.
  if (changed) Transfer(TRUE, "Aud", key, 260, value, "");
  Transfer(write, "Aud", key, 260, value, "");
  return TRUE;
}

CAudConfig::~CAudConfig() = default;

// The stored member keeps its value; only the result is limited, so 5 gives 1 and -3 gives 0.
int CAudConfig::GetVolMethod() const { return Clamp(m_nVolMethod, 0, kVolMethods - 1); }

int CAudConfig::GetPanMethod() const { return Clamp(m_nPanMethod, 0, kPanMethods - 1); }
