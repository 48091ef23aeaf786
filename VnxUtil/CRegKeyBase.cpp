#include "CRegKeyBase.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

HKEY HiveOf(int nHive) {
  switch (nHive) {
    case REGHIVE_LOCAL_MACHINE:
      return HKEY_LOCAL_MACHINE;
    case REGHIVE_CURRENT_USER:
      return HKEY_CURRENT_USER;
    case REGHIVE_CLASSES_ROOT:
      return HKEY_CLASSES_ROOT;
    default:
      return nullptr;
  }
}

HKEY OpenOrCreate(HKEY parent, const std::string& path, BOOL bCreate) {
  if (!parent) return nullptr;
  HKEY key = nullptr;
  if (RegOpenKeyA(parent, path.c_str(), &key) == ERROR_SUCCESS) return key;
  key = nullptr;
  if (bCreate == 1 && RegCreateKeyA(parent, path.c_str(), &key) == ERROR_SUCCESS) return key;
  return nullptr;
}

// Names of values and subkeys, and classes, are read into buffers of this
// size (the platform's longest key name and its zero).
constexpr DWORD kNameBuffer = 256;

}  // namespace

CRegKeyBase::CRegKeyBase(LPCSTR basePath, LPCSTR subPath, BOOL bCreate, int nHive)
    : m_hKey(nullptr), m_bCreate(bCreate) {
  std::string path = basePath ? basePath : "";
  if (subPath && *subPath) path += std::string("\\") + subPath;
  m_hKey = OpenOrCreate(HiveOf(nHive), path, bCreate);
}

CRegKeyBase::CRegKeyBase(LPCSTR subPath, BOOL bCreate, HKEY hParent) : m_hKey(nullptr), m_bCreate(bCreate) {
  m_hKey = OpenOrCreate(hParent, subPath ? subPath : "", bCreate);
}

CRegKeyBase::~CRegKeyBase() {
  if (m_hKey) RegCloseKey(m_hKey);
}

void CRegKeyBase::SetString(LPCSTR name, LPCSTR text) {
  if (!m_hKey) return;
  if (!text) text = "";
  RegSetValueExA(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), (DWORD)std::strlen(text) + 1);
}

int CRegKeyBase::GetString(LPCSTR name, LPCSTR defaultText, LPSTR buffer, int bufferSize) {
  if (!buffer || bufferSize <= 0) return 0;
  if (m_hKey) {
    DWORD type = 0, cb = (DWORD)bufferSize;
    if (RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &cb) == ERROR_SUCCESS &&
        type == REG_SZ) {
      // A text stored without its zero still fits when there is room for one.
      if (cb > 0 && buffer[cb - 1] == 0) return (int)std::strlen(buffer);
      if (cb < (DWORD)bufferSize) {
        buffer[cb] = 0;
        return (int)std::strlen(buffer);
      }
    }
  }
  // The default is cut to the buffer rather than written past it.
  const char* def = defaultText ? defaultText : "";
  size_t n = std::strlen(def);
  if (n > (size_t)bufferSize - 1) n = (size_t)bufferSize - 1;
  std::memmove(buffer, def, n);
  buffer[n] = 0;
  return (int)n;
}

bool CRegKeyBase::ReadString(LPCSTR name, std::string& text) {
  if (!m_hKey) return false;
  DWORD type = 0, cb = 0;
  if (RegQueryValueExA(m_hKey, name, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS || type != REG_SZ) return false;
  std::vector<char> data;
  try {
    data.resize(cb + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  DWORD got = cb;
  if (RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  data[got] = 0;
  text = data.data();
  return true;
}

LONG CRegKeyBase::SetDword(LPCSTR name, DWORD value) {
  if (!m_hKey) return 0;
  return RegSetValueExA(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

DWORD CRegKeyBase::GetDword(LPCSTR name, DWORD defaultValue) {
  if (!m_hKey) return defaultValue;
  DWORD type = 0, value = 0, cb = sizeof value;
  if (RegQueryValueExA(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb) == ERROR_SUCCESS &&
      type == REG_DWORD && cb == sizeof value)
    return value;
  return defaultValue;
}

LONG CRegKeyBase::SetBinary(LPCSTR name, const void* data, DWORD size) {
  if (!m_hKey) return 0;
  return RegSetValueExA(m_hKey, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

DWORD CRegKeyBase::GetBinarySize(LPCSTR name) {
  if (!m_hKey) return 0;
  DWORD type = 0, cb = 0;
  if (RegQueryValueExA(m_hKey, name, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS || type != REG_BINARY) return 0;
  return cb;
}

DWORD CRegKeyBase::GetBinary(LPCSTR name, void* buffer, DWORD size) {
  if (!m_hKey) return 0;
  DWORD type = 0, stored = 0;
  if (RegQueryValueExA(m_hKey, name, nullptr, &type, nullptr, &stored) != ERROR_SUCCESS) return 0;
  // A value of another type would otherwise report success with the buffer
  // untouched whenever its size happened to match.
  if (type != REG_BINARY) return 0;
  if (stored != size || !buffer) return stored;
  DWORD got = size;
  if (RegQueryValueExA(m_hKey, name, nullptr, &type, static_cast<BYTE*>(buffer), &got) != ERROR_SUCCESS ||
      type != REG_BINARY || got != size)
    return 0;
  return size;
}

LONG CRegKeyBase::DeleteSubKeyTree(LPCSTR name) { return DeleteRegKeyTree(m_hKey, name); }

LONG CopyRegKeyTree(HKEY hSource, HKEY hDest) {
  char name[kNameBuffer];
  for (DWORD i = 0;; ++i) {
    DWORD cchName = kNameBuffer, type = 0, cb = 0;
    LONG rc = RegEnumValueA(hSource, i, name, &cchName, nullptr, &type, nullptr, &cb);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) {
      if (rc == ERROR_MORE_DATA) continue;  // a name too long for the buffer: that value is skipped
      break;
    }
    std::vector<BYTE> data;
    try {
      data.resize(cb ? cb : 1);
    } catch (const std::bad_alloc&) {
      continue;
    }
    DWORD got = cb;
    if (RegQueryValueExA(hSource, name, nullptr, &type, data.data(), &got) != ERROR_SUCCESS) continue;
    RegSetValueExA(hDest, name, 0, type, data.data(), got);
  }

  for (DWORD i = 0;; ++i) {
    char cls[kNameBuffer];
    DWORD cchName = kNameBuffer, cchClass = kNameBuffer;
    FILETIME written;
    LONG rc = RegEnumKeyExA(hSource, i, name, &cchName, nullptr, cls, &cchClass, &written);
    if (rc != ERROR_SUCCESS) return rc;
    HKEY from = nullptr, to = nullptr;
    if (RegOpenKeyExA(hSource, name, 0, KEY_READ, &from) != ERROR_SUCCESS) continue;
    DWORD disposition = 0;
    if (RegCreateKeyExA(hDest, name, 0, cls, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &to, &disposition) ==
        ERROR_SUCCESS) {
      CopyRegKeyTree(from, to);
      RegCloseKey(to);
    }
    RegCloseKey(from);
  }
}

LONG DeleteRegKeyTree(HKEY hParent, LPCSTR name) {
  OSVERSIONINFO info;
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionEx(&info);
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    // That family deletes a whole tree in one call.
    if (!hParent) return ERROR_BADKEY;
    return RegDeleteKeyA(hParent, name);
  }
  if (!name || !*name) return ERROR_BADKEY;
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExA(hParent, name, 0, DELETE | KEY_ENUMERATE_SUB_KEYS, &key);
  if (rc != ERROR_SUCCESS) return rc;
  for (;;) {
    char sub[kNameBuffer];
    DWORD cch = kNameBuffer;
    rc = RegEnumKeyExA(key, 0, sub, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_SUCCESS) {
      rc = DeleteRegKeyTree(key, sub);
      if (rc != ERROR_SUCCESS) break;
      continue;
    }
    if (rc == ERROR_NO_MORE_ITEMS) {
      RegCloseKey(key);
      return RegDeleteKeyA(hParent, name);
    }
    break;
  }
  RegCloseKey(key);
  return rc;
}
