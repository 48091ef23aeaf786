/*
 * Implements the mmio calls over three kinds of store: disk files, a caller's memory block and a
 * caller's I/O procedure. The public functions check their arguments and pass a message through
 * Send, which picks the store's handler. The handle's lDiskOffset is the position they share; it
 * is updated after a transfer or seek succeeds, not by the built-in handlers. The chunk functions
 * are built on read, write and seek alone, so they work alike on each kind of store. Chunks being
 * written must be ascended innermost first, since an outer chunk's size is measured from the
 * position at its own ascent.
 */
#include "MmIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

struct HMMIO__ {
  MMIOINFO info;
  int fd = -1;  // disk files
};

namespace {

// Disk files: transfers use the descriptor's own kernel offset, which runs beside lDiskOffset.
LRESULT DosProc(HMMIO h, UINT msg, LPARAM a, LPARAM b) {
  switch (msg) {
    case MMIOM_READ: {
      ssize_t n = ::read(h->fd, reinterpret_cast<void*>(a), (size_t)b);
      return n < 0 ? -1 : (LRESULT)n;
    }
    case MMIOM_WRITE: {
      const char* p = reinterpret_cast<const char*>(a);
      LONG left = (LONG)b;
      // write may take only part of the data, so the rest is sent again; a result of 0 counts as
      // failure, or the loop could spin forever.
      while (left > 0) {
        ssize_t n = ::write(h->fd, p, (size_t)left);
        if (n <= 0) return -1;
        p += n;
        left -= (LONG)n;
      }
      return b;
    }
    case MMIOM_SEEK: {
      off_t r = ::lseek(h->fd, (off_t)a, (int)b);
      return r < 0 || r > 0x7FFFFFFF ? -1 : (LRESULT)r;
    }
    case MMIOM_CLOSE:
      return ::close(h->fd) == 0 ? 0 : -1;
  }
  return -1;
}

// Memory: a fixed block of the caller's; reads stop and writes fail at its end.
LRESULT MemProc(HMMIO h, UINT msg, LPARAM a, LPARAM b) {
  MMIOINFO& i = h->info;
  LONG size = i.cchBuffer;
  switch (msg) {
    case MMIOM_READ: {
      LONG n = (LONG)b;
      // A seek may go past the block's end; reading there gives 0 bytes. With size 100 and
      // position 96, a read of 10 returns 4, while a write of 10 fails and stores nothing.
      if (i.lDiskOffset >= size) return 0;
      if (n > size - i.lDiskOffset) n = size - i.lDiskOffset;
      std::memcpy(reinterpret_cast<void*>(a), i.pchBuffer + i.lDiskOffset, (size_t)n);
      return n;
    }
    case MMIOM_WRITE: {
      LONG n = (LONG)b;
      if (i.lDiskOffset > size || n > size - i.lDiskOffset) return -1;
      std::memcpy(i.pchBuffer + i.lDiskOffset, reinterpret_cast<const void*>(a), (size_t)n);
      return n;
    }
    case MMIOM_SEEK: {
      LONGLONG base = b == SEEK_SET ? 0 : b == SEEK_CUR ? i.lDiskOffset : size;
      LONGLONG to = base + (LONGLONG)a;
      return to < 0 || to > 0x7FFFFFFF ? -1 : (LRESULT)to;
    }
    case MMIOM_CLOSE:
      return 0;
  }
  return -1;
}

// A caller's procedure wins over fccIOProc. It gets the handle's own record, so what it keeps in
// adwInfo lasts from call to call.
LRESULT Send(HMMIO h, UINT msg, LPARAM a, LPARAM b) {
  if (h->info.pIOProc) return h->info.pIOProc(reinterpret_cast<LPSTR>(&h->info), msg, a, b);
  if (h->info.fccIOProc == FOURCC_MEM) return MemProc(h, msg, a, b);
  return DosProc(h, msg, a, b);
}

// A short read counts as failure, though the position has moved by what was read.
BOOL ReadExact(HMMIO h, void* p, LONG n) { return mmioRead(h, static_cast<char*>(p), n) == n; }

// Built byte by byte, so the host's byte order does not matter: 24 00 01 00 (hex) gives
// 0x00010024.
DWORD Le32(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24); }

}  // namespace

HMMIO mmioOpen(LPSTR pszFileName, LPMMIOINFO pInfo, DWORD dwOpenFlags) {
  HMMIO h = new (std::nothrow) HMMIO__;
  if (!h) {
    if (pInfo) pInfo->wErrorRet = MMIOERR_OUTOFMEMORY;
    return nullptr;
  }
  // Without pInfo the zeroed record selects a disk file.
  std::memset(&h->info, 0, sizeof h->info);
  if (pInfo) {
    // The handle works on a copy; the caller's record gets only wErrorRet afterwards. A memory
    // block is not copied and must outlive the handle.
    h->info = *pInfo;
    pInfo->wErrorRet = 0;
  }
  h->info.dwFlags = dwOpenFlags;
  h->info.lDiskOffset = 0;
  MMRESULT err = 0;
  if (h->info.pIOProc) {
    if (h->info.pIOProc(reinterpret_cast<LPSTR>(&h->info), MMIOM_OPEN, reinterpret_cast<LPARAM>(pszFileName),
                        (LPARAM)dwOpenFlags) != 0)
      err = MMIOERR_CANNOTOPEN;
  } else if (h->info.fccIOProc == FOURCC_MEM) {
    if (!h->info.pchBuffer || h->info.cchBuffer < 0) err = MMIOERR_CANNOTOPEN;
  } else {
    if (!pszFileName) {
      err = MMIOERR_CANNOTOPEN;
    } else if (dwOpenFlags & MMIO_EXIST) {
      struct stat st;
      // Null is returned either way; the answer is in wErrorRet, 0 when the path exists.
      err = ::stat(pszFileName, &st) == 0 ? 0 : MMIOERR_FILENOTFOUND;
      delete h;
      if (pInfo) pInfo->wErrorRet = err;
      return nullptr;  // a test for existence opens nothing
    } else {
      int mode = (dwOpenFlags & MMIO_READWRITE) ? O_RDWR : (dwOpenFlags & MMIO_WRITE) ? O_WRONLY : O_RDONLY;
      if (dwOpenFlags & MMIO_CREATE) mode |= O_CREAT | O_TRUNC;
      h->fd = ::open(pszFileName, mode | O_CLOEXEC, 0666);
      if (h->fd < 0) err = (dwOpenFlags & MMIO_CREATE) ? MMIOERR_CANNOTOPEN : MMIOERR_FILENOTFOUND;
    }
  }
  if (err) {
    if (pInfo) pInfo->wErrorRet = err;
    delete h;
    return nullptr;
  }
  return h;
}

// The handle is freed even when the store reports a failed close, so it must not be used again.
MMRESULT mmioClose(HMMIO h, UINT) {
  if (!h) return MMIOERR_CANNOTCLOSE;
  LRESULT r = Send(h, MMIOM_CLOSE, 0, 0);
  delete h;
  return r == 0 ? 0 : MMIOERR_CANNOTCLOSE;
}

LONG mmioRead(HMMIO h, char* pch, LONG cch) {
  if (!h || cch < 0 || (cch && !pch)) return -1;
  LRESULT n = Send(h, MMIOM_READ, reinterpret_cast<LPARAM>(pch), cch);
  if (n < 0 || n > cch) return -1;
  // The position advances here, so a procedure that also advanced lDiskOffset would count the
  // bytes twice.
  h->info.lDiskOffset += (LONG)n;
  return (LONG)n;
}

LONG mmioWrite(HMMIO h, const char* pch, LONG cch) {
  if (!h || cch < 0 || (cch && !pch)) return -1;
  LRESULT n = Send(h, MMIOM_WRITE, reinterpret_cast<LPARAM>(pch), cch);
  // All or nothing: a short count is an error and leaves lDiskOffset as it was.
  if (n != cch) return -1;
  h->info.lDiskOffset += cch;
  return cch;
}

LONG mmioSeek(HMMIO h, LONG lOffset, int iOrigin) {
  if (!h || iOrigin < SEEK_SET || iOrigin > SEEK_END) return -1;
  // Custom procedures see absolute seeks only, so their store and this
  // handle can never disagree on where "current" is.
  LONGLONG to = lOffset;
  LRESULT r;
  if (iOrigin == SEEK_CUR) {
    // At position 100 an offset of -8 becomes an absolute seek to 92; 64-bit arithmetic keeps the
    // sum from overflowing.
    to = (LONGLONG)h->info.lDiskOffset + lOffset;
    if (to < 0 || to > 0x7FFFFFFF) return -1;
    r = Send(h, MMIOM_SEEK, (LPARAM)to, SEEK_SET);
  } else {
    // SEEK_END is passed on, because the store knows its length and the handle does not.
    r = Send(h, MMIOM_SEEK, (LPARAM)lOffset, iOrigin);
  }
  if (r < 0 || r > 0x7FFFFFFF) return -1;
  h->info.lDiskOffset = (LONG)r;
  return (LONG)r;
}

MMRESULT mmioDescend(HMMIO h, LPMMCKINFO pck, const MMCKINFO* pParent, UINT uFlags) {
  if (!h || !pck) return MMIOERR_CANNOTREAD;
  FOURCC want = pck->ckid, wantType = pck->fccType;
  BOOL bFind = (uFlags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) != 0;
  if (uFlags & MMIO_FINDRIFF) want = FOURCC_RIFF;
  if (uFlags & MMIO_FINDLIST) want = FOURCC_LIST;
  LONGLONG end = 0x7FFFFFFF;
  // A parent with data at 8 and size 36 ends the search at 44.
  if (pParent) end = (LONGLONG)pParent->dwDataOffset + pParent->cksize;
  for (;;) {
    LONGLONG at = h->info.lDiskOffset;
    if (at + 8 > end) return bFind ? MMIOERR_CHUNKNOTFOUND : MMIOERR_CANNOTREAD;
    BYTE hdr[8];
    if (!ReadExact(h, hdr, 8)) return bFind ? MMIOERR_CHUNKNOTFOUND : MMIOERR_CANNOTREAD;
    MMCKINFO ck{};
    ck.ckid = Le32(hdr);
    ck.cksize = Le32(hdr + 4);
    ck.dwDataOffset = (DWORD)(at + 8);
    BOOL bForm = ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_LIST;
    // Reading the form type leaves the position at the first child, ready for the next descend.
    if (bForm) {
      BYTE t[4];
      if (ck.cksize < 4 || !ReadExact(h, t, 4)) return bFind ? MMIOERR_CHUNKNOTFOUND : MMIOERR_CANNOTREAD;
      ck.fccType = Le32(t);
    }
    // Without a find flag the first header is taken, whatever its id.
    BOOL bMatch = !bFind || (ck.ckid == want && (!(uFlags & (MMIO_FINDRIFF | MMIO_FINDLIST)) || ck.fccType == wantType));
    if (bMatch) {
      *pck = ck;
      return 0;
    }
    // Counted from the data offset, since a form type may have been read already. Data at 20 with
    // size 5 puts the next header at 26, pad byte included.
    LONGLONG next = (LONGLONG)ck.dwDataOffset + ck.cksize + (ck.cksize & 1);
    if (next > end || next > 0x7FFFFFFF || mmioSeek(h, (LONG)next, SEEK_SET) < 0) return MMIOERR_CHUNKNOTFOUND;
  }
}

MMRESULT mmioAscend(HMMIO h, LPMMCKINFO pck, UINT) {
  if (!h || !pck) return MMIOERR_CANNOTSEEK;
  if (pck->dwFlags & MMIO_DIRTY) {
    // The current position is taken as the chunk's end, so the caller must stand after the last
    // byte written. Data at 20 and position 25 give size 5, stored at 16; the pad byte goes to 25.
    LONG endPos = h->info.lDiskOffset;
    if (endPos < (LONG)pck->dwDataOffset) return MMIOERR_CANNOTSEEK;
    DWORD size = (DWORD)endPos - pck->dwDataOffset;
    BYTE le[4] = {(BYTE)size, (BYTE)(size >> 8), (BYTE)(size >> 16), (BYTE)(size >> 24)};
    if (mmioSeek(h, (LONG)pck->dwDataOffset - 4, SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
    if (mmioWrite(h, reinterpret_cast<const char*>(le), 4) != 4) return MMIOERR_CANNOTWRITE;
    if (mmioSeek(h, endPos, SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
    if (size & 1) {
      char pad = 0;
      if (mmioWrite(h, &pad, 1) != 1) return MMIOERR_CANNOTWRITE;
    }
    pck->cksize = size;
    // Once clean, a further ascend only seeks past the chunk.
    pck->dwFlags &= ~MMIO_DIRTY;
    return 0;
  }
  LONGLONG next = (LONGLONG)pck->dwDataOffset + pck->cksize + (pck->cksize & 1);
  if (next > 0x7FFFFFFF || mmioSeek(h, (LONG)next, SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
  return 0;
}

MMRESULT mmioCreateChunk(HMMIO h, LPMMCKINFO pck, UINT uFlags) {
  if (!h || !pck) return MMIOERR_CANNOTWRITE;
  if (uFlags & MMIO_CREATERIFF) pck->ckid = FOURCC_RIFF;
  if (uFlags & MMIO_CREATELIST) pck->ckid = FOURCC_LIST;
  BYTE hdr[12];
  FOURCC id = pck->ckid, t = pck->fccType;
  for (int i = 0; i < 4; i++) {
    hdr[i] = (BYTE)(id >> (8 * i));
    hdr[4 + i] = 0;
    hdr[8 + i] = (BYTE)(t >> (8 * i));
  }
  LONG n = (uFlags & (MMIO_CREATERIFF | MMIO_CREATELIST)) ? 12 : 8;
  LONG at = h->info.lDiskOffset;
  if (mmioWrite(h, reinterpret_cast<const char*>(hdr), n) != n) return MMIOERR_CANNOTWRITE;
  pck->cksize = 0;
  // The form type lies inside the data, so an otherwise empty RIFF chunk gets size 4.
  pck->dwDataOffset = (DWORD)at + 8;
  pck->dwFlags = MMIO_DIRTY;
  return 0;
}
