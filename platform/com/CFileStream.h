// A stream on a file of the operating system, reference counted (starts
// at 1): what a caller that wants an IStream over a file on disk hands on.
// Reads stop at the end of the file (S_FALSE with the count read); a write
// past the end extends it.
#pragma once

#include <string>

#include "Unknwn.h"

constexpr DWORD STGM_READ = 0x0;
constexpr DWORD STGM_WRITE = 0x1;
constexpr DWORD STGM_READWRITE = 0x2;
constexpr DWORD STGM_CREATE = 0x1000;

class CFileStream : public IStream {
public:
  // Opens the file (STGM_READ, STGM_WRITE or STGM_READWRITE; STGM_CREATE
  // makes it, or empties one that exists). STG_E_FILENOTFOUND,
  // STG_E_ACCESSDENIED or E_INVALIDARG, *out null, when it cannot be opened.
  static HRESULT Open(const char* path, DWORD mode, IStream** out);

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(Read)(void* buffer, ULONG size, ULONG* read) override;
  STDMETHOD(Write)(const void* buffer, ULONG size, ULONG* written) override;
  STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override;
  STDMETHOD(SetSize)(ULARGE_INTEGER size) override;
  STDMETHOD(Commit)(DWORD flags) override;
  STDMETHOD(Revert)() override { return S_OK; }

private:
  explicit CFileStream(int fd) : m_fd(fd) {}
  virtual ~CFileStream();

  int m_fd;
  volatile LONG m_ref = 1;
};

// The shell's name for CFileStream::Open.
HRESULT SHCreateStreamOnFile(LPCSTR path, DWORD mode, IStream** out);
