// One RIFF WAVE file, read or written, as IFile (and IScatterFile while the
// disk cache has pages).
//
// Files it writes have a header page in front of the data, so that the
// data starts page-aligned for direct I/O (P = the system page size):
//   0 "RIFF", 4 data end - 8, 8 "WAVE", 12 "fmt ", 16 18, 20 the 18-byte
//   format, 38 "PAD ", 42 P - 54, zeros, P - 8 "data", P - 4 data bytes,
//   P the data; with direct I/O the data is followed by zeros to the next
//   multiple of P, headed by a "PAD " chunk when more than 8 bytes remain.
// An odd data length is followed by its pad byte, as RIFF wants.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CVirtualPages.h"
#include "IFile.h"

class CRiffWaveFile : public IFile, public IScatterFile {
public:
  CRiffWaveFile() = default;
  // Opens at once; IsOpen tells whether it worked.
  CRiffWaveFile(LPCSTR path, int mode, int blockAlign, LONG extra);
  virtual ~CRiffWaveFile();

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return ++m_cRef; }
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(Open)(LPCSTR path, int mode, int blockAlign, LONG extra) override;
  STDMETHOD(Close)() override;
  STDMETHOD_(BOOL, IsOpen)() override { return m_hFile >= 0; }
  STDMETHOD_(int, GetHandle)() override { return m_hFile; }
  STDMETHOD(GetWaveFormat)(WAVEFORMATEX* format, int size) override;
  STDMETHOD(SetWaveFormat)(const WAVEFORMATEX* format) override;
  STDMETHOD_(LONG, GetDuration)() override;
  STDMETHOD_(LONG, Seek)(LONG frames, int origin) override;
  STDMETHOD_(LONG, Read)(void* buffer, LONG frames) override;
  STDMETHOD_(LONG, Write)(const void* buffer, LONG frames) override;
  STDMETHOD_(LONG, ScatterRead)(void* dest, LONG frames, LPGATHERPROC callback, DWORD user) override;

  // Byte offset and size of the sample data in the file.
  LONGLONG GetDataOffset() const { return m_llDataOffset; }
  LONGLONG GetDataSize() const { return m_llDataSize; }

private:
  HRESULT ScanHeaders(int hFile, LONGLONG riffOffset);
  HRESULT FlushWriteBuffer();
  HRESULT FinishWrittenFile();
  // Bytes a read may take from the position: at most want, never past the data.
  LONGLONG Readable(LONGLONG want) const;
  bool UsesCache() const;
  LONG GatherCached(BYTE* dest, LONGLONG bytes, LPGATHERPROC callback, GATHERINFO* info);
  // Offline work on this thread reads a direct file through a second,
  // buffered descriptor of the same open file: -1 when it does not (or that
  // descriptor cannot be had), and the cache serves the read.
  int OfflineReadHandle();
  LONG GatherBuffered(int hFile, BYTE* dest, LONGLONG bytes, LPGATHERPROC callback, GATHERINFO* info);
  // Offline writes start the write-back of what they wrote, a stretch at a time.
  void WriteBehind();
  WORD BlockAlign() const;

  ULONG m_cRef = 1;
  int m_hFile = -1;
  int m_nMode = 0;
  bool m_bDirect = false;
  LONGLONG m_llDataOffset = 0;
  LONGLONG m_llDataSize = 0;     // read: the data chunk; write: bytes written so far
  LONGLONG m_llReserved = 0;     // write: bytes reserved at open
  LONGLONG m_llPos = 0;          // byte position in the file
  std::vector<BYTE> m_format;    // at least 18 bytes; empty until known
  std::unique_ptr<CVirtualPages> m_pWriteBuf;
  DWORD m_cbWriteFill = 0;
  int m_hBuffered = -1;          // read: the buffered descriptor of offline reads, opened on first use
  bool m_bNoBuffered = false;    // read: that descriptor could not be opened
  LONGLONG m_llWrittenBack = 0;  // write: the offset up to which write-back has been started
  std::string m_strCreated;      // write: the file's path
};
