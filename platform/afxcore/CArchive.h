// A loading or storing stream of values over an open file. It keeps no
// buffer of its own: every value goes to (or comes from) the file at once,
// so writers that take the file itself (GetFile) and values written through
// the archive may be mixed freely; Flush is there for callers that expect it.
// A read past the end throws CArchiveException endOfFile.
#pragma once

#include <exception>
#include <string>
#include <type_traits>

#include "CFile.h"
#include "win32/Win32Types.h"

class CArchiveException : public std::exception {
 public:
  enum { none = 0, genericException = 1, readOnly = 2, endOfFile = 3, writeOnly = 4, badIndex = 5,
         badClass = 6, badSchema = 7 };
  explicit CArchiveException(int cause = none, const char* pszFileName = nullptr)
      : m_cause(cause), m_strFileName(pszFileName ? pszFileName : "") {}
  const char* what() const noexcept override { return "archive exception"; }
  int m_cause;
  std::string m_strFileName;
};

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };
  CArchive(CFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return !IsLoading(); }
  CFile* GetFile() const { return m_pFile; }
  void Flush() {}
  void Close() { m_pFile = nullptr; }

  // Fewer bytes than asked only at the end of the file.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nCount);

  template <typename T>
  CArchive& operator<<(T value) {
    static_assert(std::is_arithmetic_v<T>);
    Write(&value, sizeof value);  // little-endian, as the host
    return *this;
  }
  template <typename T>
  CArchive& operator>>(T& value) {
    static_assert(std::is_arithmetic_v<T>);
    ReadExactly(&value, sizeof value);
    return *this;
  }
  void ReadExactly(void* lpBuf, UINT nCount);

  // The document the archive belongs to (untyped here; the document layer
  // sets it).
  void* m_pDocument = nullptr;

 private:
  CFile* m_pFile;
  UINT m_nMode;
};
