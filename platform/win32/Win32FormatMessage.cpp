/*
 * Turns result codes into text from two sources: lookups that libraries register by module name,
 * and strerror for Win32 codes that map to an errno. RegisterMessageTable fills one map,
 * LoadLibraryEx hands out the address of a map entry as the module handle, and FormatMessage finds
 * that entry again by comparing addresses. A table therefore has to be registered before its name
 * is loaded as a data file. One mutex guards the map.
 */
#include "Win32FormatMessage.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "Win32Module.h"

namespace {

struct CMessageTable {
  MessageTableLookup lookup;
};

std::mutex g_tablesLock;
// By upper-case module name. Entries are never erased, so a handle (the
// entry's address) stays valid for the run.
std::map<std::string, CMessageTable>& Tables() {
  static std::map<std::string, CMessageTable> tables;
  return tables;
}

std::string Upper(LPCSTR s) {
  std::string u = s ? s : "";
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return u;
}

// Cuts the text to fit: with size 5, "Input" is stored as "Inpu" plus the zero and 4 is returned.
// The test for size 0 also keeps size - 1 from wrapping around.
DWORD CopyText(const char* text, LPSTR buffer, DWORD size) {
  if (!text || !*text || !buffer || size == 0) return 0;
  size_t n = std::strlen(text);
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  return (DWORD)n;
}

}  // namespace

int ErrnoFromWin32(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_CANTREAD:
    case ERROR_CANTWRITE:
      return EIO;
    case ERROR_INVALID_PARAMETER:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_INSUFFICIENT_BUFFER:
    case ERROR_MORE_DATA:
      return ERANGE;
    case 39:   // ERROR_HANDLE_DISK_FULL
    case 112:  // ERROR_DISK_FULL
      return ENOSPC;
    case 32:   // ERROR_SHARING_VIOLATION
      return EBUSY;
    default:
      return 0;
  }
}

void RegisterMessageTable(LPCSTR moduleName, MessageTableLookup lookup) {
  std::lock_guard<std::mutex> lock(g_tablesLock);
  // Registering a name again changes its entry in place, so handles already given out use the new
  // lookup from then on.
  Tables()[Upper(moduleName)] = CMessageTable{lookup};
}

BOOL IsMessageTableModule(HMODULE module) {
  if (!module) return FALSE;
  std::lock_guard<std::mutex> lock(g_tablesLock);
  // Compares addresses only and never dereferences module, so a handle of any other kind may be
  // passed.
  for (auto& kv : Tables())
    if ((HMODULE)&kv.second == module) return TRUE;
  return FALSE;
}

HMODULE LoadLibraryEx(LPCSTR name, HANDLE, DWORD flags) {
  if (flags & LOAD_LIBRARY_AS_DATAFILE) {
    std::lock_guard<std::mutex> lock(g_tablesLock);
    auto it = Tables().find(Upper(name));
    if (it != Tables().end()) return (HMODULE)&it->second;
  }
  HMODULE h = LoadLibrary(name);
  if (!h) SetLastError(ERROR_MOD_NOT_FOUND);
  return h;
}

HMODULE LoadLibraryExA(LPCSTR name, HANDLE reserved, DWORD flags) { return LoadLibraryEx(name, reserved, flags); }

DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*) {
  if (buffer && size) buffer[0] = 0;
  DWORD n = 0;
  if (flags & FORMAT_MESSAGE_FROM_HMODULE) {
    // The lookup is copied out and called after the lock is released, so it may itself call the
    // functions here that take this non-recursive mutex.
    MessageTableLookup lookup = nullptr;
    {
      std::lock_guard<std::mutex> lock(g_tablesLock);
      for (auto& kv : Tables())
        if ((LPCVOID)&kv.second == source) lookup = kv.second.lookup;
    }
    if (lookup && buffer && size) n = lookup(messageId, buffer, size);
  } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    // An HRESULT of facility 7 carries the Win32 code in its low word.
    DWORD code = messageId;
    // 0x80070005 becomes 5, ERROR_ACCESS_DENIED, and gets the text of EACCES. An HRESULT of
    // another facility stays whole.
    if ((messageId & 0xFFFF0000u) == 0x80070000u) code = messageId & 0xFFFF;
    if (code == 0) {
      n = CopyText("The operation completed successfully.", buffer, size);
    } else if (int e = ErrnoFromWin32(code)) {
      n = CopyText(std::strerror(e), buffer, size);
    }
  }
  if (n == 0) SetLastError(ERROR_MR_MID_NOT_FOUND);
  return n;
}

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     void* arguments) {
  return FormatMessage(flags, source, messageId, languageId, buffer, size, arguments);
}
