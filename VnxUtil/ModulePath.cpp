#include "ModulePath.h"

#include <cstring>

#include "win32/Win32Module.h"

BOOL GetModulePathOf(LPCSTR modulePath, LPSTR buffer, int size, LPCSTR name) {
  if (!modulePath || !buffer || size < 1)
    return FALSE;
  size_t len = strlen(modulePath);
  if (len + 1 > (size_t)size)
    return FALSE;
  if (name && len + strlen(name) + 1 > (size_t)size)
    return FALSE;
  if (buffer != modulePath)
    memmove(buffer, modulePath, len + 1);
  char* slash = strrchr(buffer, '/');
  if (!slash) {
    if (name)
      memmove(buffer, name, strlen(name) + 1);
    else
      buffer[0] = 0;
    return TRUE;
  }
  if (!name) {
    // A module in the root keeps the root's slash.
    slash[slash == buffer ? 1 : 0] = 0;
    return TRUE;
  }
  memmove(slash + 1, name, strlen(name) + 1);
  return TRUE;
}

BOOL GetModulePath(HINSTANCE module, LPSTR buffer, int size, LPCSTR name) {
  if (!buffer || size < 1)
    return FALSE;
  DWORD n = GetModuleFileNameA(module, buffer, (DWORD)size);
  // A module that is not loaded, or whose file name was cut to fit, has no
  // folder to give: refuse rather than build a path from a wrong one.
  if (n == 0 || n >= (DWORD)size) {
    buffer[0] = 0;
    return FALSE;
  }
  return GetModulePathOf(buffer, buffer, size, name);
}

BOOL MakePath(LPSTR buffer, int size, LPCSTR directory, LPCSTR name, LPCSTR extension) {
  if (!buffer || !directory || size < 1)
    return FALSE;
  if (!name)
    name = "";
  size_t dirLen = strlen(directory), nameLen = strlen(name), extLen = extension ? strlen(extension) : 0;
  if (dirLen + nameLen + extLen + 1 + 2 > (size_t)size)
    return FALSE;
  char* p = buffer;
  memmove(p, directory, dirLen);
  p += dirLen;
  if (dirLen == 0 || directory[dirLen - 1] != '/')
    *p++ = '/';
  memcpy(p, name, nameLen);
  p += nameLen;
  if (extLen > 0) {
    if (extension[0] != '.')
      *p++ = '.';
    memcpy(p, extension, extLen);
    p += extLen;
  }
  *p = 0;
  return TRUE;
}
