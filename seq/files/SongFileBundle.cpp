// Bundles: a song and its audio in one file, a RIFF wave form followed by a
// "wrk4" chunk that holds a complete native song file; and the light scan
// that lists a song file's audio file references without loading it.
#include <cctype>
#include <cstdlib>
#include <memory>
#include <new>

#include "CFile.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "MmIo.h"
#include "SongChunkIO.h"
#include "SongFileHooks.h"

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kSongChunk = mmioFOURCC('w', 'r', 'k', '4');

// Lower-cased as the platform's ANSI rule does for the letters of paths.
std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// A body handed to the audio engine as a file that holds exactly that body.
class CArchiveBody : public CMemFile {
 public:
  CArchiveBody(BYTE* p, UINT n) : CMemFile(p, n) {}
  ~CArchiveBody() override { Detach(); }
};

}  // namespace

BOOL ReadBundleSongChunk(const char* pszPath, BYTE** ppData, DWORD* pSize) {
  *ppData = nullptr;
  *pSize = 0;
  std::string path = pszPath ? pszPath : "";
  HMMIO h = mmioOpen(path.data(), nullptr, MMIO_READ);
  if (!h) return FALSE;
  BOOL ok = FALSE;
  MMCKINFO riff = {};
  riff.fccType = kWave;
  if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) == 0 && mmioAscend(h, &riff, 0) == 0) {
    MMCKINFO ck = {};
    ck.ckid = kSongChunk;
    // Top-level chunks between the wave form and the song are passed over.
    if (mmioDescend(h, &ck, nullptr, MMIO_FINDCHUNK) == 0 && ck.cksize <= 0x7FFFFFFF) {
      BYTE* p = static_cast<BYTE*>(std::malloc(ck.cksize ? ck.cksize : 1));
      if (p && mmioRead(h, reinterpret_cast<char*>(p), (LONG)ck.cksize) == (LONG)ck.cksize) {
        *ppData = p;
        *pSize = ck.cksize;
        ok = TRUE;
      } else {
        std::free(p);
      }
    }
  }
  mmioClose(h, 0);
  return ok;
}

BOOL LoadSongBundle(CSeq* pSeq, const char* pszPath, int* pResult) {
  if (!pSeq || !pszPath) return FALSE;
  // The audio engine takes the wave form as the song's audio; without it
  // the song opens with the audio warning its archive gives, and keeps the
  // archive for the audio engine to read later.
  if (ISongAudioIO* pAudio = SeqGetSongAudioIO())
    if (!pAudio->PreLoadBundle(pszPath, pSeq)) return FALSE;
  BYTE* p = nullptr;
  DWORD n = 0;
  if (!ReadBundleSongChunk(pszPath, &p, &n)) return FALSE;
  int nResult;
  {
    CMemFile f(p, n);
    try {
      nResult = pSeq->Load(f, nullptr);
    } catch (const CFileException&) {
      nResult = SEQFILE_READ_ERROR;
    }
    f.Detach();
  }
  std::free(p);
  if (pResult) *pResult = nResult;
  return nResult == SEQFILE_SUCCESS;
}

int GetSongFileAudioRefs(CFile& file, std::vector<std::string>& refs, BOOL bWithSecondPaths) {
  ISongAudioIO* pAudio = SeqGetSongAudioIO();
  if (pAudio) pAudio->GetLastError();
  int r = SEQFILE_SUCCESS;
  WORD wVersion = ReadSongFileHeader(file, r);
  if (r != SEQFILE_SUCCESS) return r;
  if (wVersion == SONG_FILE_V2) return SEQFILE_SUCCESS;
  if (wVersion != SONG_FILE_V3) return SEQFILE_UNKNOWN_FORMAT;
  ULONGLONG nFileLength = file.GetLength();
  while (r == SEQFILE_SUCCESS) {
    BYTE id = 0;
    if (file.Read(&id, 1) != 1) return SEQFILE_READ_ERROR;
    if (id == SONG_END_BYTE) break;
    DWORD nLength = ReadChunkLong(file, r);
    if (r != SEQFILE_SUCCESS) break;
    ULONGLONG pos = file.GetPosition();
    if (pos > nFileLength || nLength > nFileLength - pos) return SEQFILE_READ_ERROR;
    if (id != 33) {
      file.Seek((LONGLONG)nLength, CFile::current);
      continue;
    }
    // Only the archive is read, and nothing after it.
    if (!pAudio) {
      // The references are the audio engine's to read: without it they
      // cannot be listed, and the file counts as one that cannot be read.
      file.Seek((LONGLONG)nLength, CFile::current);
      return SEQFILE_GENERAL_ERROR;
    }
    std::unique_ptr<BYTE[]> body(new (std::nothrow) BYTE[nLength ? nLength : 1]);
    if (!body) return SEQFILE_OUT_OF_MEMORY;
    if (nLength && file.Read(body.get(), nLength) != nLength) return SEQFILE_READ_ERROR;
    std::vector<std::string> full, second;
    {
      CArchiveBody f(body.get(), (UINT)nLength);
      pAudio->GetFileRefs(f, full, second);
    }
    CheckAudioArchiveError(r);
    for (size_t i = 0; i < full.size(); i++) {
      if (bWithSecondPaths) refs.push_back(Lower(i < second.size() ? second[i] : std::string()));
      refs.push_back(Lower(full[i]));
    }
    break;
  }
  return r;
}
