// A file object over a stream, so that readers and writers made for files
// (the song loader) work on a stream a plug-in or a caller hands them.
//
// The file owns one reference to its stream: Attach takes over the caller's
// reference, Close (and the destructor) releases it, Detach hands it back.
// Failures of the stream are thrown as CFileException, as CFile throws them:
// a failed read as hardIO, a short write as diskFull, a bad seek as badSeek.
#pragma once

#include "CFile.h"
#include "Unknwn.h"

class COleStreamFile : public CFile {
 public:
  explicit COleStreamFile(IStream* pStream = nullptr);
  ~COleStreamFile() override;

  void Attach(IStream* pStream);
  IStream* Detach();
  IStream* GetStream() const { return m_pStream; }

  // A stream file opens no path: Open fails with badPath.
  BOOL Open(const char*, UINT, CFileException* pError = nullptr) override;
  void Close() override;
  void Abort() override;
  ULONGLONG GetPosition() const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG dwNewLen) override;
  void Flush() override;

 private:
  IStream* m_pStream;
};
