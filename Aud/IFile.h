// One open wave file as the engine reads and writes it, and its scatter-read
// face. Slot order is the contract. Positions and counts are in frames of
// the file's format (block align bytes each) from the start of its data.
#pragma once

#include "com/Unknwn.h"
#include "mme/MmReg.h"

// Open mode bits.
constexpr int AUDFILE_READ = 1;     // an existing RIFF WAVE file: its headers are read
constexpr int AUDFILE_SHARED = 2;   // no meaning of its own; refused without AUDFILE_CREATE
constexpr int AUDFILE_CREATE = 4;   // a new file to create and write
constexpr int AUDFILE_DIRECT = 8;   // direct I/O: reads through the engine's page cache,
                                    // writes through a page-aligned write buffer

class IFile : public IUnknown {
public:
  // extra: for reading, the byte offset of the RIFF form inside the file;
  // for writing, the frames to reserve.
  STDMETHOD(Open)(LPCSTR path, int mode, int blockAlign, LONG extra) = 0;
  STDMETHOD(Close)() = 0;
  STDMETHOD_(BOOL, IsOpen)() = 0;
  // The file descriptor, -1 when closed.
  STDMETHOD_(int, GetHandle)() = 0;
  // Copies min(size, 18 + cbSize) bytes; E_FAIL without a format.
  STDMETHOD(GetWaveFormat)(WAVEFORMATEX* format, int size) = 0;
  STDMETHOD(SetWaveFormat)(const WAVEFORMATEX* format) = 0;
  // Data bytes / block align; -1 without a format.
  STDMETHOD_(LONG, GetDuration)() = 0;
  // origin 0 from the data start, 1 from the position, 2 back from the data
  // end; the new position, or -1 (position unchanged) before the data.
  STDMETHOD_(LONG, Seek)(LONG frames, int origin) = 0;
  // The frames delivered; reads stop at the end of the data.
  STDMETHOD_(LONG, Read)(void* buffer, LONG frames) = 0;
  // The frames taken; 0 when a write fails.
  STDMETHOD_(LONG, Write)(const void* buffer, LONG frames) = 0;

protected:
  ~IFile() = default;
};

// One piece of a scatter read: the frames lie in a cache page and are valid
// only during the callback.
struct GATHERINFO {
  DWORD dwUser;           // the caller's value
  LONG lFramesDone;       // frames delivered before this piece
  LONG lFramesRequested;
  LONG lFramesPiece;      // frames in this piece
  const BYTE* pPiece;
  void* pDest;            // the caller's destination
};
// A negative result ends the read with -1.
typedef LONG (*LPGATHERPROC)(GATHERINFO* info);

class IScatterFile : public IUnknown {
public:
  // Like IFile::Read, but each piece goes to the callback instead of being
  // copied; the frames delivered, or -1.
  STDMETHOD_(LONG, ScatterRead)(void* dest, LONG frames, LPGATHERPROC callback, DWORD user) = 0;

protected:
  ~IScatterFile() = default;
};
