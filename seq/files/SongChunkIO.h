// The frame of the native song file and the primitives its chunk readers and
// writers share. Internal to the song-file code.
//
// A chunk is {u8 id, u32 body length, body}, little-endian. A reader takes
// its body into memory first (never more than the file still holds, so a
// length read from the file allocates nothing the file does not back) and
// parses it through CChunkIn, which reports every read past the body's end
// as a short read. A writer gathers its body in CChunkOut and writes the
// frame with one call, its length known.
#pragma once

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "SeqKeptChunk.h"
#include "SongFile.h"
#include "win32/Win32Types.h"

class CFile;
class CSeq;
class CTrack;
class CStream;
class CEvent;

// Records the first failure: an error replaces success and warnings, but
// never an earlier error.
inline void SongFileFail(int& nResult, int nCode) {
  if (nResult > SEQFILE_WRITE_ERROR) nResult = nCode;
}

// One chunk body being read.
class CChunkIn {
 public:
  CChunkIn(const BYTE* p, size_t nSize) : m_p(p), m_nSize(nSize), m_nPos(0) {}

  size_t Left() const { return m_nSize - m_nPos; }
  size_t Pos() const { return m_nPos; }
  size_t Size() const { return m_nSize; }
  const BYTE* Ptr() const { return m_p + m_nPos; }

  // Each sets result 4 when the body ends first (the value is then 0).
  BOOL Bytes(void* p, size_t n, int& r) {
    if (n > Left()) {
      m_nPos = m_nSize;
      SongFileFail(r, SEQFILE_READ_ERROR);
      return FALSE;
    }
    if (n) std::memcpy(p, m_p + m_nPos, n);
    m_nPos += n;
    return TRUE;
  }
  BOOL Skip(size_t n, int& r) {
    if (n > Left()) {
      m_nPos = m_nSize;
      SongFileFail(r, SEQFILE_READ_ERROR);
      return FALSE;
    }
    m_nPos += n;
    return TRUE;
  }
  BYTE U8(int& r) {
    BYTE b = 0;
    Bytes(&b, 1, r);
    return b;
  }
  signed char I8(int& r) { return (signed char)U8(r); }
  WORD U16(int& r) {
    BYTE b[2] = {0, 0};
    if (!Bytes(b, 2, r)) return 0;
    return (WORD)(b[0] | (b[1] << 8));
  }
  SHORT I16(int& r) { return (SHORT)U16(r); }
  DWORD U32(int& r) {
    BYTE b[4] = {0, 0, 0, 0};
    if (!Bytes(b, 4, r)) return 0;
    return (DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24);
  }
  LONG I32(int& r) { return (LONG)U32(r); }
  // n bytes of text; a length beyond the body is a damaged chunk (result 4,
  // nothing read). The text ends at its first zero byte, as a C string would.
  BOOL Text(size_t n, std::string& out, int& r) {
    if (n > Left()) {
      m_nPos = m_nSize;
      SongFileFail(r, SEQFILE_READ_ERROR);
      return FALSE;
    }
    const char* s = reinterpret_cast<const char*>(m_p + m_nPos);
    out.assign(s, strnlen(s, n));
    m_nPos += n;
    return TRUE;
  }
  // A u8 length and that many bytes of text.
  BOOL Text8(std::string& out, int& r) {
    BYTE n = U8(r);
    if (r <= SEQFILE_WRITE_ERROR) return FALSE;
    return Text(n, out, r);
  }

 private:
  const BYTE* m_p;
  size_t m_nSize;
  size_t m_nPos;
};

// One chunk body being written.
class CChunkOut {
 public:
  // Room for a chunk's head fields from the start: most bodies are a few
  // words, and they then grow without a move.
  CChunkOut() { m_b.reserve(64); }
  void U8(int v) { m_b.push_back((BYTE)v); }
  // Little-endian, as one insertion each (a record is several of these).
  void U16(int v) {
    const BYTE b[2] = {(BYTE)v, (BYTE)(v >> 8)};
    m_b.insert(m_b.end(), b, b + 2);
  }
  void U32(DWORD v) {
    const BYTE b[4] = {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
    m_b.insert(m_b.end(), b, b + 4);
  }
  void Bytes(const void* p, size_t n) {
    const BYTE* q = static_cast<const BYTE*>(p);
    m_b.insert(m_b.end(), q, q + n);
  }
  void Zeros(size_t n) { m_b.insert(m_b.end(), n, 0); }
  // A u8 length and the text cut at its first 255 bytes.
  void Text8(const std::string& s) {
    size_t n = s.size() > 255 ? 255 : s.size();
    U8((int)n);
    Bytes(s.data(), n);
  }
  void PatchU32(size_t at, DWORD v) {
    for (int i = 0; i < 4; i++) m_b[at + i] = (BYTE)(v >> (8 * i));
  }
  size_t Size() const { return m_b.size(); }
  const BYTE* Data() const { return m_b.data(); }
  std::vector<BYTE>& Buffer() { return m_b; }

 private:
  std::vector<BYTE> m_b;
};

// --- the container ---
extern const char kSongFileMagic[8];
enum { SONG_FILE_V3 = 0x0300, SONG_FILE_V2 = 0x0200, SONG_END_BYTE = 0xFF };

WORD ReadSongFileHeader(CFile& file, int& nResult);
void WriteSongFileHeader(CFile& file, int& nResult, WORD wVersion = SONG_FILE_V3);
void ReadSongChunks(CFile& file, CSeq* pSeq, int& nResult);
void WriteSongFileV3(CFile& file, CSeq* pSeq, int& nResult);
void WriteSongFileV2(CFile& file, CSeq* pSeq, int& nResult);
BYTE ReadChunkByte(CFile& file, int& nResult);
DWORD ReadChunkLong(CFile& file, int& nResult);
// Finishes a chunk whose length field (at lLengthPos) was written as a
// placeholder: patches it with the bytes written since.
void EndSongChunk(CFile& file, LONGLONG lLengthPos, int& nResult);
// Writes one whole chunk: id, length, body. A body too large for the
// length field gives result 5 and writes nothing.
void WriteSongChunk(CFile& file, int nId, const CChunkOut& body, int& nResult);
void WriteSongChunk(CFile& file, int nId, const void* pBody, size_t nSize, int& nResult);
// A body in two parts, the head's bytes before the rest's.
void WriteSongChunk(CFile& file, int nId, const CChunkOut& head, const CChunkOut& rest, int& nResult);
void CheckAudioArchiveError(int& nResult);
// A chunk this build cannot use: its body joins the kept chunks (of the song
// or a track) and the load notes it. FALSE (result 0) for want of memory.
BOOL KeepSongChunk(std::vector<SeqKeptChunk>& kept, int nId, const BYTE* p, size_t nSize, int& nResult);
// Writes every kept chunk of the id, in order; TRUE when there was one.
BOOL WriteKeptSongChunks(CFile& file, const std::vector<SeqKeptChunk>& kept, int nId, int& nResult);
BOOL IsMidiFileHeader(CFile& file, WORD& wFormat, int& nResult);
BOOL IsRiffMidiHeader(CFile& file, int& nResult);

// A chunk body parser: the body and the song; changes the result only on
// trouble.
typedef void (*SongChunkBodyReader)(CChunkIn& in, CSeq* pSeq, int& nResult);
// The reader of a known id, or null.
SongChunkBodyReader FindSongChunkReader(int nId);

// --- bodies, by the chunks they carry ---
// Song settings.
void ReadTimebaseChunk(CChunkIn&, CSeq*, int&);        // 10
void ReadSongVarsChunk(CChunkIn&, CSeq*, int&);        // 3
void ReadMetronomeChunk(CChunkIn&, CSeq*, int&);       // 47
void ReadOldMetronomeChunk(CChunkIn&, CSeq*, int&);    // 43
void ReadMetronomeNoteChunk(CChunkIn&, CSeq*, int&);   // 17
void ReadCountInChunk(CChunkIn&, CSeq*, int&);         // 64
void ReadMidiEchoChunk(CChunkIn&, CSeq*, int&);        // 16
void ReadMmcChunk(CChunkIn&, CSeq*, int&);             // 31
void ReadSyncPortChunk(CChunkIn&, CSeq*, int&);        // 46
void ReadMidiFileOptionChunk(CChunkIn&, CSeq*, int&);  // 28
void ReadRecordOptionsChunk(CChunkIn&, CSeq*, int&);   // 72
void ReadLevelsCurrentChunk(CChunkIn&, CSeq*, int&);   // 52
void ReadSoundFontChunk(CChunkIn&, CSeq*, int&);       // 55
void ReadCommentChunk(CChunkIn&, CSeq*, int&);         // 8
void WriteSongSettingChunks(CFile&, CSeq*, int&);      // 10, 3 (the head of the file)
void WriteTimebaseChunk(CFile&, CSeq*, int&);
void WriteSongVarsChunk(CFile&, CSeq*, int&);
void WriteCommentChunk(CFile&, CSeq*, int&);
void WriteMidiFileOptionChunk(CFile&, CSeq*, int&);
void WriteMetronomeChunk(CFile&, CSeq*, int&);
void WriteMidiEchoChunk(CFile&, CSeq*, int&);
void WriteMmcChunk(CFile&, CSeq*, int&);
void WriteSyncPortChunk(CFile&, CSeq*, int&);
void WriteLevelsCurrentChunk(CFile&, CSeq*, int&);
void WriteSoundFontChunks(CFile&, CSeq*, int&);
void WriteCountInChunk(CFile&, CSeq*, int&);
void WriteRecordOptionsChunk(CFile&, CSeq*, int&);
// The count-in as the old fields store it: in measures.
int SongCountInMeasures(CSeq* pSeq);

// Time maps.
void ReadTempoChunk(CChunkIn&, CSeq*, int&);           // 15
void ReadOldTempoChunk(CChunkIn&, CSeq*, int&);        // 4
void ReadSmpteChunk(CChunkIn&, CSeq*, int&);           // 11
void ReadMeterKeyChunk(CChunkIn&, CSeq*, int&);        // 23
void ReadOldMeterKeyChunk(CChunkIn&, CSeq*, int&);     // 5
void ReadMarkersChunk(CChunkIn&, CSeq*, int&);         // 21
void WriteTempoChunk(CFile&, CSeq*, int&);
void WriteSmpteChunk(CFile&, CSeq*, int&);
void WriteMeterKeyChunk(CFile&, CSeq*, int&);
void WriteMarkersChunk(CFile&, CSeq*, int&);

// System-exclusive banks.
void ReadSysxBankChunk(CChunkIn&, CSeq*, int&);        // 44
void ReadOldSysxBankChunk(CChunkIn&, CSeq*, int&);     // 20
void ReadOldestSysxBankChunk(CChunkIn&, CSeq*, int&);  // 6
void WriteSysxBankChunks(CFile&, CSeq*, int&);

// Song information, bags, audio, effects, video.
void ReadNamedBlockChunk(CChunkIn&, CSeq*, int&);      // 26
void ReadFadersBagChunk(CChunkIn&, CSeq*, int&);       // 25
void ReadAudioArchiveChunk(CChunkIn&, CSeq*, int&);    // 33
void ReadFxLoopsChunk(CChunkIn&, CSeq*, int&);         // 51
void ReadFxMastersChunk(CChunkIn&, CSeq*, int&);       // 56
void ReadVideoChunk(CChunkIn&, CSeq*, int&);           // 66
void WriteInfoAndBagChunks(CFile&, CSeq*, int&);
void WriteAudioArchiveChunk(CFile&, CSeq*, int&);
void WriteFxLoopsChunk(CFile&, CSeq*, int&);
void WriteFxMastersChunk(CFile&, CSeq*, int&);
void WriteVideoChunk(CFile&, CSeq*, int&);

// Tracks.
void ReadTrackChunk(CChunkIn&, CSeq*, int&);           // 36
void ReadOldTrackChunk(CChunkIn&, CSeq*, int&);        // 1
void ReadTrackFieldChunk9(CChunkIn&, CSeq*, int&);
void ReadTrackFieldChunk12(CChunkIn&, CSeq*, int&);
void ReadTrackFieldChunk14(CChunkIn&, CSeq*, int&);
void ReadTrackFieldChunk19(CChunkIn&, CSeq*, int&);
void ReadTrackFieldChunk24(CChunkIn&, CSeq*, int&);
void ReadTrackFieldChunk27(CChunkIn&, CSeq*, int&);
void ReadTrackFieldChunk29(CChunkIn&, CSeq*, int&);
void ReadTrackFieldChunk30(CChunkIn&, CSeq*, int&);
void ReadBankSelMethodChunk(CChunkIn&, CSeq*, int&);   // 54
void ReadPercMapChunk(CChunkIn&, CSeq*, int&);         // 50
void ReadFxInsertChunk(CChunkIn&, CSeq*, int&);        // 63
void ReadTuningChunk(CChunkIn&, CSeq*, int&);          // 70
void ReadRecInputChunk(CChunkIn&, CSeq*, int&);        // 57
void ReadRecInputMaskChunk(CChunkIn&, CSeq*, int&);    // 58
void ReadAutomationChunk(CChunkIn&, CSeq*, int&);      // 60
void ReadAuxSendsChunk(CChunkIn&, CSeq*, int&);        // 62
void ReadCtrlValuesChunk(CChunkIn&, CSeq*, int&);      // 59
void WriteTrackChunks(CFile&, CTrack*, int&);          // 36, 54, 50, 63, 70
void WritePercMapChunk(CFile&, CTrack*, int&);         // 50
// Chunk 63 after its track number: the plug-ins of the track's insert.
void ReadFxInsertBody(CChunkIn&, CTrack*, int&);
void WriteFxInsertChunk(CFile&, CTrack*, int&);        // 63
void WriteTrackListChunks(CFile&, CSeq*, int&);        // 57, 58, 60, 59, 62
// Splits the staff layout code into its file pair and back.
void SongClefToFile(LONGLONG nClef, BYTE* pSplit, signed char* pClef);
LONGLONG SongClefFromFile(BYTE nSplit, signed char nClef);

// Clips and events.
void ReadCompactClipChunk(CChunkIn&, CSeq*, int&);     // 35, 45, 48
void ReadClipChunk(CChunkIn&, CSeq*, int&);            // 49
void ReadTabWordsChunk(CChunkIn&, CSeq*, int&);        // 71
void ReadEnvelopesChunk(CChunkIn&, CSeq*, int&);       // 65
void ReadAnchorsChunk(CChunkIn&, CSeq*, int&);         // 67
// Event stores met while a song's clips are written, across every track:
// the key each store has in the file (1, 2, ... in the order written) and
// whether it has more than one clip in the song, each found once per store so
// that a save stays linear in the clips.
struct SongWrittenStores {
  std::unordered_map<const void*, DWORD> keys;
  std::unordered_map<const void*, bool> linked;
};
// The clips of one track; written spans the whole track loop.
void WriteTrackClips(CFile&, CTrack*, SongWrittenStores& written, int&);
void WriteEnvelopesChunk(CFile&, CSeq*, int&);
void WriteAnchorsChunk(CFile&, CSeq*, int&);

// The event lists of the generation before clips.
void ReadEventKindTableChunk(CChunkIn&, CSeq*, int&);  // 22
void ReadOldEventListChunk(CChunkIn&, CSeq*, int&);    // 2
void ReadEventListChunk(CChunkIn&, CSeq*, int&);       // 18
// TRUE when the flattened clip of the track fits chunk 2's 8-byte records.
BOOL CanWriteOldEventChunk(CTrack* pTrack, const CStream* pClip);
void WriteEventKindTableChunk(CFile&, CSeq*, int&);
void WriteOldEventListChunk(CFile&, CTrack* pTrack, const CStream* pClip, int&);
void WriteEventListChunk(CFile&, CTrack* pTrack, const CStream* pClip, int&);

// The records of one stored event, with its absolute time. With a track a
// patch event is expanded into its bank-select and program records; full
// form is the current one (spelling bits of notes kept). Returns the number
// of records written (0 for a kind that is not written).
int WriteEventRecord(CChunkOut& out, CTrack* pTrack, const CEvent& rec, LONG lAbsTime, BOOL bFullForm, int& nResult);
// An audio event of an old event list: its clip exported as a whole wave
// file (lRate: the song's sample rate) and embedded after the head and a
// length. Returns 1 when written; a failed export writes nothing, returns 0
// and fails the save (the engine's error, else 5), so no wave is dropped
// from a save that reports success.
int WriteEmbeddedAudioRecord(LONG lRate, CChunkOut& out, const CEvent& rec, LONG lAbsTime, int& nResult);
class CStoredRuns;
// Turns one channel-kind or 0xF0 record (head h, data d[0..3]) into an event
// of the clip, folding stored controller groups and bank selects (the runs
// are flushed before any other kind is appended; the list's reader flushes
// them at its end).
// bBankSelects FALSE says the clip holds no controller 0 or 32 of the
// record's channel, so a program change has no bank select to fold in.
void AddChannelEventRecord(DWORD h, const BYTE* d, CStream* pClip, CStoredRuns& runs, int& nResult,
                           BOOL bBankSelects = TRUE);
// The data bytes of a channel-kind or 0xF0 record whose head h was read,
// then AddChannelEventRecord; FALSE when the body ends first (result 4).
BOOL ReadChannelEventRecord(CChunkIn& in, DWORD h, CStream* pClip, CStoredRuns& runs, int& nResult);
