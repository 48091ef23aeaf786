/*
 * Stores one directory entry, zero-terminated even when cut, and tests its last extension:
 * "a.wav.bak" is not internal.
 */
#include "CAudEnumFiles.h"

#include <strings.h>

#include <cstring>

void CAudEnumFiles::SetHit(LPCSTR name, DWORD attributes) {
  strncpy(m_szName, name, sizeof m_szName - 1);
  m_szName[sizeof m_szName - 1] = 0;
  m_dwAttributes = attributes;
  const char* dot = strrchr(m_szName, '.');
  m_bInternal = dot && (strcasecmp(dot + 1, "WAV") == 0 || strcasecmp(dot + 1, "TMP") == 0);
}
