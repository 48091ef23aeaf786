/*
 * Keeps settings in an INI file that sits beside a module and shares its base name. The
 * constructor derives the path, and Transfer moves one value in either direction as text. Its size
 * argument doubles as a type: an INI_ code selects a number format, anything else is the byte size
 * of a string buffer.
 */
#include "CIniFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win32/Win32Module.h"
#include "win32/Win32Profile.h"

CIniFile::CIniFile(HINSTANCE module) {
  char path[4096];
  DWORD n = GetModuleFileName(module, path, sizeof path);
  // A result that fills the whole buffer may be cut short, so it is dropped.
  m_strPath.assign(path, n < sizeof path ? n : 0);
  size_t dot = m_strPath.find_last_of('.');
  size_t slash = m_strPath.find_last_of('/');
  // Only a dot after the last slash starts an extension: /a/eng.so becomes /a/eng.INI, while
  // /a.b/eng becomes /a.b/eng.INI.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) m_strPath.resize(dot + 1);
  else m_strPath += '.';
  m_strPath += "INI";
}

BOOL CIniFile::Transfer(BOOL write, LPCSTR section, LPCSTR key, int size, void* value, const void* def) {
  if (size < INI_ULONG) return FALSE;
  const char* file = m_strPath.c_str();
  if (write) {
    char text[257];
    switch (size) {
      case INI_INT: snprintf(text, sizeof text, "%d", *static_cast<const int*>(value)); break;
      case INI_UINT: snprintf(text, sizeof text, "%u", *static_cast<const unsigned*>(value)); break;
      case INI_LONG: snprintf(text, sizeof text, "%ld", (long)*static_cast<const LONG*>(value)); break;
      case INI_ULONG: snprintf(text, sizeof text, "%lu", (unsigned long)*static_cast<const ULONG*>(value)); break;
      default:
        strncpy(text, static_cast<const char*>(value), 256);
        // strncpy adds no terminator when the source has 256 or more characters.
        text[256] = 0;
        break;
    }
    WritePrivateProfileString(section, key, text, file);
    return TRUE;
  }
  char text[257];
  GetPrivateProfileString(section, key, "", text, sizeof text, file);
  // A missing key and an empty value look alike here, and both fall through to the default.
  if (text[0]) {
    switch (size) {
      case INI_INT: *static_cast<int*>(value) = atoi(text); break;
      case INI_UINT: *static_cast<unsigned*>(value) = (unsigned)atol(text); break;
      case INI_LONG: *static_cast<LONG*>(value) = (LONG)atol(text); break;
      case INI_ULONG: *static_cast<ULONG*>(value) = (ULONG)atol(text); break;
      default:
        if (size > 0) {
          strncpy(static_cast<char*>(value), text, (size_t)size - 1);
          static_cast<char*>(value)[size - 1] = 0;
        }
        break;
    }
    return TRUE;
  }
  // Without a default the caller's value stays as it was.
  if (!def) return TRUE;
  switch (size) {
    case INI_INT: *static_cast<int*>(value) = *static_cast<const int*>(def); break;
    case INI_UINT: *static_cast<unsigned*>(value) = *static_cast<const unsigned*>(def); break;
    case INI_LONG: *static_cast<LONG*>(value) = *static_cast<const LONG*>(def); break;
    case INI_ULONG: *static_cast<ULONG*>(value) = *static_cast<const ULONG*>(def); break;
    default:
      // A caller may pass the same buffer as value and default; strncpy must not copy onto itself.
      if (size > 0 && value != def) {
        strncpy(static_cast<char*>(value), static_cast<const char*>(def), (size_t)size - 1);
        static_cast<char*>(value)[size - 1] = 0;
      }
      break;
  }
  return TRUE;
}
