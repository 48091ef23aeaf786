// The native song file: loading and saving entry points, the chunk read
// loop with its table of readers, and the version-3 writer's order.
#include <vector>

#include "CAtomicFile.h"
#include "CFile.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "CSongLoadContext.h"
#include "CSysxBank.h"
#include "CTrack.h"
#include "SongChunkIO.h"
#include "SongFileHooks.h"

// Supplies readers for ids that kReaders doesn't list; a null result makes the read loop skip the
// chunk.
SongChunkBodyReaderHook SeqFindExtraSongChunkReader(int nId);

namespace {

struct ReaderEntry {
  DWORD id;
  SongChunkBodyReader reader;
};

// First match wins; ids not listed are skipped by their length.
const ReaderEntry kReaders[] = {
    {1, ReadOldTrackChunk},
    {2, ReadOldEventListChunk},
    {3, ReadSongVarsChunk},
    {4, ReadOldTempoChunk},
    {5, ReadOldMeterKeyChunk},
    {6, ReadOldestSysxBankChunk},
    {8, ReadCommentChunk},
    {9, ReadTrackFieldChunk9},
    {10, ReadTimebaseChunk},
    {11, ReadSmpteChunk},
    {12, ReadTrackFieldChunk12},
    {14, ReadTrackFieldChunk14},
    {15, ReadTempoChunk},
    {16, ReadMidiEchoChunk},
    {17, ReadMetronomeNoteChunk},
    {18, ReadEventListChunk},
    {19, ReadTrackFieldChunk19},
    {20, ReadOldSysxBankChunk},
    {21, ReadMarkersChunk},
    {22, ReadEventKindTableChunk},
    {23, ReadMeterKeyChunk},
    {24, ReadTrackFieldChunk24},
    {25, ReadFadersBagChunk},
    {26, ReadNamedBlockChunk},
    {27, ReadTrackFieldChunk27},
    {28, ReadMidiFileOptionChunk},
    {29, ReadTrackFieldChunk29},
    {30, ReadTrackFieldChunk30},
    {31, ReadMmcChunk},
    {33, ReadAudioArchiveChunk},
    {35, ReadCompactClipChunk},
    {36, ReadTrackChunk},
    {43, ReadOldMetronomeChunk},
    {44, ReadSysxBankChunk},
    {45, ReadCompactClipChunk},
    {46, ReadSyncPortChunk},
    {47, ReadMetronomeChunk},
    {48, ReadCompactClipChunk},
    {49, ReadClipChunk},
    {50, ReadPercMapChunk},
    {51, ReadFxLoopsChunk},
    {52, ReadLevelsCurrentChunk},
    {54, ReadBankSelMethodChunk},
    {55, ReadSoundFontChunk},
    {56, ReadFxMastersChunk},
    {57, ReadRecInputChunk},
    {58, ReadRecInputMaskChunk},
    {59, ReadCtrlValuesChunk},
    {60, ReadAutomationChunk},
    {62, ReadAuxSendsChunk},
    {63, ReadFxInsertChunk},
    {64, ReadCountInChunk},
    {65, ReadEnvelopesChunk},
    {66, ReadVideoChunk},
    {67, ReadAnchorsChunk},
    {70, ReadTuningChunk},
    {71, ReadTabWordsChunk},
    {72, ReadRecordOptionsChunk},
};

// The bodies of fixed layout: one shorter than its fields is passed over
// whole (the load reads on at its declared end and reports it), so that
// no field of it is taken from a damaged body. Chunks whose fields decide how
// the rest of the file is read (the song variables with the old key, named
// blocks, percussion maps) and those with their own short-read rule are not
// listed: their readers give result 4.
struct FixedBody {
  // The size is a minimum in bytes, not an exact length: a longer body still goes to its reader.
  BYTE id;
  BYTE size;
};
const FixedBody kFixedBodies[] = {
    {9, 4},  {10, 2}, {11, 6},  {12, 4}, {14, 4},  {16, 6},  {17, 14}, {19, 6},  {27, 6},  {28, 6},
    {29, 4}, {30, 4}, {31, 4},  {43, 28}, {46, 2}, {47, 26}, {52, 4},  {54, 8},  {64, 4},
};

// An id missing from the table never counts as short. For chunk 17, a body of 13 bytes is short
// and one of 14 is not.
BOOL IsShortFixedBody(int nId, DWORD nLength) {
  for (const FixedBody& b : kFixedBodies)
    if (b.id == nId) return nLength < b.size;
  return FALSE;
}

// Does nothing when no audio object is set. Load and save both call it on their way out, and Save
// also does so before passing an exception on.
void CloseAudioArchive() {
  if (ISongAudioIO* p = SeqGetSongAudioIO()) p->CloseArchive();
}

void ClearAudioError() {
  if (ISongAudioIO* p = SeqGetSongAudioIO()) p->GetLastError();
}

// Tries the formats in turn from the same start position: native song, MIDI file, then RIFF MIDI.
// Whatever was read then gets its track repeats expanded, and the counts gathered in the load
// context are boiled down to the one result code returned.
int LoadSong(CSeq* pSeq, CFile& file, const char* pszPath, SeqSongLoadReport* pReport) {
  // The scope has to last for the whole load, since ReadSongChunks finds this context through
  // CSongLoadContext::Current().
  CSongLoadContext::Scope scope(pszPath, pReport);
  CSongLoadContext& ctx = scope.Get();
  ClearAudioError();
  int nResult = SEQFILE_SUCCESS;
  // Without the repeat store nothing is read from the file, but control still runs down to
  // CloseAudioArchive.
  if (!ctx.trackRepeats) nResult = SEQFILE_OUT_OF_MEMORY;

  // Every rewind goes back to this position and not to 0, so the song may begin part way into the
  // file.
  LONGLONG lStart = (LONGLONG)file.GetPosition();
  WORD wVersion = 0;
  if (nResult == SEQFILE_SUCCESS) {
    wVersion = ReadSongFileHeader(file, nResult);
    // The header was read only to learn the version. ReadSongChunks reads it again itself, and the
    // MIDI test also needs the first bytes.
    file.Seek(lStart, CFile::begin);
  }
  if (nResult == SEQFILE_SUCCESS) {
    SeqSongFileHooks& hooks = SeqGetSongFileHooks();
    WORD wFormat = 0;
    if (wVersion == SONG_FILE_V3 || wVersion == SONG_FILE_V2) {
      pSeq->m_nFileFormat = wVersion == SONG_FILE_V3 ? SEQFMT_NATIVE3 : SEQFMT_NATIVE2;
      ReadSongChunks(file, pSeq, nResult);
    } else if (IsMidiFileHeader(file, wFormat, nResult)) {
      file.Seek(lStart, CFile::begin);
      if (hooks.pfnReadMidiFile) {
        // The result is set back to success so that the hook starts afresh, whatever the header
        // test left in it.
        nResult = SEQFILE_SUCCESS;
        hooks.pfnReadMidiFile(file, pSeq, nResult);
      } else {
        nResult = SEQFILE_UNKNOWN_FORMAT;
      }
    } else if (file.Seek(lStart, CFile::begin), IsRiffMidiHeader(file, nResult)) {
      // The condition above has already rewound once, through its comma operator, because the MIDI
      // test moved the position. This second rewind gives the hook the header again.
      file.Seek(lStart, CFile::begin);
      if (hooks.pfnReadRiffMidiFile) {
        // CSeq::Save chooses its writer by this field, so a song loaded from RIFF is later saved
        // through the MIDI hook.
        pSeq->m_nFileFormat = SEQFMT_RIFF0;
        nResult = SEQFILE_SUCCESS;
        hooks.pfnReadRiffMidiFile(file, pSeq, nResult);
      } else {
        nResult = SEQFILE_UNKNOWN_FORMAT;
      }
    } else {
      file.Seek(lStart, CFile::begin);
      nResult = SEQFILE_UNKNOWN_FORMAT;
    }
  }

  // This doesn't wait for success, so a song loaded with a warning still has its repeats expanded.
  // It comes before the checks below, which look at repeatsTruncated.
  if (ctx.trackRepeats && ctx.trackRepeats->GetCount() > 0) pSeq->ExpandTrackRepeats(nResult);
  // Only one code can be returned, so the first count above zero decides: two missing audio files
  // and one missing video give SEQFILE_MISSING_AUDIO. A code already set by the chunks stands.
  if (nResult == SEQFILE_SUCCESS) {
    if (ctx.missingAudio > 0)
      nResult = SEQFILE_MISSING_AUDIO;
    else if (ctx.repeatsTruncated > 0)
      nResult = SEQFILE_REPEATS_TRUNCATED;
    else if (ctx.badAudioFormat > 0)
      nResult = SEQFILE_BAD_AUDIO_FORMAT;
    else if (ctx.missingVideo > 0)
      nResult = SEQFILE_MISSING_VIDEO;
    else if (ctx.levelsCurrent <= 0)
      pSeq->FixAudioLevelsAfterLoad(nResult);
  }
  CloseAudioArchive();
  return nResult;
}

}  // namespace

// The built-in table is searched first, so an extra reader can add an id but not replace a listed
// one.
SongChunkBodyReader FindSongChunkReader(int nId) {
  for (const ReaderEntry& e : kReaders)
    if (e.id == (DWORD)nId) return e.reader;
  return SeqFindExtraSongChunkReader(nId);
}

// Works with two results: nResult drives the loop and is cleared after a mere warning, while
// nWarning remembers what to hand back. Codes up to SEQFILE_WRITE_ERROR are fatal and stop the
// loop; success and the warnings lie above it.
void ReadSongChunks(CFile& file, CSeq* pSeq, int& nResult) {
  int nWarning = SEQFILE_SUCCESS;
  WORD wVersion = ReadSongFileHeader(file, nResult);
  if (nResult != SEQFILE_SUCCESS) return;
  if (wVersion == SONG_FILE_V3) {
    pSeq->m_nFileFormat = SEQFMT_NATIVE3;
  } else if (wVersion == SONG_FILE_V2) {
    pSeq->m_nFileFormat = SEQFMT_NATIVE2;
  } else {
    nResult = SEQFILE_UNKNOWN_FORMAT;
    return;
  }
  ULONGLONG nFileLength = file.GetLength();
  // A file in memory is parsed where it lies; any other is read a body at
  // a time into memory first.
  CMemFile* pImage = dynamic_cast<CMemFile*>(&file);
  std::vector<BYTE> body;
  while (nResult > SEQFILE_WRITE_ERROR) {
    BYTE id = 0;
    // Running out of bytes before the end byte is an error, not a normal end. The chunks read so
    // far stay in the song.
    if (file.Read(&id, 1) != 1) {
      nResult = SEQFILE_READ_ERROR;
      break;
    }
    if (id == SONG_END_BYTE) break;
    DWORD nLength = ReadChunkLong(file, nResult);
    if (nResult != SEQFILE_SUCCESS) break;
    // The body starts here, just after the length. The test below checks pos first so that the
    // subtraction can't wrap, and compares without adding. In a file of 100 bytes with pos at 90,
    // a length of 10 passes and 11 is refused.
    ULONGLONG pos = file.GetPosition();
    // A body that runs past the end of the file is damaged: nothing of it
    // is read, and nothing is allocated for what the file does not hold.
    if (pos > nFileLength || nLength > nFileLength - pos) {
      nResult = SEQFILE_READ_ERROR;
      break;
    }
    SongChunkBodyReader pfn = FindSongChunkReader(id);
    // An unknown id is no error, so a file with chunks this program can't read still loads the
    // rest.
    if (!pfn) {
      file.Seek((LONGLONG)nLength, CFile::current);
      continue;
    }
    if (IsShortFixedBody(id, nLength)) {
      file.Seek((LONGLONG)nLength, CFile::current);
      // The report is optional: without a context or a report the short chunk is still skipped,
      // just not recorded.
      if (CSongLoadContext* pCtx = CSongLoadContext::Current())
        if (pCtx->pReport) pCtx->pReport->shortChunks.push_back(id);
      continue;
    }
    const BYTE* pBody;
    if (pImage) {
      // The reader gets a pointer straight into the image, with no copy. The file is moved past
      // the body before the reader runs, so the next chunk is found at the declared end however
      // much the reader takes.
      pBody = pImage->GetBufferPtr() + pos;
      file.Seek((LONGLONG)nLength, CFile::current);
    } else {
      try {
        // The buffer is reused from chunk to chunk, so a pointer into a body is good only until
        // the next one is read.
        body.resize(nLength);
      } catch (const std::bad_alloc&) {
        nResult = SEQFILE_OUT_OF_MEMORY;
        break;
      }
      // An empty body skips the read, since data() of an empty vector may be null.
      if (nLength && file.Read(body.data(), nLength) != nLength) {
        nResult = SEQFILE_READ_ERROR;
        break;
      }
      pBody = body.data();
    }
    CChunkIn in(pBody, nLength);
    pfn(in, pSeq, nResult);
    // A warning is noted and the loop goes on, so of several warnings the last is returned. A
    // fatal code stays in nResult and ends the loop.
    if (nResult != SEQFILE_SUCCESS) {
      nWarning = nResult;
      if (nResult > SEQFILE_WRITE_ERROR) nResult = SEQFILE_SUCCESS;
    }
  }
  // Errors that left the loop by break never reached the assignment above. Copying them here also
  // lets a fatal code replace an earlier warning.
  if (nResult <= SEQFILE_WRITE_ERROR) nWarning = nResult;
  if (CSongLoadContext* pCtx = CSongLoadContext::Current()) pCtx->sharedClips.RemoveAll();

  // Old files name the track that records each MIDI channel.
  if (pSeq->m_LegacyRecChannels.bSet) {
    // Bit i of the mask stands for channel i counted from 0, so the track named at index 9 gets
    // 0x200. Numbers for which GetTrack finds no track are passed over.
    for (int i = 0; i < 16; i++) {
      CTrack* pTrack = pSeq->GetTrack(pSeq->m_LegacyRecChannels.nTrack[i]);
      if (pTrack) pTrack->SetRecordInputMask(1u << i, 0);
    }
  }
  nResult = nWarning;
}

// Writes the song-wide chunks, then each track with its clips, then the remaining lists. The first
// failure ends the save, leaving the file without its end byte.
void WriteSongFileV3(CFile& file, CSeq* pSeq, int& nResult) {
  typedef void (*SongWriter)(CFile&, CSeq*, int&);
  static const SongWriter kHead[] = {
      WriteTimebaseChunk, WriteSongVarsChunk, WriteInfoAndBagChunks, WriteCommentChunk,
      WriteAudioArchiveChunk, WriteMidiFileOptionChunk, WriteTempoChunk, WriteMeterKeyChunk,
      WriteSmpteChunk, WriteMetronomeChunk, WriteMidiEchoChunk, WriteMarkersChunk,
      WriteMmcChunk, WriteSyncPortChunk,
  };
  static const SongWriter kTail[] = {
      WriteSysxBankChunks, WriteFxLoopsChunk, WriteLevelsCurrentChunk, WriteSoundFontChunks,
      WriteFxMastersChunk, WriteTrackListChunks, WriteCountInChunk, WriteEnvelopesChunk,
      WriteVideoChunk, WriteAnchorsChunk, WriteRecordOptionsChunk,
  };
  WriteSongFileHeader(file, nResult);
  for (SongWriter w : kHead) {
    if (nResult != SEQFILE_SUCCESS) return;
    w(file, pSeq, nResult);
  }
  // Stores whose events were written already, across every track, so that
  // linked clips carry their shared events once.
  SongWrittenStores written;
  for (int i = 0; i < pSeq->m_Tracks.GetCount() && nResult == SEQFILE_SUCCESS; i++) {
    CTrack* pTrack = pSeq->m_Tracks.GetValueAt(i);
    WriteTrackChunks(file, pTrack, nResult);
    if (nResult == SEQFILE_SUCCESS) WriteTrackClips(file, pTrack, written, nResult);
  }
  for (SongWriter w : kTail) {
    if (nResult != SEQFILE_SUCCESS) return;
    w(file, pSeq, nResult);
  }
  if (nResult != SEQFILE_SUCCESS) return;
  BYTE end = SONG_END_BYTE;
  file.Write(&end, 1);
}

int CSeq::Load(CFile& file, const char* pszPath, SeqSongLoadReport* pReport) {
  return LoadSong(this, file, pszPath, pReport);
}

// The format stored in the song picks the writer. Only version 3 is called directly; the others go
// through hooks, and a hook that isn't set gives SEQFILE_UNKNOWN_FORMAT.
int CSeq::Save(CFile& file) {
  ClearAudioError();
  int nResult = SEQFILE_SUCCESS;
  SeqSongFileHooks& hooks = SeqGetSongFileHooks();
  try {
    switch (m_nFileFormat) {
      case SEQFMT_NATIVE3:
        WriteSongFileV3(file, this, nResult);
        break;
      case SEQFMT_NATIVE2:
        if (hooks.pfnWriteSongFileV2)
          hooks.pfnWriteSongFileV2(file, this, nResult);
        else
          nResult = SEQFILE_UNKNOWN_FORMAT;
        break;
      case SEQFMT_SMF0:
      case SEQFMT_SMF1:
      case SEQFMT_RIFF0:
      case SEQFMT_RIFF1:
        if (hooks.pfnWriteMidiFile)
          hooks.pfnWriteMidiFile(file, this, m_nFileFormat, nResult);
        else
          nResult = SEQFILE_UNKNOWN_FORMAT;
        break;
      default:
        nResult = SEQFILE_UNKNOWN_FORMAT;
        break;
    }
  } catch (...) {
    // The archive must be closed here too, since the rethrow skips the normal close below.
    // SeqSaveSongFile turns file and memory exceptions into result codes.
    CloseAudioArchive();
    throw;
  }
  CloseAudioArchive();
  return nResult;
}

// The strings are literals, so the caller must not free them. A code not listed gives the general
// error text.
const char* SeqGetFileResultText(int nResult) {
  switch (nResult) {
    case SEQFILE_OUT_OF_MEMORY: return "Out of memory";
    case SEQFILE_GENERAL_ERROR: return "General error";
    case SEQFILE_UNKNOWN_FORMAT: return "Not a Tarvelin format file";
    case SEQFILE_CANNOT_OPEN: return "Cannot find or open file";
    case SEQFILE_READ_ERROR: return "Cannot read file";
    case SEQFILE_WRITE_ERROR: return "Cannot write file -- disk may be full";
    case SEQFILE_MISSING_AUDIO:
      return "Some external audio files could not be found.  Missing audio data has been replaced with silence.";
    case SEQFILE_REPEATS_TRUNCATED:
      return "This project contains some looped tracks which could not be completely expanded.";
    case SEQFILE_EFFECTS_LOST:
      return "Unable to restore realtime effects.  All effects loops and inserts have been cleared.";
    case SEQFILE_MONO_FX_REPLACED:
      return "Mono Qovex plug-ins within effects loops have been replaced by their updated stereo versions.  "
             "Preset information has been lost.";
    case SEQFILE_MISSING_VIDEO:
      return "External video files could not be found.  Missing video has been replaced by null video.";
    case SEQFILE_SUCCESS: return "";
    default: return "General error";
  }
}

int SeqLoadSongFile(CSeq* pSeq, const char* pszPath, SeqSongLoadReport* pReport) {
  CFile f;
  // A null song gives the same result as a file that won't open, and the file is then not touched.
  if (!pSeq || !f.Open(pszPath, CFile::modeRead)) return SEQFILE_CANNOT_OPEN;
  // Every reader parses the whole file from memory: their fields are a few
  // bytes each, and a system call apiece costs more than the parsing.
  CMemFile image;
  try {
    image.LoadFrom(f);
  } catch (const CFileException&) {
    return SEQFILE_READ_ERROR;
  }
  // The image now holds everything, so the file is closed before parsing begins; Abort closes it
  // without throwing.
  f.Abort();
  try {
    return LoadSong(pSeq, image, pszPath, pReport);
  } catch (const CFileException&) {
    return SEQFILE_READ_ERROR;
  }
}

int SeqSaveSongFile(CSeq* pSeq, const char* pszPath) {
  // The range test relies on the format constants running without a gap from SEQFMT_NATIVE3 to
  // SEQFMT_RIFF1. It comes before Open, so an unsupported format creates no file.
  if (!pSeq || pSeq->m_nFileFormat < SEQFMT_NATIVE3 || pSeq->m_nFileFormat > SEQFMT_RIFF1)
    return SEQFILE_UNKNOWN_FORMAT;
  CAtomicFile f;
  if (!f.Open(pszPath)) return SEQFILE_WRITE_ERROR;
  int nResult;
  try {
    nResult = pSeq->Save(f);
    // Only full success is committed. Commit stands inside the try so that a file exception from
    // it also becomes a write error and leads to the Abort below.
    if (nResult == SEQFILE_SUCCESS) f.Commit();
  } catch (const CFileException&) {
    nResult = SEQFILE_WRITE_ERROR;
  } catch (const std::bad_alloc&) {
    nResult = SEQFILE_OUT_OF_MEMORY;
  }
  if (nResult != SEQFILE_SUCCESS) f.Abort();
  return nResult;
}
