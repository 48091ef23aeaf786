/*
 * Reads and writes the outer frame of a song file, a signature with a version and then chunks of
 * id, length and body, and recognises MIDI and RIFF MIDI headers. Results travel in nResult: most
 * functions report through SongFileFail, which keeps the first error, while the two header tests
 * start afresh from success. Exceptions from file writes are not caught here and reach the caller.
 * The hook table, the audio interface and the extra chunk readers are shared by the whole process
 * and have no locking.
 */
#include "SongChunkIO.h"

#include <map>
#include <new>

#include "CFile.h"
#include "CSongLoadContext.h"
#include "MidiFile.h"
#include "SongFileHooks.h"

// Eight bytes without a terminating zero, so it must be compared and copied by length, never as a
// C string.
const char kSongFileMagic[8] = {'T', 'A', 'R', 'V', 'E', 'L', 'I', 'N'};

namespace {

// Standard MIDI Files and RIFF MIDI files are read and written in this library.
SeqSongFileHooks g_Hooks{SeqReadMidiFile, SeqReadRiffMidiFile, SeqWriteMidiFileOfFormat, WriteSongFileV2};
ISongAudioIO* g_pAudioIO = nullptr;
// Built on first use, so a reader can be registered even while other static objects are still
// being initialised.
std::map<int, SongChunkBodyReaderHook>& ExtraReaders() {
  static std::map<int, SongChunkBodyReaderHook> m;
  return m;
}

}  // namespace

SeqSongFileHooks& SeqGetSongFileHooks() { return g_Hooks; }
void SeqSetSongAudioIO(ISongAudioIO* pAudio) { g_pAudioIO = pAudio; }
ISongAudioIO* SeqGetSongAudioIO() { return g_pAudioIO; }

// A null reader removes the entry, and a second reader for the same id replaces the first.
void SeqSetSongChunkReader(int nId, SongChunkBodyReaderHook pfn) {
  if (pfn)
    ExtraReaders()[nId] = pfn;
  else
    ExtraReaders().erase(nId);
}

SongChunkBodyReaderHook SeqFindExtraSongChunkReader(int nId) {
  auto it = ExtraReaders().find(nId);
  return it == ExtraReaders().end() ? nullptr : it->second;
}

// A failed read returns 0, which is also a valid byte; only nResult tells them apart.
BYTE ReadChunkByte(CFile& file, int& nResult) {
  BYTE b = 0;
  if (file.Read(&b, 1) != 1) SongFileFail(nResult, SEQFILE_READ_ERROR);
  return b;
}

DWORD ReadChunkLong(CFile& file, int& nResult) {
  BYTE b[4] = {0, 0, 0, 0};
  if (file.Read(b, 4) != 4) {
    SongFileFail(nResult, SEQFILE_READ_ERROR);
    return 0;
  }
  return (DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24);
}

// Returns the version, or 0 if this is no song file. A missing or different signature leaves
// nResult alone; a read that fails after the signature sets an error. The version is low byte
// first: 00 03 gives 0x0300.
WORD ReadSongFileHeader(CFile& file, int& nResult) {
  char magic[8];
  if (file.Read(magic, 8) != 8 || std::memcmp(magic, kSongFileMagic, 8) != 0) return 0;
  BYTE b = ReadChunkByte(file, nResult);
  if (nResult != SEQFILE_SUCCESS || b != 0x1A) return 0;
  BYTE v[2] = {0, 0};
  if (file.Read(v, 2) != 2) {
    SongFileFail(nResult, SEQFILE_READ_ERROR);
    return 0;
  }
  return (WORD)(v[0] | (v[1] << 8));
}

void WriteSongFileHeader(CFile& file, int& nResult, WORD wVersion) {
  BYTE h[11];
  std::memcpy(h, kSongFileMagic, 8);
  h[8] = 0x1A;
  h[9] = (BYTE)(wVersion & 0xFF);
  h[10] = (BYTE)(wVersion >> 8);
  file.Write(h, sizeof h);
}

void EndSongChunk(CFile& file, LONGLONG lLengthPos, int& nResult) {
  ULONGLONG end = file.GetPosition();
  if (lLengthPos < 0 || end > 0x7FFFFFFFull || (ULONGLONG)lLengthPos + 4 > end) {
    SongFileFail(nResult, SEQFILE_WRITE_ERROR);
    return;
  }
  // The length leaves out its own four bytes: with the field at 101 and the end at 125, it is 20.
  DWORD n = (DWORD)(end - (ULONGLONG)lLengthPos - 4);
  BYTE b[4] = {(BYTE)n, (BYTE)(n >> 8), (BYTE)(n >> 16), (BYTE)(n >> 24)};
  file.Seek(lLengthPos, CFile::begin);
  file.Write(b, 4);
  // Back to the end, or the next chunk would overwrite this body.
  file.Seek((LONGLONG)end, CFile::begin);
}

namespace {

// Large bodies go in pieces: the file object counts in 32-bit units.
void WriteBodyBytes(CFile& file, const BYTE* p, size_t nSize) {
  while (nSize) {
    UINT n = nSize > 0x40000000 ? 0x40000000 : (UINT)nSize;
    file.Write(p, n);
    p += n;
    nSize -= n;
  }
}

// The chunk's id and length; FALSE (result 5, nothing written) for a body
// too large for the length field.
BOOL WriteChunkFrame(CFile& file, int nId, size_t nSize, int& nResult) {
  // Any result but success, warnings included, stops further chunks from being written.
  if (nResult != SEQFILE_SUCCESS) return FALSE;
  if (nSize > 0xFFFFFFFFull) {
    SongFileFail(nResult, SEQFILE_WRITE_ERROR);
    return FALSE;
  }
  // Id 8 with a body of 300 bytes gives 08 2C 01 00 00.
  BYTE h[5] = {(BYTE)nId, (BYTE)nSize, (BYTE)(nSize >> 8), (BYTE)(nSize >> 16), (BYTE)(nSize >> 24)};
  file.Write(h, 5);
  return TRUE;
}

}  // namespace

void WriteSongChunk(CFile& file, int nId, const void* pBody, size_t nSize, int& nResult) {
  if (WriteChunkFrame(file, nId, nSize, nResult)) WriteBodyBytes(file, static_cast<const BYTE*>(pBody), nSize);
}

void WriteSongChunk(CFile& file, int nId, const CChunkOut& body, int& nResult) {
  WriteSongChunk(file, nId, body.Data(), body.Size(), nResult);
}

void WriteSongChunk(CFile& file, int nId, const CChunkOut& head, const CChunkOut& rest, int& nResult) {
  // One frame covers both parts, so a reader sees a single body and the parts need not be joined
  // in memory.
  if (!WriteChunkFrame(file, nId, head.Size() + rest.Size(), nResult)) return;
  WriteBodyBytes(file, head.Data(), head.Size());
  WriteBodyBytes(file, rest.Data(), rest.Size());
}

BOOL KeepSongChunk(std::vector<SeqKeptChunk>& kept, int nId, const BYTE* p, size_t nSize, int& nResult) {
  try {
    SeqKeptChunk c;
    c.nId = (BYTE)nId;
    c.body.assign(p, p + nSize);
    // The copy is complete before it joins the list, so running out of memory leaves the kept
    // chunks as they were.
    kept.push_back(std::move(c));
  } catch (const std::bad_alloc&) {
    SongFileFail(nResult, SEQFILE_OUT_OF_MEMORY);
    return FALSE;
  }
  if (CSongLoadContext* pCtx = CSongLoadContext::Current()) pCtx->NoteKeptChunk(nId);
  return TRUE;
}

BOOL WriteKeptSongChunks(CFile& file, const std::vector<SeqKeptChunk>& kept, int nId, int& nResult) {
  BOOL any = FALSE;
  for (const SeqKeptChunk& c : kept) {
    // After a failure the remaining chunks are skipped, yet TRUE still says that a chunk of this
    // id was found.
    if (c.nId != nId || nResult != SEQFILE_SUCCESS) continue;
    WriteSongChunk(file, nId, c.body.data(), c.body.size(), nResult);
    any = TRUE;
  }
  return any;
}

void CheckAudioArchiveError(int& nResult) {
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (!pAudio) return;
  int status = pAudio->GetLastError();
  CSongLoadContext* pCtx = CSongLoadContext::Current();
  switch (status) {
    case 4:
    case 15:
      SongFileFail(nResult, SEQFILE_READ_ERROR);
      break;
    case 12:
      SongFileFail(nResult, SEQFILE_OUT_OF_MEMORY);
      break;
    case 7: case 8: case 9: case 10: case 11: case 13: case 17: case 18:
      SongFileFail(nResult, SEQFILE_GENERAL_ERROR);
      break;
    // This status and 16 only set a flag in the load context, if there is one, and do not fail the
    // load.
    case 14:
      if (pCtx) pCtx->missingAudio = 1;
      break;
    case 16:
      if (pCtx) pCtx->badAudioFormat = 1;
      break;
    default:
      break;
  }
}

// Moves the file position, so the caller must seek back before reading the file again. wFormat is
// set only once the format field has been read, and may then hold a value above 2 although FALSE
// is returned.
BOOL IsMidiFileHeader(CFile& file, WORD& wFormat, int& nResult) {
  nResult = SEQFILE_SUCCESS;
  BYTE b[4];
  BOOL ok = FALSE;
  if (file.Read(b, 4) != 4) {
    nResult = SEQFILE_READ_ERROR;
  } else if (std::memcmp(b, "MThd", 4) == 0) {
    BYTE l[4], f[2];
    if (file.Read(l, 4) != 4) {
      nResult = SEQFILE_READ_ERROR;
    } else if (((DWORD)l[0] << 24 | (DWORD)l[1] << 16 | (DWORD)l[2] << 8 | l[3]) >= 6) {
      if (file.Read(f, 2) != 2) {
        nResult = SEQFILE_READ_ERROR;
      } else {
        wFormat = (WORD)(f[0] << 8 | f[1]);
        ok = nResult == SEQFILE_SUCCESS && wFormat <= 2;
      }
    }
  }
  return ok;
}

BOOL IsRiffMidiHeader(CFile& file, int& nResult) {
  nResult = SEQFILE_SUCCESS;
  BYTE b[4];
  if (file.Read(b, 4) != 4) {
    nResult = SEQFILE_READ_ERROR;
    return FALSE;
  }
  if (std::memcmp(b, "RIFF", 4) != 0) return FALSE;
  // Reads past the RIFF size, which is not checked, to reach the form type.
  if (file.Read(b, 4) != 4) {
    nResult = SEQFILE_READ_ERROR;
    return FALSE;
  }
  if (file.Read(b, 4) != 4 || std::memcmp(b, "RMID", 4) != 0) return FALSE;
  return TRUE;
}
