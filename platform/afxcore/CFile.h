// A file of the operating system in the shape the system's readers and
// writers use: open by path with mode flags, read (a count of bytes, fewer at
// the end), write (all or a thrown CFileException), seek, position, length.
//
// Failures of Write, Seek, SetLength, Flush and of the constructor that opens
// are thrown as CFileException; Open reports them through its out argument
// instead. Read throws only for an error of the device, never at the end.
#pragma once

#include <string>

#include "CFileException.h"
#include "win32/Win32Types.h"

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile();
  // Opens or throws.
  CFile(const char* pszFileName, UINT nOpenFlags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(const char* pszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  virtual void Close();
  // Closes without throwing.
  virtual void Abort();

  virtual ULONGLONG GetPosition() const;
  // A negative resulting position throws badSeek; a position past the end is
  // allowed (a later write fills the gap with zeros).
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual void Flush();

  BOOL IsOpen() const { return m_hFile >= 0; }
  const std::string& GetFilePath() const { return m_strFileName; }
  // The descriptor; -1 when closed.
  int GetHandle() const { return m_hFile; }

 protected:
  int m_hFile;
  std::string m_strFileName;
};
