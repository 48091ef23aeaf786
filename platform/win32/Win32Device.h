// Opening devices by name in the device namespace ("\\.\NAME"), as a
// program opens a kernel driver. This system has no such drivers: every
// such open fails (ERROR_FILE_NOT_FOUND) without touching the file system.
// Other names are not devices and are refused (ERROR_INVALID_NAME).
#pragma once

#include "Win32Types.h"

constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
constexpr DWORD OPEN_EXISTING = 3;

HANDLE CreateFile(LPCSTR name, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                  HANDLE templateFile);
