// One open registry key with typed readers that fall back to defaults and
// writers that do nothing when the key is not open. The application derives
// its own key class from it, which puts the application's root path in front
// of every sub-path.
#pragma once

#include <string>

#include "win32/Win32Registry.h"

// Hive codes of the first constructor.
constexpr int REGHIVE_LOCAL_MACHINE = -1;
constexpr int REGHIVE_CURRENT_USER = -2;
constexpr int REGHIVE_CLASSES_ROOT = -3;

class CRegKeyBase {
public:
  // Opens basePath, followed by "\" and subPath when subPath is not empty, in
  // the hive of the code; creates it when it cannot be opened and bCreate is
  // 1. Any other hive code, or a key that neither opens nor is created, leaves
  // the key null.
  CRegKeyBase(LPCSTR basePath, LPCSTR subPath, BOOL bCreate, int nHive);
  // The same under an already open parent key.
  CRegKeyBase(LPCSTR subPath, BOOL bCreate, HKEY hParent);
  virtual ~CRegKeyBase();
  CRegKeyBase(const CRegKeyBase&) = delete;
  CRegKeyBase& operator=(const CRegKeyBase&) = delete;

  HKEY GetHKey() const { return m_hKey; }
  BOOL IsOpen() const { return m_hKey != nullptr; }

  // REG_SZ with the text and its terminating zero.
  void SetString(LPCSTR name, LPCSTR text);
  // The value when it is REG_SZ and fits the buffer, else the default (cut to
  // the buffer); the length copied, without the zero.
  int GetString(LPCSTR name, LPCSTR defaultText, LPSTR buffer, int bufferSize);
  // The whole text of a REG_SZ value, of any length, else the default. Works
  // with any string class that takes a const char* by assignment.
  template <class S>
  void GetStringCS(LPCSTR name, LPCSTR defaultText, S& out) {
    std::string text;
    out = ReadString(name, text) ? text.c_str() : (defaultText ? defaultText : "");
  }

  // The registry result; 0 with a null key.
  LONG SetDword(LPCSTR name, DWORD value);
  // The value when it is REG_DWORD of 4 bytes, else the default.
  DWORD GetDword(LPCSTR name, DWORD defaultValue);

  LONG SetBinary(LPCSTR name, const void* data, DWORD size);
  // The stored size of a REG_BINARY value, else 0.
  DWORD GetBinarySize(LPCSTR name);
  // A REG_BINARY value of exactly size bytes fills the buffer and gives size
  // (0 when the read fails). One of another size leaves the buffer alone and
  // gives its stored size, so the caller compares the result with what it
  // asked for. A missing value, a value of another type or a null key: 0.
  DWORD GetBinary(LPCSTR name, void* buffer, DWORD size);

  // Deletes the named subkey of this key with everything below it.
  LONG DeleteSubKeyTree(LPCSTR name);

protected:
  // The whole text of a REG_SZ value; false when there is none.
  bool ReadString(LPCSTR name, std::string& text);

  HKEY m_hKey;     // null when the key was neither opened nor created
  BOOL m_bCreate;  // as given at construction
};

// Copies every value of the source key (name, type, data) into the
// destination, then every subkey, recursively. Returns the result of the last
// enumeration of subkeys (ERROR_NO_MORE_ITEMS after a complete copy), or the
// first enumeration error.
LONG CopyRegKeyTree(HKEY hSource, HKEY hDest);

// Deletes the named subkey of the parent with everything below it; the
// registry result (0 for success). An empty or missing name gives
// ERROR_BADKEY.
LONG DeleteRegKeyTree(HKEY hParent, LPCSTR name);
