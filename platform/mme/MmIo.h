// Buffered multimedia file I/O in the shape of the platform's mmio functions:
// a handle over a disk file, a block of memory, or any store reached through
// an I/O procedure of the caller's, and the walking of RIFF chunks in it
// (descend into a chunk, ascend out of it, create one whose size is filled in
// when it is ascended out of).
//
// Sizes in chunk headers are little-endian 32-bit values; a chunk's data is
// followed by a pad byte when its size is odd. Positions are byte offsets
// from the start of the store. A handle is used by one thread at a time.
#pragma once

#include "win32/Win32Types.h"

typedef UINT MMRESULT;
typedef DWORD FOURCC;
typedef struct HMMIO__* HMMIO;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return (FOURCC)(BYTE)a | ((FOURCC)(BYTE)b << 8) | ((FOURCC)(BYTE)c << 16) | ((FOURCC)(BYTE)d << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC FOURCC_DOS = mmioFOURCC('D', 'O', 'S', ' ');
constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');

// Error codes of the mmio functions (0 is success).
constexpr MMRESULT MMIOERR_FILENOTFOUND = 257;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = 258;
constexpr MMRESULT MMIOERR_CANNOTOPEN = 259;
constexpr MMRESULT MMIOERR_CANNOTCLOSE = 260;
constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
constexpr MMRESULT MMIOERR_CANNOTWRITE = 262;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
constexpr MMRESULT MMIOERR_CANNOTEXPAND = 264;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;

// Open flags.
constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_EXIST = 0x00004000;
// Descend, ascend and chunk flags.
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr UINT MMIO_CREATERIFF = 0x0020;
constexpr UINT MMIO_CREATELIST = 0x0040;
constexpr DWORD MMIO_DIRTY = 0x10000000;

// Messages to an I/O procedure. lParam1/lParam2: READ and WRITE a buffer
// and a count (the bytes moved, -1 on error); SEEK an offset and an origin
// (SEEK_SET 0, SEEK_CUR 1, SEEK_END 2; the new position, -1 on error);
// OPEN the file name and flags (0 on success); CLOSE (0 on success).
constexpr UINT MMIOM_READ = 0;
constexpr UINT MMIOM_WRITE = 1;
constexpr UINT MMIOM_SEEK = 2;
constexpr UINT MMIOM_OPEN = 3;
constexpr UINT MMIOM_CLOSE = 4;

struct MMIOINFO;
typedef MMIOINFO* LPMMIOINFO;
typedef LRESULT (*LPMMIOPROC)(LPSTR lpmmioinfo, UINT uMsg, LPARAM lParam1, LPARAM lParam2);

struct MMIOINFO {
  DWORD dwFlags;
  FOURCC fccIOProc;     // FOURCC_MEM for memory, 0 for a disk file or pIOProc
  LPMMIOPROC pIOProc;   // the caller's procedure, called with this record
  UINT wErrorRet;       // why mmioOpen failed
  char* pchBuffer;       // FOURCC_MEM: the caller's block (not owned)
  LONG cchBuffer;       // FOURCC_MEM: its size in bytes
  LONG lDiskOffset;     // current position
  DWORD_PTR adwInfo[3]; // the I/O procedure's own state (e.g. its object)
};

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;         // bytes of data, pad byte not counted
  FOURCC fccType;       // form or list type of RIFF and LIST chunks
  DWORD dwDataOffset;   // position of the data (of the form type for RIFF/LIST)
  DWORD dwFlags;        // MMIO_DIRTY: the size is filled in on ascending
};
typedef MMCKINFO* LPMMCKINFO;

// Opens a disk file by name, a memory block (info->fccIOProc FOURCC_MEM) or
// a store of the caller's (info->pIOProc). Null on failure, with the reason
// in info->wErrorRet when info is given.
HMMIO mmioOpen(LPSTR pszFileName, LPMMIOINFO pInfo, DWORD dwOpenFlags);
MMRESULT mmioClose(HMMIO h, UINT uFlags);
// Bytes read (fewer at the end), -1 on error.
LONG mmioRead(HMMIO h, char* pch, LONG cch);
// Bytes written, -1 on error.
LONG mmioWrite(HMMIO h, const char* pch, LONG cch);
// The new position, -1 on error.
LONG mmioSeek(HMMIO h, LONG lOffset, int iOrigin);
// Reads the chunk header at the position into *pck. MMIO_FINDCHUNK,
// MMIO_FINDRIFF and MMIO_FINDLIST search (within pParent when given) for the
// chunk of pck->ckid, or of id RIFF/LIST with pck->fccType. Leaves the
// position at the chunk's data (after the form type for RIFF and LIST).
MMRESULT mmioDescend(HMMIO h, LPMMCKINFO pck, const MMCKINFO* pParent, UINT uFlags);
// Leaves the chunk: a dirty chunk's size is written first and its pad byte
// added; the position becomes the end of the chunk and its pad byte.
MMRESULT mmioAscend(HMMIO h, LPMMCKINFO pck, UINT uFlags);
// Writes a chunk header with size 0 (and the form type with MMIO_CREATERIFF
// or MMIO_CREATELIST) and marks the chunk dirty.
MMRESULT mmioCreateChunk(HMMIO h, LPMMCKINFO pck, UINT uFlags);
