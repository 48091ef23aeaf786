// The exception a file object throws when an operation fails: the cause in
// the platform's terms, the operating system's error number and the file's
// name. Thrown by value and caught by reference.
#pragma once

#include <exception>
#include <string>

#include "win32/Win32Types.h"

class CFileException : public std::exception {
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  CFileException(int cause = none, LONG lOsError = -1, const char* pszFileName = nullptr);

  const char* what() const noexcept override;
  // The text a user is shown for the failure; FALSE (nothing written) when
  // the exception has none of its own and the caller's default applies.
  virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

  // The cause that an errno value stands for.
  static int OsErrorToException(int nErrno);
  [[noreturn]] static void ThrowOsError(int nErrno, const char* pszFileName = nullptr);
  [[noreturn]] static void Throw(int cause, const char* pszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  std::string m_strFileName;
};
