// A file in memory, for the clipboard and for data embedded in other files.
// Its own buffer grows by nGrowBytes; a buffer attached with a grow size of
// 0 never grows, and a write past its end throws diskFull. Its own buffer
// is a large block (Win32LargeBlock.h): a big one grows without a copy.
#pragma once

#include "CFile.h"

class CMemFile : public CFile {
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  // Attaches a caller's buffer of nBufferSize bytes holding that many bytes
  // of file; the caller keeps it (Detach hands it back).
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // The buffer, which the caller then owns (free with free()); the file is
  // empty afterwards.
  BYTE* Detach();
  // Replaces the contents with the bytes of file from its start to its end,
  // read in large blocks, and seeks to the start: a parser then reads from
  // memory instead of making a system call per field. Throws as file.Read
  // does; a file too large for memory throws diskFull.
  void LoadFrom(CFile& file);

  BOOL Open(const char*, UINT, CFileException* pError = nullptr) override;
  void Close() override;
  void Abort() override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override {}

  const BYTE* GetBufferPtr() const { return m_lpBuffer; }

 private:
  void GrowFile(size_t nNewLen);
  void Free();

  UINT m_nGrowBytes;
  size_t m_nPosition;
  size_t m_nBufferSize;
  size_t m_nFileSize;
  BYTE* m_lpBuffer;
  bool m_bAutoDelete;
  bool m_bLargeBlock;  // m_lpBuffer is LargeBlockAlloc's, of m_nBufferSize bytes
};
