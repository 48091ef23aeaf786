/*
 * Wraps the profile functions so that option reads and writes share one file and section; numbers
 * are stored as decimal text.
 */
#include "SeqOptions.h"

#include <cstdio>

#include "win32/Win32Profile.h"

namespace {
const char kIniFile[] = "VNXSEQ.INI";
const char kOptions[] = "Options";
}  // namespace

LPCSTR SeqGetIniFile() { return kIniFile; }

int SeqGetOptionInt(LPCSTR pszKey, int nDefault) {
  // The cast brings a negative setting back from the unsigned result.
  return (int)GetPrivateProfileInt(kOptions, pszKey, nDefault, kIniFile);
}

void SeqSetOptionInt(LPCSTR pszKey, int nValue) { WriteProfileInt(kOptions, pszKey, nValue, kIniFile); }

void SeqGetOptionString(LPCSTR pszKey, LPCSTR pszDefault, char* pszOut, int nSize) {
  GetPrivateProfileString(kOptions, pszKey, pszDefault, pszOut, (DWORD)nSize, kIniFile);
}

BOOL WriteProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nValue, LPCSTR pszFile) {
  // The longest 32-bit value, -2147483648, needs 12 bytes with its terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", nValue);
  return WritePrivateProfileString(pszSection, pszKey, buf, pszFile);
}
