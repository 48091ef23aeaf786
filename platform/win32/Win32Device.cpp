#include "Win32Device.h"

#include <cstring>

namespace {
constexpr DWORD kErrorInvalidName = 123;
}

HANDLE CreateFile(LPCSTR name, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
  if (name && std::strncmp(name, "\\\\.\\", 4) == 0) {
    SetLastError((DWORD)ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(kErrorInvalidName);
  return INVALID_HANDLE_VALUE;
}
