/*
 * Reads and writes the sample data of a RIFF WAVE file in whole frames, with one byte position,
 * m_llPos, shared by all transfers. Opening for read scans the chunks for format and data;
 * creating reserves the space first, and SetWaveFormat must then write the header page before
 * Write accepts frames. Reads go through a buffered descriptor, the shared page cache or plain
 * reads, depending on the mode and on offline work. Direct writes collect in a buffer, so its fill
 * counts as data not yet in the file until a seek, read or close flushes it. Close patches the
 * real sizes into the header.
 */
#include "CRiffWaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "AudError.h"
#include "AudIds.h"
#include "AudSettings.h"
#include "CDosFileSys.h"
#include "CDurableSync.h"

namespace {

// Put together byte by byte, so p needs no alignment: the bytes 10 02 00 00 give 0x210.
DWORD Le32(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24); }
void PutLe32(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}
bool IsId(const BYTE* p, const char* id) { return memcmp(p, id, 4) == 0; }

// Opens with direct I/O where the file system allows it.
int OpenFile(const char* path, int flags, bool direct) {
  if (direct) {
    int fd = open(path, flags | O_DIRECT | O_CLOEXEC, 0644);
    // EINVAL is how open refuses O_DIRECT; other errors go back to the caller. After the fallback
    // m_bDirect stays set, so the cache and the write buffer are used all the same.
    if (fd >= 0 || errno != EINVAL) return fd;
  }
  return open(path, flags | O_CLOEXEC, 0644);
}

}  // namespace

CRiffWaveFile::CRiffWaveFile(LPCSTR path, int mode, int blockAlign, LONG extra) { Open(path, mode, blockAlign, extra); }

CRiffWaveFile::~CRiffWaveFile() { Close(); }

HRESULT CRiffWaveFile::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IFile) {
    *out = static_cast<IFile*>(this);
  } else if (iid == IID_IScatterFile && CDosFileSys::GetCacheSize() > 0) {
    *out = static_cast<IScatterFile*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// The last release deletes the object, and the destructor's Close then finishes a written file. A
// caller that needs to know whether that worked must call Close itself beforehand.
ULONG CRiffWaveFile::Release() {
  ULONG n = --m_cRef;
  if (n == 0) delete this;
  return n;
}

// Zero means that no format is known yet. Callers test for it before they divide by the result.
WORD CRiffWaveFile::BlockAlign() const {
  return m_format.size() >= sizeof(WAVEFORMATEX) ? reinterpret_cast<const WAVEFORMATEX*>(m_format.data())->nBlockAlign
                                                  : 0;
}

// The meaning of extra depends on the mode: for a created file it is the number of frames to
// reserve, for a read file the byte offset at which the RIFF form starts. An object that is
// already open refuses a second Open until Close.
HRESULT CRiffWaveFile::Open(LPCSTR path, int mode, int blockAlign, LONG extra) {
  if (m_hFile >= 0) return AudFail(E_FAIL);
  if (!path || !*path) return AudFail(E_INVALIDARG);
  if ((mode & AUDFILE_SHARED) && !(mode & AUDFILE_CREATE)) return AudFail(E_INVALIDARG);
  m_nMode = mode;
  const bool create = (mode & AUDFILE_CREATE) != 0;
  // File names are the system's own (UTF-8) and are used as they stand.
  m_bDirect = (mode & AUDFILE_DIRECT) && !(create ? AudSettingWriteCache() : AudSettingReadCache());
  const LONGLONG page = CVirtualPages::CalcPageSize();
  m_llPos = 0;
  m_cbWriteFill = 0;

  if (create) {
    m_pWriteBuf = std::make_unique<CVirtualPages>();
    // The setting counts units of 1024 bytes, so 64 gives a buffer of 65536 bytes.
    if (!m_pWriteBuf->SetBufSize((DWORD)AudSettingDiskBufSize() * 1024u)) {
      m_pWriteBuf.reset();
      return AudFail(E_OUTOFMEMORY);
    }
    m_format.clear();
    // The first page is kept for the header that SetWaveFormat writes later.
    m_llDataOffset = page;
    m_llReserved = extra > 0 && blockAlign > 0 ? (LONGLONG)extra * blockAlign : 0;
    m_llDataSize = 0;
    // Created and sized through a descriptor of its own, then opened again below for the real
    // work. With a 4096-byte page, 1000 frames of 4 bytes make a file of 8096 bytes at this point.
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return AudFail(AUDERR_CANTOPEN);
    // A file whose durability is deferred is synced once, whole, after its close.
    bool ok = ftruncate(fd, (off_t)(page + m_llReserved)) == 0 && (CDurableSync::IsDeferring() || fsync(fd) == 0);
    ok = close(fd) == 0 && ok;
    // A file that could not get its full reservation is removed rather than left behind half made.
    if (!ok) {
      unlink(path);
      return AudFail(AUDERR_WRITE);
    }
    m_strCreated = path;
  } else if (mode & AUDFILE_READ) {
    // The scan reads 8 and 12 bytes at arbitrary offsets, which direct I/O may refuse, so it has a
    // plain descriptor that is closed before the real open.
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return AudFail(AUDERR_CANTOPEN);
    HRESULT hr = ScanHeaders(fd, extra);
    close(fd);
    if (FAILED(hr)) return AudFail(hr);
  }

  // A created file is opened for reading too, because Read works on it and FinishWrittenFile reads
  // the header page back.
  m_hFile = OpenFile(path, create ? O_RDWR : O_RDONLY, m_bDirect);
  if (m_hFile < 0) {
    m_pWriteBuf.reset();
    return AudFail(AUDERR_CANTOPEN);
  }
  m_llPos = m_llDataOffset;
  return S_OK;
}

// Walks the chunks from riffOffset and stops at the first "data" chunk that follows a "fmt "
// chunk; a "data" chunk in front of the format is skipped like an unknown one. The data offset and
// size change only on success.
HRESULT CRiffWaveFile::ScanHeaders(int fd, LONGLONG riffOffset) {
  struct stat st;
  if (fstat(fd, &st) != 0) return AUDERR_READ;
  const LONGLONG fileSize = st.st_size;
  if (riffOffset < 0 || riffOffset > fileSize) return AUDERR_SEEK;
  BYTE head[12];
  if (CDosFileSys::ReadAt(fd, head, 12, riffOffset) != 12 || !IsId(head, "RIFF") || !IsId(head + 8, "WAVE"))
    return AUDERR_READ;
  // Chunks are looked for inside the form, and never past the file's end.
  const LONGLONG formEnd = std::min(fileSize, riffOffset + 8 + (LONGLONG)Le32(head + 4));
  // The form's own head takes 12 bytes: "RIFF", its size and "WAVE". The size field counts from
  // byte 8, hence the 8 added for the form's end.
  LONGLONG at = riffOffset + 12;
  bool haveFormat = false;
  while (at + 8 <= formEnd) {
    BYTE ck[8];
    if (CDosFileSys::ReadAt(fd, ck, 8, at) != 8) return AUDERR_READ;
    const LONGLONG size = Le32(ck + 4);
    const LONGLONG body = at + 8;
    if (body + size > fileSize) return AUDERR_READ;   // a size beyond the file is a damaged header
    if (!haveFormat && IsId(ck, "fmt ")) {
      // At least 18 bytes are held, so that a 16-byte format can still be read as a whole
      // WAVEFORMATEX; its cbSize is then set to zero below.
      std::vector<BYTE> format((size_t)std::max<LONGLONG>(size, 18), 0);
      if (CDosFileSys::ReadAt(fd, format.data(), size, body) != size) return AUDERR_READ;
      const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(format.data());
      // A zero block align would end in a division by zero in the frame arithmetic.
      if (size < 16 || wf->nBlockAlign == 0) return AUDERR_READ;
      if (size < 18) reinterpret_cast<WAVEFORMATEX*>(format.data())->cbSize = 0;
      m_format = std::move(format);
      haveFormat = true;
    } else if (haveFormat && IsId(ck, "data")) {
      m_llDataOffset = body;
      m_llDataSize = size;
      return S_OK;
    }
    // Chunks start at even distances: a body at 20 with size 5 puts the next chunk at 26, not 25.
    at = body + size + (size & 1);
  }
  // A format without data does not count: BlockAlign gives 0 again.
  m_format.clear();
  return AUDERR_READ;
}

HRESULT CRiffWaveFile::GetWaveFormat(WAVEFORMATEX* format, int size) {
  if (m_format.empty()) return AudFail(E_FAIL);
  if (!format || size <= 0) return AudFail(E_INVALIDARG);
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(m_format.data());
  // The smallest of three limits: the caller's buffer, the length the format claims and the bytes
  // held. With size 18, cbSize 22 and 40 bytes held, 18 are copied; a cbSize larger than what is
  // held cannot lead the copy past the end.
  size_t n = std::min<size_t>({(size_t)size, 18u + wf->cbSize, m_format.size()});
  memcpy(format, m_format.data(), n);
  return S_OK;
}

// Works once per created file, since a format already set is refused, and must come before the
// first Write, which takes no frames while the block align is zero.
HRESULT CRiffWaveFile::SetWaveFormat(const WAVEFORMATEX* format) {
  if (!format || !m_format.empty() || m_nMode == AUDFILE_READ || m_hFile < 0) return AudFail(E_FAIL);
  if (format->nBlockAlign == 0) return AudFail(E_INVALIDARG);
  const DWORD page = CVirtualPages::CalcPageSize();
  CVirtualPages header;
  if (!header.SetBufSize(page)) return AudFail(E_OUTOFMEMORY);
  BYTE* p = header.GetBufPtr();
  memcpy(p, "RIFF", 4);
  // These sizes describe the reservation for now: with a page of 4096 and 4000 bytes reserved,
  // 8088 here and 4000 in the data chunk. FinishWrittenFile replaces both.
  PutLe32(p + 4, (DWORD)(page + m_llReserved - 8));
  memcpy(p + 8, "WAVEfmt ", 8);
  PutLe32(p + 16, 18);
  memcpy(p + 20, format, 18);
  memcpy(p + 38, "PAD ", 4);
  // The padding body starts at 46 and has to end where the data chunk's head begins: 46 + (4096 -
  // 54) = 4088 = 4096 - 8.
  PutLe32(p + 42, page - 54);
  memcpy(p + page - 8, "data", 4);
  PutLe32(p + page - 4, (DWORD)m_llReserved);
  if (CDosFileSys::WriteAt(m_hFile, p, page, 0) != page) return AudFail(AUDERR_WRITE);
  m_format.assign(reinterpret_cast<const BYTE*>(format), reinterpret_cast<const BYTE*>(format) + 18);
  m_llPos = page;
  return S_OK;
}

// Gives -1 without a format. A file being written also counts the buffered bytes: with 4-byte
// frames, data at 4096, position 8096 and 400 bytes in the buffer, that is 4400 / 4 = 1100 frames.
// The larger value wins, so seeking back does not shorten the file.
LONG CRiffWaveFile::GetDuration() {
  WORD align = BlockAlign();
  if (!align) return -1;
  LONGLONG bytes = m_llDataSize;
  if (m_nMode & AUDFILE_CREATE) bytes = std::max(bytes, m_llPos + m_cbWriteFill - m_llDataOffset);
  return (LONG)std::min<LONGLONG>(bytes / align, 0x7FFFFFFF);
}

// Origin 0 counts from the start of the data, 1 from the position, and 2 backwards from the end:
// Seek(10, 2) in 1000 frames lands on frame 990. A target before the data gives -1 and leaves the
// position alone; one beyond the end is allowed, and reads there give nothing.
LONG CRiffWaveFile::Seek(LONG frames, int origin) {
  WORD align = BlockAlign();
  if (!align || m_hFile < 0) return -1;
  // The buffered bytes belong at the old position, so they must be written before it moves.
  if ((m_nMode & AUDFILE_CREATE) && FAILED(FlushWriteBuffer())) return -1;
  LONGLONG pos;
  LONGLONG delta = (LONGLONG)frames * align;
  switch (origin) {
    case 0: pos = m_llDataOffset + delta; break;
    case 1: pos = m_llPos + delta; break;
    case 2: pos = m_llDataOffset + m_llDataSize - delta; break;
    default: return -1;
  }
  if (pos < m_llDataOffset) return -1;
  m_llPos = pos;
  return (LONG)std::min<LONGLONG>((pos - m_llDataOffset) / align, 0x7FFFFFFF);
}

LONGLONG CRiffWaveFile::Readable(LONGLONG want) const {
  // Negative once the position is past the data; the clamp below turns that into zero.
  LONGLONG left = m_llDataOffset + m_llDataSize - m_llPos;
  return std::max<LONGLONG>(0, std::min(want, left));
}

bool CRiffWaveFile::UsesCache() const { return m_bDirect && CDosFileSys::GetCacheSize() > 0; }

int CRiffWaveFile::OfflineReadHandle() {
  if (!m_bDirect || (m_nMode & AUDFILE_CREATE) || !CDosFileSys::InOfflineScope()) return -1;
  // A failed open is remembered, so that it is not tried again on each read; Close clears the
  // mark.
  if (m_hBuffered < 0 && !m_bNoBuffered) {
    // Reopened through the descriptor, not the path: the same file even
    // when its name has gone or now names another.
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_hFile);
    m_hBuffered = open(self, O_RDONLY | O_CLOEXEC);
    m_bNoBuffered = m_hBuffered < 0;
    if (m_hBuffered >= 0) posix_fadvise(m_hBuffered, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  return m_hBuffered;
}

// Reads from m_llPos and moves it along. Without a callback a short read simply gives fewer
// frames; with one, bytes must be whole frames and a short read gives -1.
LONG CRiffWaveFile::GatherBuffered(int hFile, BYTE* dest, LONGLONG bytes, LPGATHERPROC callback, GATHERINFO* info) {
  const WORD align = BlockAlign();
  if (!callback) {
    LONGLONG got = CDosFileSys::ReadAt(hFile, dest, bytes, m_llPos);
    if (got <= 0) return 0;
    // A broken frame at the end is left unread, so the position stays on a frame boundary.
    got -= got % align;
    m_llPos += got;
    return (LONG)(got / align);
  }
  // The callback gets pieces of whole frames from a buffer of this thread.
  constexpr LONGLONG kPiece = 256 * 1024;
  // Rounded down to whole frames: 6-byte frames give pieces of 262140 bytes instead of 262144.
  const LONGLONG most = std::max<LONGLONG>(align, kPiece - kPiece % align);
  thread_local std::vector<BYTE> piece;
  // The buffer only grows and is kept for the thread's next call.
  if ((LONGLONG)piece.size() < std::min(most, bytes)) piece.resize((size_t)std::min(most, bytes));
  LONGLONG done = 0;
  while (done < bytes) {
    const LONGLONG want = std::min(most, bytes - done);
    if (CDosFileSys::ReadAt(hFile, piece.data(), want, m_llPos) != want) return -1;
    info->lFramesPiece = (LONG)(want / align);
    info->pPiece = piece.data();
    if (callback(info) < 0) return -1;
    // Counted after the callback, which therefore sees the number of frames that came before its
    // piece.
    info->lFramesDone += info->lFramesPiece;
    done += want;
    m_llPos += want;
  }
  return (LONG)(done / align);
}

// Serves the range block by block from the shared cache, either copying into dest or handing
// pieces to the callback; dest is not touched when there is a callback.
LONG CRiffWaveFile::GatherCached(BYTE* dest, LONGLONG bytes, LPGATHERPROC callback, GATHERINFO* info) {
  const WORD align = BlockAlign();
  // Blocks of deeper samples start at the data so that none splits a frame.
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(m_format.data());
  const LONGLONG base = wf->wBitsPerSample > 16 ? m_llDataOffset : 0;
  LONGLONG done = 0;
  bool failed = false;
  while (done < bytes) {
    const BYTE* page = nullptr;
    LONGLONG block = 0;
    DWORD valid = 0;
    LONGLONG inPage = 0;
    // Other threads share the cache: the page is read under its lock, and a
    // callback gets a copy of its piece, so that no lock is held while it runs.
    std::unique_lock<std::mutex> hold(CDosFileSys::CacheLock());
    if (CDosFileSys::CacheLookup(m_hFile, m_llPos, &page, &block, &valid, base)) inPage = block + valid - m_llPos;
    // Covers both a failed lookup and a block whose valid bytes end at or before the position. A
    // block at 65536 with 65536 valid bytes leaves 72 bytes for position 131000.
    if (inPage <= 0) {
      failed = true;
      break;
    }
    LONGLONG n = std::min(inPage, bytes - done);
    if (callback) {
      // A piece is whole frames; a frame split by a block comes in the next piece.
      n -= n % align;
      if (n > 0) {
        thread_local std::vector<BYTE> piece;
        piece.assign(page + (m_llPos - block), page + (m_llPos - block) + n);
        // The piece is a copy, so the page may be replaced by another thread from here on.
        hold.unlock();
        info->lFramesPiece = (LONG)(n / align);
        info->pPiece = piece.data();
        if (callback(info) < 0) return -1;
      } else {
        hold.unlock();
        // The frame lies across two blocks: it comes on its own.
        n = align;
        // Block align is a WORD, at most 65535, so one frame fits whatever the format.
        BYTE frame[0x10000];
        if (CDosFileSys::ReadAt(m_hFile, frame, align, m_llPos) != align) {
          failed = true;
          break;
        }
        info->lFramesPiece = 1;
        info->pPiece = frame;
        if (callback(info) < 0) return -1;
      }
      info->lFramesDone += (LONG)(n / align);
    } else {
      // A plain copy need not stop at frame boundaries: the halves of a split frame meet again in
      // dest. The lock is still held here, since page points into the cache.
      memcpy(dest + done, page + (m_llPos - block), (size_t)n);
    }
    done += n;
    m_llPos += n;
  }
  // The callback's user cannot tell a short result from an error, so it gets -1; a plain read
  // returns the whole frames it got.
  if (callback && failed) return -1;
  return (LONG)(done / align);
}

LONG CRiffWaveFile::Read(void* buffer, LONG frames) {
  WORD align = BlockAlign();
  if (!align || m_hFile < 0 || !buffer || frames <= 0) return 0;
  // Frames still in the write buffer are neither in the file nor in m_llDataSize, which limits the
  // read.
  if ((m_nMode & AUDFILE_CREATE) && FAILED(FlushWriteBuffer())) return 0;
  LONGLONG bytes = Readable((LONGLONG)frames * align);
  bytes -= bytes % align;
  // The offline descriptor goes before the cache, and the plain read is left for files opened
  // without direct I/O or while the cache has no pages.
  if (int offline = OfflineReadHandle(); offline >= 0)
    return GatherBuffered(offline, static_cast<BYTE*>(buffer), bytes, nullptr, nullptr);
  if (UsesCache()) return GatherCached(static_cast<BYTE*>(buffer), bytes, nullptr, nullptr);
  LONGLONG got = CDosFileSys::ReadAt(m_hFile, buffer, bytes, m_llPos);
  if (got <= 0) return 0;
  got -= got % align;
  m_llPos += got;
  return (LONG)(got / align);
}

LONG CRiffWaveFile::ScatterRead(void* dest, LONG frames, LPGATHERPROC callback, DWORD user) {
  WORD align = BlockAlign();
  // The cache must be in use even when the offline descriptor ends up serving the read. Asking for
  // zero frames, or reading at the end of the data, gives 0 and not -1.
  if (!align || m_hFile < 0 || !callback || frames < 0 || !UsesCache()) return -1;
  GATHERINFO info{user, 0, frames, 0, nullptr, dest};
  LONGLONG bytes = Readable((LONGLONG)frames * align);
  bytes -= bytes % align;
  if (int offline = OfflineReadHandle(); offline >= 0) return GatherBuffered(offline, nullptr, bytes, callback, &info);
  return GatherCached(nullptr, bytes, callback, &info);
}

LONG CRiffWaveFile::Write(const void* buffer, LONG frames) {
  WORD align = BlockAlign();
  if (!align || m_hFile < 0 || !(m_nMode & AUDFILE_CREATE) || !buffer || frames <= 0) return 0;
  LONGLONG bytes = (LONGLONG)frames * align;
  const BYTE* src = static_cast<const BYTE*>(buffer);
  // Direct writes leave only as full buffers. With 65536 bytes of buffer, 60000 of them filled, a
  // write of 10000 completes it with 5536, sends it out and keeps 4464 for later.
  if (m_bDirect) {
    const DWORD size = m_pWriteBuf->GetBufSize();
    LONGLONG taken = 0;
    while (taken < bytes) {
      DWORD n = (DWORD)std::min<LONGLONG>(size - m_cbWriteFill, bytes - taken);
      memcpy(m_pWriteBuf->GetBufPtr() + m_cbWriteFill, src + taken, n);
      m_cbWriteFill += n;
      taken += n;
      if (m_cbWriteFill == size) {
        if (CDosFileSys::WriteAt(m_hFile, m_pWriteBuf->GetBufPtr(), size, m_llPos) != size) {
          AudFail(AUDERR_WRITE);
          return 0;
        }
        m_llPos += size;
        m_cbWriteFill = 0;
        // The maximum keeps the size when earlier data is overwritten after a seek back.
        m_llDataSize = std::max(m_llDataSize, m_llPos - m_llDataOffset);
      }
    }
    // Frames still in the buffer count as written, so a disk error for them shows up only in a
    // later flush, write or close.
    return frames;
  }
  if (CDosFileSys::WriteAt(m_hFile, src, bytes, m_llPos) != bytes) {
    AudFail(AUDERR_WRITE);
    return 0;
  }
  m_llPos += bytes;
  m_llDataSize = std::max(m_llDataSize, m_llPos - m_llDataOffset);
  WriteBehind();
  return frames;
}

void CRiffWaveFile::WriteBehind() {
  // A few megabytes a time: the disk writes while the work goes on, and the
  // close's fsync, which still makes the file durable, has little left.
  constexpr LONGLONG kStretch = 4 << 20;
  // Positions count from the start of the file, header included, so the first stretch begins once
  // the position reaches 4194304.
  if (!CDosFileSys::InOfflineScope() || m_llPos < m_llWrittenBack + kStretch) return;
  if (m_llPos > m_llWrittenBack)
    sync_file_range(m_hFile, (off_t)m_llWrittenBack, (off_t)(m_llPos - m_llWrittenBack), SYNC_FILE_RANGE_WRITE);
  // Moved on whatever the call above returned: it only starts the disk early, and the later sync
  // does not depend on it.
  m_llWrittenBack = m_llPos;
}

HRESULT CRiffWaveFile::FlushWriteBuffer() {
  if (!m_cbWriteFill) return S_OK;
  if (CDosFileSys::WriteAt(m_hFile, m_pWriteBuf->GetBufPtr(), m_cbWriteFill, m_llPos) != m_cbWriteFill)
    return AudFail(AUDERR_WRITE);
  m_llPos += m_cbWriteFill;
  m_cbWriteFill = 0;
  m_llDataSize = std::max(m_llDataSize, m_llPos - m_llDataOffset);
  return S_OK;
}

// Settles the file's end, then the header. Example for direct I/O with a 4096-byte page and 5001
// bytes, all still buffered: the data ends at 9097, the pad byte makes 9098, and the file ends at
// 12288. The tail is 8192 bytes with a pad area of 3190 at 5002, so the "PAD " chunk gets size
// 3182.
HRESULT CRiffWaveFile::FinishWrittenFile() {
  const LONGLONG page = CVirtualPages::CalcPageSize();
  // The buffered bytes count here too, and the maximum keeps data that lies beyond a position
  // moved back.
  const LONGLONG dataEnd = m_llDataOffset + std::max(m_llDataSize, m_llPos + m_cbWriteFill - m_llDataOffset);
  const LONGLONG dataBytes = dataEnd - m_llDataOffset;
  const LONGLONG odd = dataBytes & 1;
  LONGLONG fileEnd = dataEnd + odd;
  if (m_bDirect) {
    // The tail goes out whole pages: the buffered bytes, the pad byte, zeros
    // to the next page, headed by a "PAD " chunk when it has room.
    LONGLONG tailStart = m_llPos;
    LONGLONG tail = dataEnd - tailStart;
    fileEnd = (dataEnd + odd + page - 1) / page * page;
    LONGLONG out = fileEnd - tailStart;
    CVirtualPages buf;
    if (out > 0 && !buf.SetBufSize((DWORD)out)) return AudFail(E_OUTOFMEMORY);
    if (out > 0) {
      BYTE* p = buf.GetBufPtr();
      if (m_cbWriteFill) memcpy(p, m_pWriteBuf->GetBufPtr(), m_cbWriteFill);
      LONGLONG padAt = tail + odd;
      LONGLONG pad = out - padAt;
      // A chunk head alone takes 8 bytes, so a smaller rest gets none.
      if (pad > 8) {
        memcpy(p + padAt, "PAD ", 4);
        PutLe32(p + padAt + 4, (DWORD)(pad - 8));
      }
      if (CDosFileSys::WriteAt(m_hFile, p, out, tailStart) != out) return AudFail(AUDERR_WRITE);
    }
    m_cbWriteFill = 0;
  } else if (odd) {
    BYTE zero = 0;
    if (CDosFileSys::WriteAt(m_hFile, &zero, 1, dataEnd) != 1) return AudFail(AUDERR_WRITE);
  }
  m_llPos = dataEnd;
  m_llDataSize = dataBytes;
  // A reservation beyond what was written is given back.
  struct stat st;
  if (fstat(m_hFile, &st) == 0 && st.st_size > fileEnd && ftruncate(m_hFile, (off_t)fileEnd) != 0)
    return AudFail(AUDERR_WRITE);
  if (m_format.empty()) return S_OK;   // never given a format: no header to patch
  CVirtualPages header;
  if (!header.SetBufSize((DWORD)page)) return AudFail(E_OUTOFMEMORY);
  BYTE* p = header.GetBufPtr();
  if (CDosFileSys::ReadAt(m_hFile, p, page, 0) != page) return AudFail(AUDERR_READ);
  // The form ends with the data and its pad byte, 9098 - 8 = 9090 in the example above, so the
  // padding at the file's end lies outside it. The data chunk's size leaves the pad byte out:
  // 5001.
  PutLe32(p + 4, (DWORD)(dataEnd + odd - 8));
  PutLe32(p + page - 4, (DWORD)dataBytes);
  if (CDosFileSys::WriteAt(m_hFile, p, page, 0) != page) return AudFail(AUDERR_READ);
  // When Defer takes the file over, its sync comes later; otherwise it is synced here, before the
  // descriptor is closed.
  if (!CDurableSync::Defer(m_hFile, m_strCreated.c_str()) && fsync(m_hFile) != 0) return AudFail(AUDERR_WRITE);
  return S_OK;
}

// A second call does nothing and succeeds, so the destructor can follow an explicit Close. A
// failure to finish is returned, but the descriptors are closed regardless. Format, size and
// position are kept, so GetDuration still answers afterwards.
HRESULT CRiffWaveFile::Close() {
  if (m_hFile < 0) return S_OK;
  HRESULT hr = S_OK;
  if (m_nMode & AUDFILE_CREATE) hr = FinishWrittenFile();
  m_pWriteBuf.reset();
  m_cbWriteFill = 0;
  // The cache finds pages by descriptor number, which the system may give to the next file opened;
  // its pages must go before the number is free.
  CDosFileSys::FlushFileCachePages(m_hFile);
  close(m_hFile);
  m_hFile = -1;
  if (m_hBuffered >= 0) close(m_hBuffered);
  m_hBuffered = -1;
  m_bNoBuffered = false;
  m_llWrittenBack = 0;
  return hr;
}
