// Message texts of result codes: the system's texts of Win32 error codes and
// the message tables of libraries that carry one.
//
// On this platform a Win32 code stands for the errno it was mapped from, and
// its system text is that errno's text. A library with a message table (the
// filter-graph layer answers as "QUARTZ.DLL") registers a lookup under its
// module name; LoadLibraryEx of that name as a data file gives a handle for
// FormatMessage that FreeLibrary accepts and that loads no code.
#pragma once

#include "Win32Types.h"

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LANG_NEUTRAL = 0x00;
constexpr DWORD SUBLANG_DEFAULT = 0x01;
constexpr DWORD MAKELANGID(DWORD primary, DWORD sub) { return (sub << 10) | primary; }
constexpr LONG ERROR_MR_MID_NOT_FOUND = 317;

// Copies the text of messageId into buffer (at most size - 1 bytes and a
// zero) and returns its length; 0 with ERROR_MR_MID_NOT_FOUND when the
// source has no text for it. FROM_SYSTEM takes a Win32 code or an HRESULT of
// facility 7; FROM_HMODULE the message table of source (a handle of
// LoadLibraryEx). Inserts are never expanded; the language is ignored.
DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                    void* arguments);
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     void* arguments);

// A message table: the text of one id into buffer, its length (0: none).
typedef DWORD (*MessageTableLookup)(DWORD messageId, LPSTR buffer, DWORD size);
// Registers a library's message table under its module name ("QUARTZ.DLL";
// case does not matter). A second registration of a name replaces the first.
void RegisterMessageTable(LPCSTR moduleName, MessageTableLookup lookup);

// With LOAD_LIBRARY_AS_DATAFILE a registered message table's handle, else
// LoadLibrary of the name. Null with ERROR_MOD_NOT_FOUND when neither exists.
HMODULE LoadLibraryEx(LPCSTR name, HANDLE reserved, DWORD flags);
HMODULE LoadLibraryExA(LPCSTR name, HANDLE reserved, DWORD flags);
// Whether a handle is one of the message tables' (FreeLibrary lets it go).
BOOL IsMessageTableModule(HMODULE module);

// The errno a Win32 error code was mapped from (0 when none).
int ErrnoFromWin32(DWORD code);
